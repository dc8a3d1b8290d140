#pragma once

#include "LexoServices/api/QueryItem.h"
#include "LexoServices/api/ReconnectPolicy.h"
#include "LexoServices/streams/AsyncQueue.h"
#include "LexoServices/streams/SubscriberSet.h"
#include "LexoServices/sync/SSEConnectionState.h"
#include "LexoServices/sync/SSEEvent.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

namespace lexo {

class ApiClient;
class BackendReachability;
class Clock;
class CrashReporter;
class HttpTransfer;
class LexoError;

// Keeps one server-sent-event connection open while started: connects through the API client's
// request building, identity headers and session machinery (a new long-profile session per attempt:
// 60 s without bytes fails it, no total limit), parses the body into events on one shared stream, and
// after every failure or server close waits with exponential back-off on `clock` and connects again,
// for ever, until stopped. A 401 makes the next attempt ask for a freshly minted token. Every failed
// attempt leaves a "SSE failed" breadcrumb. From the sixth failure in a row the state is `degraded`.
// Whether each attempt reached the server tells `reachability`, when given.
//
// Lives on one thread; `clock`, `reporter` and `reachability` must outlive it (and its pending waits).
class SSEClient final : public QObject {
public:
    static constexpr qint64 defaultDegradedThreshold = 5;
    // 0.5 s doubling up to 30 s, half of each delay jittered.
    [[nodiscard]] static ReconnectPolicy defaultPolicy() { return { 0, 0.5, 30.0, 2.0, 0.5 }; }

    SSEClient(ApiClient &apiClient, QString path, std::optional<QList<QueryItem>> query, qint64 degradedThreshold,
        ReconnectPolicy policy, CrashReporter &reporter, Clock &clock, BackendReachability *reachability = nullptr);
    ~SSEClient() override;

    // Begins the connect loop unless it runs already.
    void start();
    // Ends the loop (closing a live connection or cutting a wait short), state `disconnected`,
    // back-off counter 0. The event stream stays open; a pending forced token refresh stays pending.
    void stop();
    // Back-off counter 0 and a wait in progress cut short, so the next attempt starts at once; a live
    // connection is not touched.
    void resetBackoff();

    // The current state first, then every change; ends when the client is destroyed.
    [[nodiscard]] AsyncStream<SSEConnectionState> stateStream();
    [[nodiscard]] SSEConnectionState state() const { return m_state; }
    // The one event stream, for one reader at a time; it outlives readers that stop reading and is
    // finished only when the client is destroyed.
    [[nodiscard]] const std::shared_ptr<AsyncQueue<SSEEvent>> &events() const { return m_events; }

    [[nodiscard]] const QString &path() const { return m_path; }
    [[nodiscard]] const std::optional<QList<QueryItem>> &query() const { return m_query; }
    [[nodiscard]] const ReconnectPolicy &policy() const { return m_policy; }
    [[nodiscard]] bool forceTokenRefreshOnNextConnect() const { return m_forceTokenRefreshOnNextConnect; }
    [[nodiscard]] bool isRunning() const { return m_running; }

private:
    // How an attempt ended: a failure, or (none) a body the server ended.
    struct AttemptEnd {
        std::unique_ptr<LexoError> error;
    };

    QCoro::Task<> connectLoop(quint64 run);
    QCoro::Task<AttemptEnd> attempt(quint64 run);
    QCoro::Task<> readBody(HttpTransfer &transfer, quint64 run);
    QCoro::Task<> backoff(quint64 run);
    void handleFailure(const LexoError &error);
    void setState(SSEConnectionState next);
    void cancelWork();
    [[nodiscard]] static bool isCurrent(const QPointer<SSEClient> &self, quint64 run);

    SSEConnectionState m_state = SSEConnectionState::disconnected;
    ApiClient &m_apiClient;
    QString m_path;
    std::optional<QList<QueryItem>> m_query;
    qint64 m_degradedThreshold;
    ReconnectPolicy m_policy;
    CrashReporter &m_reporter;
    Clock &m_clock;
    BackendReachability *m_reachability;
    // The loop runs while m_running; each start gives it a new run number, so a loop that wakes after
    // stop (or after a later start) sees it is stale and ends.
    bool m_running = false;
    quint64 m_run = 0;
    // Finished to end the current back-off wait.
    std::shared_ptr<AsyncQueue<bool>> m_sleepTask;
    // The current attempt's connection, to close it on stop.
    HttpTransfer *m_transfer = nullptr;
    bool m_forceTokenRefreshOnNextConnect = false;
    std::shared_ptr<AsyncQueue<SSEEvent>> m_events;
    SubscriberSet<SSEConnectionState> m_stateSubscribers;
};

} // namespace lexo
