#pragma once

#include <QtGlobal>

#include <chrono>

class QRandomGenerator;

namespace lexo {

// Exponential back-off: each delay is drawn uniformly from
// [(1 - jitterFactor) * capped, capped] with capped = min(maxDelay, baseDelay * growthFactor^attempt).
// Delays are in seconds; only nextDelay() and the owner's reset of `attempt` change the state.
struct ReconnectPolicy {
    qint64 attempt = 0;
    double baseDelay = 1.0;
    double maxDelay = 4.0;
    double growthFactor = 2.0;
    double jitterFactor = 0.3;

    // Whole milliseconds (the fraction cut off); advances `attempt`.
    std::chrono::milliseconds nextDelay(QRandomGenerator *random = nullptr);

    friend bool operator==(const ReconnectPolicy &, const ReconnectPolicy &) = default;
};

} // namespace lexo
