/*
 * Gives a timing curve as six spline numbers; x1 to y2 count only for Curve::cubic.
 */
#include "LexoDesignSystem/tokens/LexoAnimation.h"

namespace lexo {

QList<double> LexoAnimation::bezierCurve() const
{
    switch (curve) {
    case Curve::linear:
        return { 0, 0, 1, 1, 1, 1 };
    case Curve::easeInOut:
        return { 0.42, 0, 0.58, 1, 1, 1 };
    case Curve::cubic:
        break;
    }
    return { x1, y1, x2, y2, 1, 1 };
}

} // namespace lexo
