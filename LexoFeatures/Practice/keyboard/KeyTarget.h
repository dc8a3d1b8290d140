#pragma once

#include <QHashFunctions>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lexo {

// What to press for one character: its key and, when it is shifted, the Shift key of the other hand.
// QML reads it as a `keyTarget` value; the default value (no `keyID`) is nothing to press.
struct KeyTarget {
    Q_GADGET
    QML_VALUE_TYPE(keyTarget)
    // Empty when there is nothing to press.
    Q_PROPERTY(QString keyID MEMBER keyID CONSTANT)
    Q_PROPERTY(bool needsShift MEMBER needsShift CONSTANT)
    // "shiftL" or "shiftR" when `needsShift`; empty otherwise.
    Q_PROPERTY(QString shiftKeyID READ shiftKeyText CONSTANT)

public:
    QString keyID;
    bool needsShift = false;
    // "shiftL" or "shiftR" when `needsShift`; none otherwise.
    std::optional<QString> shiftKeyID;

    // The target QML was given, none for the default value; a Shift key without `needsShift` is dropped.
    [[nodiscard]] std::optional<KeyTarget> ifAny() const
    {
        if (keyID.isEmpty())
            return std::nullopt;
        return KeyTarget { keyID, needsShift, needsShift ? shiftKeyID : std::nullopt };
    }
    [[nodiscard]] QString shiftKeyText() const { return needsShift ? shiftKeyID.value_or(QString()) : QString(); }

    friend bool operator==(const KeyTarget &, const KeyTarget &) = default;
};

inline size_t qHash(const KeyTarget &target, size_t seed = 0)
{
    return qHashMulti(seed, target.keyID, target.needsShift, target.shiftKeyID.value_or(QString()));
}

} // namespace lexo
