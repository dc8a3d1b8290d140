/*
 * Defines the three shadow sizes, which share one dark colour and differ in opacity, blur and
 * drop, and works out the figures needed to draw a shadow as rings.
 */
#include "LexoDesignSystem/tokens/LexoShadow.h"

#include <cmath>

namespace lexo {

namespace {
LexoShadow lexoShadowMake(float opacity, double radius, double y)
{
    return LexoShadow { QColor::fromRgbF(30.0f / 255, 29.0f / 255, 27.0f / 255, opacity), radius, 0, y };
}
} // namespace

const LexoShadow &LexoShadow::small()
{
    static const LexoShadow shadow = lexoShadowMake(0.04f, 6, 2);
    return shadow;
}

const LexoShadow &LexoShadow::medium()
{
    static const LexoShadow shadow = lexoShadowMake(0.10f, 12, 4);
    return shadow;
}

const LexoShadow &LexoShadow::large()
{
    static const LexoShadow shadow = lexoShadowMake(0.14f, 18, 6);
    return shadow;
}

QColor LexoShadow::ringColor() const
{
    QColor ring = color;
    ring.setAlphaF(float(color.alphaF() * (1 / 2.5)));
    return ring;
}

double LexoShadow::reach() const
{
    // The outermost ring spreads by half the radius, so large reaches 18 / 2 + 0 + 6 = 15 points.
    return std::ceil(radius / 2 + std::abs(x) + std::abs(y));
}

} // namespace lexo
