#pragma once

#include "LexoServices/streams/AsyncStream.h"
#include "LexoServices/sync/SyncPresentation.h"

#include <QCoro/QCoroTask>

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lexo {

class SyncEngining;
class BackendReachability;

// What the sync-status capsule shows: the engine's presentation as it comes, from start() on, and a
// retry that asks the engine to reconnect now. Observation ends with the model (the window content
// that owns it), not only with the engine's stream. Whether the backend is out of reach decides
// whether a late sync may say that translation still works.
class SyncStatusBarViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    Q_PROPERTY(Presentation presentation READ shownPresentation NOTIFY presentationChanged)
    // Requests to the backend reach no server now (false without a source to tell): translation
    // fails too.
    Q_PROPERTY(bool backendUnreachable READ backendUnreachable NOTIFY backendUnreachableChanged)

public:
    // SyncPresentation, read by name in QML.
    enum class Presentation { silent, connecting, degraded, offline };
    Q_ENUM(Presentation)

    // Both outlive the model; `reachability` may be absent.
    explicit SyncStatusBarViewModel(
        SyncEngining &syncEngine, BackendReachability *reachability = nullptr, QObject *parent = nullptr);
    ~SyncStatusBarViewModel() override;

    [[nodiscard]] SyncPresentation presentation() const { return m_presentation; }
    [[nodiscard]] Presentation shownPresentation() const { return static_cast<Presentation>(m_presentation); }
    [[nodiscard]] bool backendUnreachable() const;

    // Once: later calls do nothing, also after the stream ended.
    Q_INVOKABLE void start();
    Q_INVOKABLE void retry();

Q_SIGNALS:
    void presentationChanged();
    void backendUnreachableChanged();

private:
    QCoro::Task<> observe();
    void setPresentation(SyncPresentation presentation);

    SyncEngining &m_syncEngine;
    BackendReachability *m_reachability;
    SyncPresentation m_presentation = SyncPresentation::silent;
    bool m_started = false;
    std::optional<AsyncStream<SyncPresentation>> m_stream;
};

} // namespace lexo
