/*
 * Turns stamps and a time into the shape of the mesh, as pure functions of their arguments. The
 * pulse level found from the stamps is meant to be passed on as the pulse that scales the mesh's
 * movement.
 */
#include "LexoDesignSystem/Ambient/BreathBackground.h"

#include "LexoDesignSystem/Ambient/AmbientPulse.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lexo {

double BreathBackground::pulseLevel(const QList<AmbientStamp> &stamps, double t)
{
    double sum = 0;
    for (const AmbientStamp &stamp : stamps) {
        const double elapsed = t - stamp.at;
        sum += stamp.kind == AmbientEventKind::milestone ? 1.2 * ambientPulse(elapsed, 6.0)
                                                         : ambientPulse(elapsed, 3.0);
    }
    // Two milestones both at mid-swell add up to 2.4 and come out as 1.2.
    return std::min(sum, 1.2);
}

std::array<QVector2D, 9> BreathBackground::meshPoints(double t, double pulse)
{
    // With this factor each divisor below is a period in seconds, such as 89; all differ, so the
    // points drift out of step.
    const double a = 2 * std::numbers::pi * t;
    // A full pulse of 1.2 gives 1.6, so the centre's x strays at most 0.224 from 0.5.
    const double b = 1 + 0.5 * pulse;
    const auto point = [](double x, double y) { return QVector2D(float(x), float(y)); };
    return {
        point(0, 0),
        point(0.5 + 0.11 * b * std::sin(a / 89 + 0.3), 0),
        point(1, 0),
        point(0, 0.5 + 0.1 * b * std::cos(a / 113 + 0.9)),
        point(0.5 + 0.14 * b * std::sin(a / 127 + 2.1), 0.5 + 0.12 * b * std::cos(a / 97 + 1.3)),
        point(1, 0.5 + 0.1 * b * std::sin(a / 101 + 3.7)),
        point(0, 1),
        point(0.5 + 0.1 * b * std::cos(a / 107 + 0.4), 1),
        point(1, 1),
    };
}

} // namespace lexo
