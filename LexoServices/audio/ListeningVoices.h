#pragma once

#include <QString>

namespace lexo {

class UserDefaults;

// The voices of the listening drill's tracks, read from the stored speech preferences at every fetch:
// English in the Neural2 voice of the accent and gender, Chinese in the Wavenet voice of the gender.
class ListeningVoices {
public:
    ListeningVoices() = delete;

    [[nodiscard]] static QString englishVoiceId(const UserDefaults &defaults);
    [[nodiscard]] static QString chineseVoiceId(const UserDefaults &defaults);
};

} // namespace lexo
