#include "LexoDesignSystem/Ambient/AmbientResponder.h"

#include "LexoPlatform/Clock.h"

#include <QDateTime>
#include <QPointer>

#include <cmath>

namespace lexo {

namespace {

// Ends the window unless a newer event re-armed it (or the responder is gone) meanwhile.
QCoro::Task<> windowTimer(Clock &clock, std::chrono::milliseconds deadline, QPointer<AmbientResponder> responder,
    const quint64 *generation, quint64 armed, std::function<void()> end)
{
    co_await clock.sleepUntil(deadline);
    if (responder && *generation == armed)
        end();
}

} // namespace

AmbientResponder::AmbientResponder(Clock &clock, double windowScale, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_windowScale(windowScale)
{
}

AmbientResponder::~AmbientResponder() = default;

AmbientResponder::ms AmbientResponder::now() const
{
    return m_clock.now();
}

double AmbientResponder::ambientSeconds(ms time) const
{
    // Stamps sit on the wall clock's axis, where the layers' ticks are; `time` is the monotonic
    // instant of the same moment.
    const qint64 wall = m_clock.wallNow().toMSecsSinceEpoch() + (time - m_clock.now()).count();
    return double(wall) / 1000.0 - ambientUnixOffset;
}

void AmbientResponder::emit(AmbientEventKind kind)
{
    const ms t = now();
    if (m_cooldownUntil) {
        if (t < *m_cooldownUntil)
            return;
        m_cooldownUntil.reset();
    }
    m_stamps.append(AmbientStamp { kind, ambientSeconds(t) });
    while (m_stamps.size() > maximumStamps)
        m_stamps.removeFirst();
    Q_EMIT stampsChanged();

    if (m_windowActive) {
        if (m_continuousStart && t - *m_continuousStart >= cooldownTrigger) {
            startCooldown(t);
            return;
        }
    } else {
        m_continuousStart = t;
        setWindowActive(true);
    }
    const ms base = kind == AmbientEventKind::milestone ? milestoneWindow : acknowledgeWindow;
    armWindow(ms(std::llround(double(base.count()) * m_windowScale)));
}

void AmbientResponder::armWindow(ms length)
{
    const quint64 armed = ++m_windowGeneration;
    windowTimer(
        m_clock, now() + length, QPointer<AmbientResponder>(this), &m_windowGeneration, armed, [this] { endWindow(); });
}

void AmbientResponder::startCooldown(ms t)
{
    ++m_windowGeneration;
    m_continuousStart.reset();
    m_cooldownUntil = t + cooldownLength;
    pruneStamps();
    setWindowActive(false);
}

void AmbientResponder::endWindow()
{
    m_continuousStart.reset();
    pruneStamps();
    setWindowActive(false);
}

void AmbientResponder::pruneStamps()
{
    const double u = ambientSeconds(now());
    // The clock counts whole milliseconds: an age of 7.5 s must not round to just above it.
    m_stamps.removeIf([u](const AmbientStamp &stamp) { return u - stamp.at > pruneAge + 1e-6; });
    Q_EMIT stampsChanged();
}

void AmbientResponder::setWindowActive(bool active)
{
    if (m_windowActive == active)
        return;
    m_windowActive = active;
    Q_EMIT windowActiveChanged();
}

} // namespace lexo
