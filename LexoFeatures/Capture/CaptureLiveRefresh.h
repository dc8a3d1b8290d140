#pragma once

#include "LexoServices/sync/SyncEngining.h"

#include <QCoro/QCoroTask>

#include <QObject>

#include <chrono>
#include <optional>

namespace lexo {

class Clock;

// When the capture timeline is fetched again: after the live sync reports a change of the
// vocabulary, and after a lost connection comes back. Reasons that come close together make one
// reload, `reloadDelay` after the last of them.
class CaptureLiveRefresh final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds reloadDelay { 600 };

    // Without a sync engine only scheduled reloads happen. Both outlive the refresh.
    CaptureLiveRefresh(SyncEngining *syncEngine, Clock &clock, QObject *parent = nullptr);

    // Observing once started stays on until stop().
    void start();
    void stop();
    void schedule();
    // A reload scheduled and not yet due never comes.
    void cancelPending() { ++m_reloadGeneration; }

Q_SIGNALS:
    void reloadDue();

private:
    QCoro::Task<> runSyncLoop(quint64 generation);
    QCoro::Task<> runConnectionWatch(quint64 generation);
    QCoro::Task<> runReload(quint64 generation);

    SyncEngining *m_syncEngine;
    Clock &m_clock;
    quint64 m_syncGeneration = 0;
    bool m_started = false;
    std::optional<AsyncStream<VocabularyEvent>> m_syncEvents;
    std::optional<AsyncStream<SSEConnectionState>> m_connectionStates;
    quint64 m_reloadGeneration = 0;
};

} // namespace lexo
