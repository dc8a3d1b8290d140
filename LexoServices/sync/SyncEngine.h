#pragma once

#include "LexoServices/streams/AsyncStream.h"
#include "LexoServices/streams/SubscriberSet.h"
#include "LexoServices/sync/SSEConnectionState.h"
#include "LexoServices/sync/SyncEngining.h"
#include "LexoServices/sync/SyncPresentation.h"
#include "LexoServices/sync/VocabularyEvent.h"

#include <QCoro/QCoroTask>

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace lexo {

class ApiClient;
class BackendReachability;
class Clock;
class CrashReporter;
class SSEClient;
struct SSEEvent;

// The application's live sync: one event-stream connection to "/api/events/stream" (with this
// installation's session id), its "vocab" events decoded, the echoes of this installation's own
// writes dropped, and every other event handed to each subscriber's own unbounded stream.
// Subscriber streams outlive stop and start. Lives on one thread; the clock and reporter must
// outlive it.
class SyncEngine final : public QObject, public SyncEngining {
public:
    static constexpr std::chrono::milliseconds firstConnectGrace { 2000 };
    static constexpr std::chrono::milliseconds offlineGrace { 8000 };

    // No query item when `sessionID` is none or empty. Nothing connects yet. Whether each connection
    // attempt reached the server tells `reachability`, when given (it must outlive the engine).
    SyncEngine(ApiClient &apiClient, std::optional<QString> sessionID, CrashReporter &reporter, Clock &clock,
        BackendReachability *reachability = nullptr);
    ~SyncEngine() override;

    // Connects and starts delivering, unless running already.
    void start() override;
    // Stops delivering and closes the connection (state `disconnected`).
    void stop() override;
    // Starts when idle; in every case the next attempt starts at once.
    void reconnectNow() override;

    // A new subscriber: the events delivered from now on, until it drops the stream.
    [[nodiscard]] AsyncStream<VocabularyEvent> events() override;
    [[nodiscard]] SSEConnectionState connectionState() const override;
    // The current state first, then every change.
    [[nodiscard]] AsyncStream<SSEConnectionState> connectionStates() override;
    // What the sync-status bar shows, with 2 s and 8 s grace on the engine's clock.
    [[nodiscard]] AsyncStream<SyncPresentation> presentationStream() override;

    [[nodiscard]] const std::optional<QString> &sessionID() const { return m_sessionID; }
    [[nodiscard]] SSEClient &sseClient() const { return *m_sseClient; }
    [[nodiscard]] bool isRunning() const { return m_running; }
    [[nodiscard]] int subscriberCount() { return m_subscribers.count(); }

private:
    QCoro::Task<> eventLoop(quint64 run);
    void handle(const SSEEvent &event);
    [[nodiscard]] static bool isCurrent(const QPointer<SyncEngine> &self, quint64 run);

    std::optional<QString> m_sessionID;
    Clock &m_clock;
    std::unique_ptr<SSEClient> m_sseClient;
    SubscriberSet<VocabularyEvent> m_subscribers;
    // The event loop runs while m_running; a loop from an earlier start finds its run number stale.
    bool m_running = false;
    quint64 m_run = 0;
};

} // namespace lexo
