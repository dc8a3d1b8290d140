#pragma once

#include "LexoFeatures/Practice/keyboard/KeyTarget.h"

#include <QVariant>

#include <optional>

namespace lexo {

// A key target as QML holds it: {keyID, needsShift, shiftKeyID} (shiftKeyID absent when no Shift is
// held), or null when there is nothing to press.
class KeyTargetValue final {
public:
    KeyTargetValue() = delete;

    [[nodiscard]] static QVariant toVariant(const std::optional<KeyTarget> &target);
    // None for null, undefined, or a value without a text `keyID`.
    [[nodiscard]] static std::optional<KeyTarget> fromVariant(const QVariant &value);
};

} // namespace lexo
