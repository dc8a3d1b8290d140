#pragma once

#include <QString>

#include <chrono>
#include <optional>

namespace lexo {

// The typing drill's 25-minute focus timer and the learner's recent activity. The first key starts
// the timer; each tick (a second) counts down only while a key came within the idle span, so a
// pause stops the count without resetting it. "Recently typing" lasts a shorter span after a key.
class TypingFocusTimer {
public:
    using Instant = std::chrono::milliseconds;

    static constexpr int focusSeconds = 1500;
    // Idle after this long without a key: the timer stops counting.
    static constexpr Instant idleAfter { 8000 };
    // Recently typing ends after this long without a key.
    static constexpr Instant recentFor { 5000 };

    [[nodiscard]] int remaining() const { return m_remaining; }
    [[nodiscard]] bool running() const { return m_running; }
    [[nodiscard]] bool finished() const { return m_finished; }
    [[nodiscard]] bool recentlyTyping() const { return m_recentlyTyping; }
    // Running, but no key came within the idle span.
    [[nodiscard]] bool isIdle(Instant now) const;
    // "m:ss".
    [[nodiscard]] QString text() const;
    // The count, running and finished flags are those of `other`.
    [[nodiscard]] bool sameCount(const TypingFocusTimer &other) const;

    void keyTyped(Instant now);
    void tick(Instant now);
    // Back to a full, stopped timer; the activity is forgotten.
    void reset();
    void stopTyping() { m_recentlyTyping = false; }

private:
    int m_remaining = focusSeconds;
    bool m_running = false;
    bool m_finished = false;
    bool m_recentlyTyping = false;
    std::optional<Instant> m_lastActivity;
};

} // namespace lexo
