/*
 * Derives the sizes of a drawn key from its unit alone, so the whole keyboard scales together.
 */
#include "LexoFeatures/Practice/keyboard/KeyCapMetrics.h"

#include <algorithm>

namespace lexo {

KeyCapMetrics KeyCapMetrics::forUnit(double unit)
{
    KeyCapMetrics metrics;
    metrics.unit = unit;
    // The floors keep small keys readable and keep font sizes above zero even for a unit of 0: at
    // unit 50 the letter is 19 points, while at unit 20 the fraction gives 7.6 and the floor of 11
    // wins.
    metrics.cornerRadius = std::max(0.16 * unit, 4.0);
    metrics.letterSize = std::max(0.38 * unit, 11.0);
    metrics.symbolSize = std::max(0.3 * unit, 9.0);
    metrics.legendSize = std::max(0.23 * unit, 8.0);
    metrics.keyNameSize = metrics.legendSize;
    metrics.legendLineHeight = 1.1 * metrics.legendSize;
    metrics.legendSlotSpacing = 0.04 * unit;
    metrics.legendPairSpacing = 0.16 * unit;
    metrics.legendMinGap = 0.05 * unit;
    metrics.capsDotSize = std::max(0.055 * unit, 2.5);
    metrics.capsDotInset = 0.04 * unit;
    metrics.capsTextSize = std::max(0.18 * unit, 8.0);
    metrics.capsSpacing = 0.06 * unit;
    metrics.capsLift = 0.14 * unit;
    metrics.arrowSymbolSize = std::max(0.13 * unit, 5.5);
    metrics.arrowCornerRadius = std::max(0.12 * unit, 3.0);
    return metrics;
}

double KeyCapMetrics::legendInset(KeyCap::LegendAlignment alignment) const
{
    // At unit 50 this is 4.5 points for a centred legend and 12 for a leading or trailing one.
    return (alignment == KeyCap::LegendAlignment::center ? 0.09 : 0.24) * unit;
}

} // namespace lexo
