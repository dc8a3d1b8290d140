#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace lexo {

// What to press for one character: its key and, when it is shifted, the Shift key of the other hand.
struct KeyTarget {
    QString keyID;
    bool needsShift = false;
    // "shiftL" or "shiftR" when `needsShift`; none otherwise.
    std::optional<QString> shiftKeyID;

    friend bool operator==(const KeyTarget &, const KeyTarget &) = default;
};

inline size_t qHash(const KeyTarget &target, size_t seed = 0)
{
    return qHashMulti(seed, target.keyID, target.needsShift, target.shiftKeyID.value_or(QString()));
}

} // namespace lexo
