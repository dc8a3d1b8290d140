#pragma once

#include <QString>

namespace lexo {

// One word of the listening drill: its id, the English to speak and the Chinese (may be empty).
struct PracticeAudioUnit {
    QString id;
    QString english;
    QString chinese;

    friend bool operator==(const PracticeAudioUnit &, const PracticeAudioUnit &) = default;
};

} // namespace lexo
