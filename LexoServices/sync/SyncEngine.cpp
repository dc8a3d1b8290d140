/*
 * Carries server events from the connection to the subscribers. start() opens the connection and
 * launches one eventLoop, which takes each queued event and passes it to handle(), where it is
 * filtered, decoded and published. m_running and m_run decide whether a loop may go on: start()
 * and stop() both raise the number, so a loop left waiting across a stop and a new start cannot
 * compete with the new one for events. The status streams bypass this loop and come straight from
 * the client's state.
 */
#include "LexoServices/sync/SyncEngine.h"

#include "LexoServices/sync/SSEClient.h"
#include "LexoServices/sync/SyncPresentationReducer.h"

#include "LexoPlatform/LexoLog.h"
#include "domain/errors/LexoError.h"
#include "domain/json/JsonCoding.h"

namespace lexo {

namespace {

std::optional<QList<QueryItem>> sessionQuery(const std::optional<QString> &sessionID)
{
    if (!sessionID || sessionID->isEmpty())
        return std::nullopt;
    return QList<QueryItem> { { QStringLiteral("sessionId"), *sessionID } };
}

bool isPresent(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

} // namespace

SyncEngine::SyncEngine(ApiClient &apiClient, std::optional<QString> sessionID, CrashReporter &reporter, Clock &clock,
    BackendReachability *reachability)
    : m_sessionID(std::move(sessionID))
    , m_clock(clock)
    , m_sseClient(
          std::make_unique<SSEClient>(apiClient, QStringLiteral("/api/events/stream"), sessionQuery(m_sessionID),
              SSEClient::defaultDegradedThreshold, SSEClient::defaultPolicy(), reporter, clock, reachability))
{
}

// Unlike stop(), this also ends the subscribers' streams, since no later start can feed them.
SyncEngine::~SyncEngine()
{
    m_running = false;
    ++m_run;
    m_subscribers.finishAll();
}

void SyncEngine::start()
{
    if (m_running)
        return;
    m_running = true;
    m_sseClient->start();
    // The task starts running inside this call and continues on its own once it first waits;
    // nobody awaits it.
    eventLoop(++m_run);
}

void SyncEngine::stop()
{
    m_running = false;
    // With run 1 active, stop() makes the number 2 and the next start() 3, so the old loop still
    // holding 1 ends although m_running is true again.
    ++m_run;
    // The loop waiting for an event wakes, finds itself stale and ends without taking one.
    m_sseClient->events()->notifyReaders();
    m_sseClient->stop();
}

void SyncEngine::reconnectNow()
{
    start();
    m_sseClient->resetBackoff();
}

AsyncStream<VocabularyEvent> SyncEngine::events()
{
    return m_subscribers.subscribe();
}

SSEConnectionState SyncEngine::connectionState() const
{
    return m_sseClient->state();
}

AsyncStream<SSEConnectionState> SyncEngine::connectionStates()
{
    return m_sseClient->stateStream();
}

AsyncStream<SyncPresentation> SyncEngine::presentationStream()
{
    return SyncPresentationReducer { connectionStates(), firstConnectGrace, offlineGrace, &m_clock }.stream();
}

// Static and handed a guarded pointer because the engine may be gone when a loop resumes; the
// pointer is tested before any member is read.
bool SyncEngine::isCurrent(const QPointer<SyncEngine> &self, quint64 run)
{
    return self && self->m_running && self->m_run == run;
}

QCoro::Task<> SyncEngine::eventLoop(quint64 run)
{
    const QPointer<SyncEngine> self(this);
    // Held here: the stream outlives a client destroyed while this loop waits.
    const std::shared_ptr<AsyncQueue<SSEEvent>> events = m_sseClient->events();
    AsyncQueue<SSEEvent>::Ticket ticket(events.get());
    for (;;) {
        // Checked before each take, so a stale loop leaves queued events alone and a stop between
        // two events takes effect at once.
        if (!isCurrent(self, run))
            co_return;
        if (const std::optional<SSEEvent> event = events->take()) {
            handle(*event);
            continue;
        }
        if (events->isFinished())
            co_return;
        co_await events->change(ticket);
    }
}

void SyncEngine::handle(const SSEEvent &event)
{
    if (event.type != u"vocab")
        return;
    VocabularyEvent decoded;
    try {
        decoded = fromJsonData<VocabularyEvent>(event.data.toUtf8());
    } catch (const JsonDecodingError &error) {
        LexoLog::error(LexoLog::sync(), u"VocabularyEvent decode failed · %{public}s · payload=%{public}s",
            { error.description(), LexoError::preview(event.data, 120) });
        return;
    }
    // Both ids must be present to call an event an echo. With own id "a", sender "a" is dropped,
    // while sender "b" or no sender is published.
    if (isPresent(m_sessionID) && isPresent(decoded.senderSessionId) && *decoded.senderSessionId == *m_sessionID) {
        LexoLog::debug(LexoLog::sync(), u"SyncEngine · echo suppressed (self write) · type=%{public}s",
            { rawValue(decoded.type) });
        return;
    }
    m_subscribers.publish(decoded);
}

} // namespace lexo
