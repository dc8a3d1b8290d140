#pragma once

#include "LexoFeatures/Practice/keyboard/KeyCap.h"

#include <QColor>

namespace lexo {

// How a key's body is filled: the next key solid in the accent colour, every other key glass, tinted
// with the accent for the Shift key to hold, with its finger's colour for a typing key (stronger on
// the home keys), plain for the keys that type nothing.
struct KeyCapFill {
    bool solid = false;
    // The glass tint with its opacity as alpha; fully transparent for plain glass.
    QColor tint = Qt::transparent;

    [[nodiscard]] static KeyCapFill of(const KeyCap &cap, bool isNext, bool isShiftHint);

    friend bool operator==(const KeyCapFill &, const KeyCapFill &) = default;
};

} // namespace lexo
