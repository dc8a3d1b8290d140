#include "ReconnectPolicy.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace lexo {

std::chrono::milliseconds ReconnectPolicy::nextDelay(QRandomGenerator *random)
{
    const double capped = std::min(maxDelay, baseDelay * std::pow(growthFactor, double(attempt)));
    const double low = (1.0 - jitterFactor) * capped;
    QRandomGenerator *source = random ? random : QRandomGenerator::global();
    // generateDouble() is in [0, 1); the top of the interval is reached by rounding at most.
    const double drawn = low + (capped - low) * source->generateDouble();
    ++attempt;
    return std::chrono::milliseconds(qint64(std::floor(drawn * 1000.0)));
}

} // namespace lexo
