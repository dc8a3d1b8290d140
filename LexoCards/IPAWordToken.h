#pragma once

#include <QString>

namespace lexo {

// The IPA of one word of a sentence (may hold linking marks), its stress and whether it links to the
// next word.
struct IPAWordToken {
    QString ipa;
    bool stressed = false;
    bool linkAfter = false;

    friend bool operator==(const IPAWordToken &, const IPAWordToken &) = default;
};

} // namespace lexo
