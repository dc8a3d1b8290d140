/*
 * Drives a repeating timer from the flags of the background state. A derivedChanged signal leads
 * to reschedule(), which compares the flags with those last applied and, if they differ, starts or
 * stops the timer and ticks once. A tick has the subclass compute a frame for the wall-clock time
 * and then announces it through frameChanged.
 */
#include "LexoDesignSystem/Ambient/AmbientTimeline.h"

#include "LexoDesignSystem/Ambient/AmbientBackgroundState.h"
#include "LexoDesignSystem/Ambient/AmbientStamp.h"

#include <QDateTime>

namespace lexo {

void AmbientTimeline::setState(AmbientBackgroundState *state)
{
    if (state == m_state)
        return;
    if (m_state)
        m_state->disconnect(this);
    m_state = state;
    // Makes the next reschedule() go through even when the new state's flags equal the old one's,
    // so its first frame is drawn at once.
    m_initialised = false;
    if (m_state)
        connect(m_state, &AmbientBackgroundState::derivedChanged, this, &AmbientTimeline::reschedule);
    m_timer.setTimerType(Qt::PreciseTimer);
    // This runs again for each new state; the unique connection keeps one timeout from ticking
    // twice.
    connect(&m_timer, &QTimer::timeout, this, &AmbientTimeline::tick, Qt::UniqueConnection);
    reschedule();
    Q_EMIT stateChanged();
}

double AmbientTimeline::currentAmbientTime()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - ambientUnixOffset;
}

void AmbientTimeline::tick()
{
    ++m_tickCount;
    computeFrame(currentAmbientTime());
    Q_EMIT frameChanged();
}

void AmbientTimeline::reschedule()
{
    if (!m_state) {
        m_timer.stop();
        Q_EMIT scheduleChanged();
        return;
    }
    const bool paused = m_state->paused();
    const bool throttled = m_state->throttled();
    const bool frozen = m_state->frozen();
    const bool unchanged = m_initialised && paused == m_scheduledPaused && throttled == m_scheduledThrottled
        && frozen == m_scheduledFrozen;
    if (unchanged)
        return;
    m_initialised = true;
    m_scheduledPaused = paused;
    m_scheduledThrottled = throttled;
    m_scheduledFrozen = frozen;
    const bool hasTimeline = !frozen || ticksWhenFrozen();
    m_timer.setInterval(frameInterval(throttled));
    if (hasTimeline && !paused)
        m_timer.start();
    else
        m_timer.stop();
    // A new schedule is a new timeline: it opens with a frame for the present moment.
    tick();
    Q_EMIT scheduleChanged();
}

} // namespace lexo
