/*
 * Computes each logo bar's rectangle and colour from fixed tables; an index outside 0 to 6 gives
 * an empty rectangle or an invalid colour.
 */
#include "LexoDesignSystem/graphics/LexoLogoGeometry.h"

#include <array>

namespace lexo {

namespace {
constexpr std::array<qreal, LexoLogoGeometry::barCount> heightFractions { 0.25, 0.63, 0.9, 1.0, 0.9, 0.63, 0.25 };
constexpr std::array<QRgb, LexoLogoGeometry::barCount> sageColors { 0xFF96AE47, 0xFF6F933C, 0xFF577F34, 0xFF4E7731,
    0xFF577F34, 0xFF6F933C, 0xFF96AE47 };
constexpr QRgb creamColor = 0xFFFCFAF4;
} // namespace

QRectF LexoLogoGeometry::barRect(int index, qreal height)
{
    if (index < 0 || index >= barCount)
        return {};
    const qreal unit = height / canvasHeight;
    // Fractions run from shortestBar to tallestBar, not from zero: at height 140, bar 0 is 34 + 98
    // * 0.25 = 58.5 high.
    const qreal barHeight = (shortestBar + (tallestBar - shortestBar) * heightFractions.at(index)) * unit;
    return { index * (barWidth + gap) * unit, (height - barHeight) / 2, barWidth * unit, barHeight };
}

QColor LexoLogoGeometry::barColor(int index, bool cream)
{
    if (index < 0 || index >= barCount)
        return {};
    return QColor::fromRgb(cream ? creamColor : sageColors.at(index));
}

} // namespace lexo
