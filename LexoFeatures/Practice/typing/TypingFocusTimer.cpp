/*
 * Counts down one second per tick, judging pauses by the time the caller passes in against the
 * last key's time.
 */
#include "LexoFeatures/Practice/typing/TypingFocusTimer.h"

namespace lexo {

bool TypingFocusTimer::isIdle(Instant now) const
{
    return m_running && m_lastActivity && now - *m_lastActivity > idleAfter;
}

QString TypingFocusTimer::text() const
{
    // The seconds are padded to two digits: 65 left reads "1:05".
    return QStringLiteral("%1:%2").arg(m_remaining / 60).arg(m_remaining % 60, 2, 10, QLatin1Char('0'));
}

bool TypingFocusTimer::sameCount(const TypingFocusTimer &other) const
{
    return m_remaining == other.m_remaining && m_running == other.m_running && m_finished == other.m_finished;
}

void TypingFocusTimer::keyTyped(Instant now)
{
    m_lastActivity = now;
    m_recentlyTyping = true;
    // Once finished, further keys don't restart the count; reset() has to come first.
    if (!m_running && !m_finished) {
        m_remaining = focusSeconds;
        m_running = true;
    }
}

void TypingFocusTimer::tick(Instant now)
{
    // Checked before the early return, so the flag also expires while the timer is stopped or
    // finished.
    if (m_recentlyTyping && (!m_lastActivity || now - *m_lastActivity > recentFor))
        m_recentlyTyping = false;
    if (!m_running || m_finished || !m_lastActivity || now - *m_lastActivity > idleAfter)
        return;
    m_remaining -= 1;
    if (m_remaining < 1) {
        m_remaining = 0;
        m_running = false;
        m_finished = true;
    }
}

void TypingFocusTimer::reset()
{
    // With no activity stored, the next tick also clears `m_recentlyTyping`, which is left alone
    // here.
    m_lastActivity.reset();
    m_remaining = focusSeconds;
    m_running = false;
    m_finished = false;
}

} // namespace lexo
