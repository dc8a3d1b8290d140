#pragma once

#include "LexoFeatures/Practice/keyboard/Finger.h"
#include "LexoFeatures/Practice/keyboard/KeyCap.h"
#include "LexoFeatures/Practice/keyboard/KeyTarget.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QStringView>

#include <optional>

namespace lexo {

// The drill's fixed keyboard: five rows of 61 keys, each row 14.5 units wide, and the index of the 95
// printable ASCII characters it types (the only characters a drill accepts). Both are built once,
// on first use, and never change.
class KeyboardLayout final {
public:
    KeyboardLayout() = delete;

    [[nodiscard]] static const QList<QList<KeyCap>> &rows();
    // Each typeable character to its key: base characters unshifted, shifted ones with the Shift key
    // of the other hand ("shiftR" for the left hand's keys, "shiftL" otherwise).
    [[nodiscard]] static const QHash<QChar, KeyTarget> &characterIndex();

    // The key of exactly this character (a whole character: one that takes more than one UTF-16
    // unit, or carries a combining mark, has none); no case folding.
    [[nodiscard]] static std::optional<KeyTarget> target(QStringView character);
    [[nodiscard]] static std::optional<KeyTarget> target(QChar character);
    // The finger of the first key with this id.
    [[nodiscard]] static std::optional<Finger> finger(QStringView keyID);
    // Every finger the target needs, with the key it presses; empty when its key is unknown.
    [[nodiscard]] static QMap<Finger, QString> fingers(const KeyTarget &target);
    // The centre of the key's full frame, with `unit` points per key unit, from the top-left corner
    // of the first row (y downwards).
    [[nodiscard]] static std::optional<QPointF> keyCenter(QStringView keyID, double unit);
};

} // namespace lexo
