/*
 * Runs a loop of attempt, failure handling and back-off wait for as long as its run number is
 * current. attempt() injects the headers, waits for the reply head and lets readBody() push parsed
 * events to the shared queue. Stopping or destroying the client changes the run number first and
 * then wakes whatever the loop is waiting for. Each coroutine therefore calls isCurrent() after a
 * co_await before it touches a member again, since by then the client may be gone or a newer loop
 * may own the state.
 */
#include "LexoServices/sync/SSEClient.h"

#include "LexoServices/api/ApiClient.h"
#include "LexoServices/api/AuthHeaderInjecting.h"
#include "LexoServices/api/BackendReachability.h"
#include "LexoServices/api/HttpTransfer.h"
#include "LexoServices/api/TransportError.h"
#include "LexoServices/sync/SSEParser.h"

#include "LexoPlatform/Clock.h"
#include "LexoPlatform/CrashReporter.h"
#include "LexoPlatform/LexoLog.h"
#include "domain/errors/AuthError.h"
#include "domain/errors/NetworkError.h"
#include "domain/errors/SyncError.h"

namespace lexo {

namespace {

// Network, identity and sync errors travel as they are; any other error is an aborted stream.
std::unique_ptr<LexoError> loopError(const LexoError &error)
{
    if (dynamic_cast<const NetworkError *>(&error) || dynamic_cast<const AuthError *>(&error)
        || dynamic_cast<const SyncError *>(&error)) {
        // The copy outlives the catch block in which the error was caught.
        return error.clone();
    }
    return SyncError::streamAborted(error.userMessage()).clone();
}

bool isTokenExpired(const LexoError &error)
{
    const auto *auth = dynamic_cast<const AuthError *>(&error);
    return auth && auth->kind() == AuthError::Kind::tokenExpired;
}

// Sleeps for the delay, then ends the wait unless it was ended already.
QCoro::Task<> sleepThenWake(Clock &clock, std::chrono::milliseconds delay, std::weak_ptr<AsyncQueue<bool>> wait)
{
    // This sleep is not cancelled when the wait ends early; it then wakes to a finished or
    // released queue, and the weak pointer keeps it from holding that queue alive.
    co_await clock.sleepFor(delay);
    if (const auto alive = wait.lock())
        alive->finish();
}

} // namespace

SSEClient::SSEClient(ApiClient &apiClient, QString path, std::optional<QList<QueryItem>> query,
    qint64 degradedThreshold, ReconnectPolicy policy, CrashReporter &reporter, Clock &clock,
    BackendReachability *reachability)
    : m_apiClient(apiClient)
    , m_path(std::move(path))
    , m_query(std::move(query))
    , m_degradedThreshold(degradedThreshold)
    , m_policy(policy)
    , m_reporter(reporter)
    , m_clock(clock)
    , m_reachability(reachability)
    , m_events(AsyncQueue<SSEEvent>::create())
{
}

SSEClient::~SSEClient()
{
    // cancelWork() leaves the state alone, so state streams end here without a last
    // `disconnected`.
    cancelWork();
    m_events->finish();
    m_stateSubscribers.finishAll();
}

void SSEClient::start()
{
    if (m_running)
        return;
    m_running = true;
    // The task is not kept: the loop runs on by itself and ends when its run number is stale.
    connectLoop(++m_run);
}

void SSEClient::stop()
{
    cancelWork();
    setState(SSEConnectionState::disconnected);
    m_policy.attempt = 0;
}

void SSEClient::cancelWork()
{
    // The run is made stale before anything is woken, so a coroutine resumed by the calls below
    // cannot carry on as the current one.
    m_running = false;
    ++m_run;
    if (const auto wait = std::exchange(m_sleepTask, nullptr))
        wait->finish();
    // Last: closing the connection resumes the attempt at once, which then finds itself stale.
    if (HttpTransfer *transfer = std::exchange(m_transfer, nullptr))
        transfer->cancel();
}

void SSEClient::resetBackoff()
{
    m_policy.attempt = 0;
    if (m_sleepTask)
        m_sleepTask->finish();
}

AsyncStream<SSEConnectionState> SSEClient::stateStream()
{
    return m_stateSubscribers.subscribe(m_state);
}

void SSEClient::setState(SSEConnectionState next)
{
    // Equal states are not published: a failure below the threshold leaves `connecting` in place,
    // and the next attempt then adds no second `connecting` to the streams.
    if (next == m_state)
        return;
    m_state = next;
    m_stateSubscribers.publish(next);
}

bool SSEClient::isCurrent(const QPointer<SSEClient> &self, quint64 run)
{
    // The null test must come first, as the other two read members.
    return self && self->m_running && self->m_run == run;
}

QCoro::Task<> SSEClient::connectLoop(quint64 run)
{
    const QPointer<SSEClient> self(this);
    for (;;) {
        setState(SSEConnectionState::connecting);
        const AttemptEnd end = co_await attempt(run);
        if (!isCurrent(self, run)) {
            LexoLog::notice(LexoLog::sync(), u"SSE connection cancelled");
            co_return;
        }
        // Reached only by a current run, so an attempt cut short by stop() is not reported as a
        // failure.
        if (end.error)
            handleFailure(*end.error);
        else
            LexoLog::notice(LexoLog::sync(), u"SSE stream closed by server · scheduling reconnect");
        co_await backoff(run);
        if (!isCurrent(self, run))
            co_return;
    }
}

QCoro::Task<SSEClient::AttemptEnd> SSEClient::attempt(quint64 run)
{
    const QPointer<SSEClient> self(this);
    AttemptEnd end;
    std::unique_ptr<HttpTransfer> transfer;
    bool answered = false;
    // A transport failure before the server's answer: the way to the backend is not there.
    std::exception_ptr reachedNoServer;
    try {
        HttpRequest request = m_apiClient.makeRequest(HTTPMethod::get, m_path, m_query);
        co_await m_apiClient.headerInjector().inject(request, m_forceTokenRefreshOnNextConnect);
        if (!isCurrent(self, run))
            co_return end;
        transfer = ApiClient::makeSession()->begin(request);
        // The coroutine owns the transfer; this plain pointer only lets cancelWork() close it.
        m_transfer = transfer.get();
        co_await transfer->waitForHead();
        if (!isCurrent(self, run))
            co_return end;
        // Any reply head counts as an answer, even a 401 or 500, so a later transport failure is
        // not reported as an unreachable server.
        answered = true;
        if (m_reachability)
            m_reachability->answered();
        const std::optional<HttpResponse> response = transfer->response();
        if (!response)
            throw NetworkError::invalidResponse();
        if (!response->isSuccess()) {
            const std::unique_ptr<LexoError> error = co_await ApiClient::streamError(response->statusCode, *transfer);
            if (!isCurrent(self, run))
                co_return end;
            // Thrown into the LexoError handler below, so an HTTP error is sorted by loopError()
            // like the others.
            error->raise();
        }
        // Cleared only after a success reply, so a forced refresh is asked for again if this
        // attempt fails earlier.
        m_forceTokenRefreshOnNextConnect = false;
        setState(SSEConnectionState::connected);
        m_policy.attempt = 0;
        co_await readBody(*transfer, run);
    } catch (const TransportError &error) {
        end.error = SyncError::streamAborted(error.description()).clone();
        if (!answered)
            reachedNoServer = std::current_exception();
    } catch (const LexoError &error) {
        end.error = loopError(error);
    }
    // A stale attempt must not clear the pointer, which may already belong to a newer run's
    // transfer.
    if (isCurrent(self, run)) {
        m_transfer = nullptr;
        if (reachedNoServer && m_reachability)
            m_reachability->failed(reachedNoServer);
    }
    co_return end;
}

QCoro::Task<> SSEClient::readBody(HttpTransfer &transfer, quint64 run)
{
    const QPointer<SSEClient> self(this);
    // A fresh parser for each connection, so half an event from a broken one never runs into the
    // next.
    SSEParser parser;
    QList<SSEEvent> parsed;
    for (;;) {
        const QByteArray bytes = co_await transfer.read();
        if (!isCurrent(self, run))
            co_return;
        // Empty bytes mean the body has ended; an event without its closing blank line is
        // discarded.
        if (bytes.isEmpty()) {
            parser.finish();
            co_return;
        }
        parser.feed(bytes, parsed);
        for (SSEEvent &event : parsed)
            m_events->push(std::move(event));
        parsed.clear();
    }
}

void SSEClient::handleFailure(const LexoError &error)
{
    if (isTokenExpired(error)) {
        m_forceTokenRefreshOnNextConnect = true;
        LexoLog::notice(LexoLog::sync(), u"SSE 401 · 下次重连强刷 token");
    }
    m_reporter.addBreadcrumb(QStringLiteral("sync"), QStringLiteral("SSE failed"), CrashReporter::Level::warning,
        { { QStringLiteral("code"), error.code() } });
    LexoLog::error(
        LexoLog::sync(), u"SSE stream error · %{public}s: %{public}s", { error.code(), error.userMessage() });
}

QCoro::Task<> SSEClient::backoff(quint64 run)
{
    const QPointer<SSEClient> self(this);
    // Tested before nextDelay() counts this failure: with a threshold of 5, the sixth failure in a
    // row finds attempt at 5 and gives `degraded`.
    if (m_policy.attempt >= m_degradedThreshold)
        setState(SSEConnectionState::degraded);
    const std::chrono::milliseconds delay = m_policy.nextDelay();
    LexoLog::notice(LexoLog::sync(), u"SSE reconnecting after delay (attempt %ld)", { m_policy.attempt });
    // The local pointer keeps the queue alive while this coroutine waits, even after cancelWork()
    // has taken m_sleepTask.
    const auto wait = AsyncQueue<bool>::create();
    m_sleepTask = wait;
    sleepThenWake(m_clock, delay, wait);
    {
        AsyncQueue<bool>::Ticket ticket(wait.get());
        while (!wait->isFinished())
            co_await wait->change(ticket);
    }
    // After a stop and restart, m_sleepTask may hold the newer run's wait, so a stale run leaves
    // it alone.
    if (isCurrent(self, run))
        m_sleepTask.reset();
}

} // namespace lexo
