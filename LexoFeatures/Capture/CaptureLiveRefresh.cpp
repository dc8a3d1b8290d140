/*
 * Watches the sync engine's events and connection states and emits reloadDue when the timeline
 * should be loaded again. One loop reads each stream; changes to words or the library, and a
 * connection that comes back, both go through schedule, which waits for reloadDelay. Two
 * generation counters retire coroutines that are out of date, one for the loops and one for the
 * waiting reloads, and stop raises both.
 */
#include "LexoFeatures/Capture/CaptureLiveRefresh.h"

#include "LexoPlatform/Clock.h"
#include "LexoPlatform/LexoLog.h"
#include "domain/core/RawEnum.h"

#include <QPointer>

namespace lexo {

CaptureLiveRefresh::CaptureLiveRefresh(SyncEngining *syncEngine, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_syncEngine(syncEngine)
    , m_clock(clock)
{
}

void CaptureLiveRefresh::start()
{
    // A second start without a stop does nothing, so each stream keeps a single reader.
    if (!m_syncEngine || m_started)
        return;
    m_started = true;
    const quint64 generation = ++m_syncGeneration;
    m_syncEvents.emplace(m_syncEngine->events());
    m_connectionStates.emplace(m_syncEngine->connectionStates());
    (void)runSyncLoop(generation);
    (void)runConnectionWatch(generation);
}

void CaptureLiveRefresh::stop()
{
    // Raised before the streams are reset: a loop that resumes later finds its number outdated and
    // returns before it reads from an empty optional.
    ++m_syncGeneration;
    ++m_reloadGeneration;
    m_started = false;
    m_syncEvents.reset();
    m_connectionStates.reset();
}

QCoro::Task<> CaptureLiveRefresh::runSyncLoop(quint64 generation)
{
    const QPointer<CaptureLiveRefresh> self(this);
    for (;;) {
        QCoro::Task<std::optional<VocabularyEvent>> reading = m_syncEvents->next();
        const std::optional<VocabularyEvent> event = co_await std::move(reading);
        // The object is checked before its generation, since it may have been destroyed during the
        // wait.
        if (!event || !self || m_syncGeneration != generation)
            co_return;
        const QString type = rawValue(event->type);
        switch (event->type) {
        case VocabularyEvent::EventType::wordCreated:
        case VocabularyEvent::EventType::wordUpdated:
        case VocabularyEvent::EventType::wordDeleted:
        case VocabularyEvent::EventType::libraryChanged:
            LexoLog::notice(LexoLog::sync(), u"CaptureViewModel · vocab event %{public}s · reload timeline", { type });
            schedule();
            break;
        case VocabularyEvent::EventType::settingsChanged:
        case VocabularyEvent::EventType::listeningArchiveChanged:
            LexoLog::debug(LexoLog::sync(),
                u"CaptureViewModel · vocab event %{public}s · unrelated to timeline · skip reload", { type });
            break;
        }
    }
}

QCoro::Task<> CaptureLiveRefresh::runConnectionWatch(quint64 generation)
{
    const QPointer<CaptureLiveRefresh> self(this);
    // The first connection owes no reload. Connected, lost, connected again schedules one, however
    // many other states came in between.
    bool hasBeenConnected = false;
    bool reloadOwed = false;
    for (;;) {
        QCoro::Task<std::optional<SSEConnectionState>> reading = m_connectionStates->next();
        const std::optional<SSEConnectionState> state = co_await std::move(reading);
        if (!state || !self || m_syncGeneration != generation)
            co_return;
        if (*state == SSEConnectionState::connected) {
            if (reloadOwed)
                schedule();
            hasBeenConnected = true;
            reloadOwed = false;
        } else if (hasBeenConnected) {
            reloadOwed = true;
        }
    }
}

// Each call outdates the wait before it: three events in quick succession give one reloadDue, a
// full delay after the last.
void CaptureLiveRefresh::schedule()
{
    (void)runReload(++m_reloadGeneration);
}

QCoro::Task<> CaptureLiveRefresh::runReload(quint64 generation)
{
    const QPointer<CaptureLiveRefresh> self(this);
    QCoro::Task<void> sleeping = m_clock.sleepFor(reloadDelay);
    co_await std::move(sleeping);
    // A newer schedule or a stop during the sleep has raised the counter, and this reload is
    // dropped.
    if (!self || m_reloadGeneration != generation)
        co_return;
    Q_EMIT reloadDue();
}

} // namespace lexo
