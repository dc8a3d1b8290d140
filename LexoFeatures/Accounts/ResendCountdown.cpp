/*
 * Counts down in a coroutine that sleeps on the clock between decrements. Each start raises a
 * generation number, and a coroutine that holds an older one returns without changing the value.
 */
#include "LexoFeatures/Accounts/ResendCountdown.h"

#include "LexoPlatform/Clock.h"

#include <chrono>
#include <utility>

namespace lexo {

ResendCountdown::ResendCountdown(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{
}

void ResendCountdown::start(int from)
{
    const quint64 generation = ++m_generation; // the running countdown ends at its next tick
    setSeconds(from);
    QCoro::Task<> counting = run(QPointer<ResendCountdown>(this), m_clock, generation);
    Q_UNUSED(counting) // runs on by itself
}

QCoro::Task<> ResendCountdown::run(QPointer<ResendCountdown> self, Clock &clock, quint64 generation)
{
    for (;;) {
        // start(2) shows 2, 1, 0 over two sleeps; a start at 0 or below returns here before the
        // first.
        if (!self || self->m_generation != generation || self->m_seconds <= 0)
            co_return;
        QCoro::Task<> sleeping = clock.sleepFor(std::chrono::seconds(1));
        co_await std::move(sleeping);
        // During the sleep the owner may have gone or start() may have run again.
        if (!self || self->m_generation != generation)
            co_return;
        self->setSeconds(self->m_seconds - 1);
    }
}

void ResendCountdown::setSeconds(int seconds)
{
    if (seconds == m_seconds)
        return;
    m_seconds = seconds;
    Q_EMIT secondsChanged();
}

} // namespace lexo
