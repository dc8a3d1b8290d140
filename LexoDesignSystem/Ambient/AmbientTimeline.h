#pragma once

#include "LexoDesignSystem/Ambient/AmbientBackgroundState.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>

namespace lexo {

class AmbientBackgroundState;

// The clock of an animated background: ticks at the layer's frame rate (lower when throttled) while
// not paused, and draws a fresh frame whenever its schedule changes. A paused timeline keeps its
// last frame.
class AmbientTimeline : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(lexo::AmbientBackgroundState *state READ state WRITE setState NOTIFY stateChanged)
    Q_PROPERTY(bool running READ running NOTIFY scheduleChanged)
    Q_PROPERTY(int interval READ interval NOTIFY scheduleChanged)
    Q_PROPERTY(int tickCount READ tickCount NOTIFY frameChanged)

public:
    using QObject::QObject;

    [[nodiscard]] AmbientBackgroundState *state() const { return m_state; }
    void setState(AmbientBackgroundState *state);
    [[nodiscard]] bool running() const { return m_timer.isActive(); }
    [[nodiscard]] int interval() const { return m_timer.interval(); }
    [[nodiscard]] int tickCount() const { return m_tickCount; }

    // Seconds since 1 January 2001 now, from the wall clock.
    [[nodiscard]] static double currentAmbientTime();

Q_SIGNALS:
    void stateChanged();
    void scheduleChanged();
    void frameChanged();

protected:
    // The shortest time between two frames, by throttling.
    [[nodiscard]] virtual std::chrono::milliseconds frameInterval(bool throttled) const = 0;
    // Whether a timeline runs at all while frozen (the still rain has none).
    [[nodiscard]] virtual bool ticksWhenFrozen() const = 0;
    // Works out the frame for time `t` (seconds since 2001).
    virtual void computeFrame(double t) = 0;

    void tick();

private:
    void reschedule();

    QPointer<AmbientBackgroundState> m_state;
    QTimer m_timer;
    bool m_initialised = false;
    bool m_scheduledPaused = false;
    bool m_scheduledThrottled = false;
    bool m_scheduledFrozen = false;
    int m_tickCount = 0;
};

} // namespace lexo
