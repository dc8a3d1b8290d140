#pragma once

#include "LexoFeatures/Practice/keyboard/KeyCap.h"

namespace lexo {

// The sizes of a drawn key for a key unit of `unit` points (the side of a one-unit key), in points.
struct KeyCapMetrics {
    // Inset of a key's body inside its frame, on every side.
    static constexpr double bodyInset = 2;

    double unit = 0;
    double cornerRadius = 0;
    double letterSize = 0;
    double symbolSize = 0;
    // The bottom row's printed key names ("Ctrl", "Alt") and the fn key's label.
    double keyNameSize = 0;
    double legendSize = 0;
    // The height of one legend line (also of an absent legend's placeholder).
    double legendLineHeight = 0;
    // Between a legend column's two slots, and between a stacked legend's two lines.
    double legendSlotSpacing = 0;
    // Between the two columns of a paired legend.
    double legendPairSpacing = 0;
    // The least gap between a stacked line's Chinese and English texts.
    double legendMinGap = 0;
    double capsDotSize = 0;
    double capsDotInset = 0;
    double capsTextSize = 0;
    double capsSpacing = 0;
    double capsLift = 0;
    double arrowSymbolSize = 0;
    double arrowCornerRadius = 0;

    [[nodiscard]] static KeyCapMetrics forUnit(double unit);

    // The legend's horizontal inset: more where it hugs an edge than where it is centred.
    [[nodiscard]] double legendInset(KeyCap::LegendAlignment alignment) const;
    // The frame of a key `widthUnits` wide: that many units by one unit.
    [[nodiscard]] double frameWidth(double widthUnits) const { return widthUnits * unit; }

    friend bool operator==(const KeyCapMetrics &, const KeyCapMetrics &) = default;
};

} // namespace lexo
