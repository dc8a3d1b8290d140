#pragma once

#include "LexoServices/streams/AsyncStream.h"
#include "LexoServices/sync/SyncPresentation.h"

#include <QCoro/QCoroTask>

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lexo {

class SyncEngining;

// What the sync-status capsule shows: the engine's presentation as it comes, from start() on, and a
// retry that asks the engine to reconnect now. Observation ends with the model (the window content
// that owns it), not only with the engine's stream.
class SyncStatusBarViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    Q_PROPERTY(Presentation presentation READ shownPresentation NOTIFY presentationChanged)
    Q_PROPERTY(bool isObserving READ isObserving NOTIFY isObservingChanged)

public:
    // SyncPresentation, read by name in QML.
    enum class Presentation { silent, connecting, degraded, offline };
    Q_ENUM(Presentation)

    explicit SyncStatusBarViewModel(SyncEngining &syncEngine, QObject *parent = nullptr);
    ~SyncStatusBarViewModel() override;

    [[nodiscard]] SyncPresentation presentation() const { return m_presentation; }
    [[nodiscard]] Presentation shownPresentation() const { return static_cast<Presentation>(m_presentation); }
    [[nodiscard]] bool isObserving() const { return m_started; }

    // Once: later calls do nothing, also after the stream ended.
    Q_INVOKABLE void start();
    Q_INVOKABLE void retry();

Q_SIGNALS:
    void presentationChanged();
    void isObservingChanged();

private:
    QCoro::Task<> observe();
    void setPresentation(SyncPresentation presentation);

    SyncEngining &m_syncEngine;
    SyncPresentation m_presentation = SyncPresentation::silent;
    bool m_started = false;
    std::optional<AsyncStream<SyncPresentation>> m_stream;
};

} // namespace lexo
