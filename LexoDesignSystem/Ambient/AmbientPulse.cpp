/*
 * Computes one sine hump from elapsed time, keeping no state.
 */
#include "LexoDesignSystem/Ambient/AmbientPulse.h"

#include <numbers>

#include <cmath>

namespace lexo {

double ambientPulse(double elapsed, double duration)
{
    // The negated test also sends NaN and a zero duration to 0, ahead of the division.
    if (!(elapsed >= 0 && elapsed < duration))
        return 0;
    return std::sin(std::numbers::pi * elapsed / duration);
}

} // namespace lexo
