/*
 * Turns a clock time and a list of stamps into rain inputs without keeping state; the result of
 * pulseLevel is meant to feed intensity.
 */
#include "LexoDesignSystem/Ambient/RainBackground.h"

#include "LexoDesignSystem/Ambient/AmbientPulse.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lexo {

double RainBackground::pulseLevel(const QList<AmbientStamp> &stamps, double t)
{
    double sum = 0;
    for (const AmbientStamp &stamp : stamps) {
        if (stamp.kind == AmbientEventKind::milestone)
            sum += ambientPulse(t - stamp.at, 6.5);
    }
    return std::min(sum, 1.0);
}

double RainBackground::intensity(double t, double pulse)
{
    constexpr double tau = 2 * std::numbers::pi;
    const double base = 0.45 + 0.07 * std::sin(tau * t / 360 + 1.1) + 0.05 * std::sin(tau * t / 225 + 4.2);
    // A full pulse leaves 45 % of the base, so 0.5 becomes 0.225.
    return std::clamp((1 - 0.55 * pulse) * base, 0.0, 1.0);
}

float RainBackground::shaderTime(double t)
{
    // Using floor keeps negative times in range: -10 folds to 3590.
    const double folded = t - 3600.0 * std::floor(t / 3600.0);
    const auto time = float(folded);
    // A value such as 3599.99999 rounds up to 3600 in single precision, so it wraps to 0 here.
    return time >= 3600.0f || time < 0.0f ? 0.0f : time;
}

} // namespace lexo
