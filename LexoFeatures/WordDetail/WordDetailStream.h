#pragma once

#include "LexoFeatures/WordDetail/CaptureDetail.h"
#include "LexoPlatform/ErrorState.h"
#include "LexoServices/streams/IntentSlot.h"
#include "domain/library/LibraryMeaning.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <memory>
#include <optional>

namespace lexo {

class LexoError;
class PreviewStreamEvent;
class PreviewStreaming;

// The word detail one screen shows, streamed from the preview service field by field. Two ways to
// use it: a list that opens one item's detail at a time by id (toggle, retry, close), keeping each
// detail whose stream reached "done" so that it reopens without a request; or one word's detail
// that its owner seeds and completes (setDetail, start).
//
// Only the newest stream touches the state: starting another, closing or cancelling stops the
// running one at once, and a stream that a newer one replaced never ends the newer one's streaming
// state. The owner going away stops the stream too.
//
// Failures: an "error" event shows its mapped error and the stream reads on; a thrown LexoError
// shows unchanged; a cancelled request shows nothing; any other failure shows as an aborted stream.
// Only the current stream reports. Every write of the error notifies.
class WordDetailStream final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the view model that shows the detail")
    // The id whose detail is open ("" when none).
    Q_PROPERTY(QString openID READ openIDText NOTIFY openIDChanged)
    // A CaptureDetail, for the detail body.
    Q_PROPERTY(QVariant detail READ detailValue NOTIFY detailChanged)
    Q_PROPERTY(bool isStreaming READ isStreaming NOTIFY isStreamingChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    Q_PROPERTY(lexo::ErrorState error READ errorState NOTIFY errorChanged)

public:
    // What the preview service is asked for.
    struct Request {
        QString content;
        QString contentType;
        std::optional<QList<LibraryMeaning>> meanings;
        std::optional<QString> unitID;
    };

    // Without a service a detail opens empty and nothing streams. The service must outlive the
    // stream.
    explicit WordDetailStream(PreviewStreaming *service, QObject *parent = nullptr);
    ~WordDetailStream() override;

    [[nodiscard]] bool hasService() const { return m_service != nullptr; }
    [[nodiscard]] const std::optional<QString> &openID() const { return m_openID; }
    [[nodiscard]] const CaptureDetail &detail() const { return m_detail; }
    [[nodiscard]] bool isStreaming() const { return m_isStreaming; }
    [[nodiscard]] const LexoError *error() const { return m_error.get(); }
    [[nodiscard]] bool hasError() const { return m_error != nullptr; }
    // The finished details by id.
    [[nodiscard]] const QMap<QString, CaptureDetail> &finished() const { return m_finished; }
    // Grows by one with every stream started.
    [[nodiscard]] quint64 generation() const { return m_generation; }
    // A stream task runs and has not ended (a cancelled one counts until it has).
    [[nodiscard]] bool isRunning() const { return m_running; }

    // Opens the detail of `id`, or closes it when it is the open one. A finished detail shows at once;
    // otherwise the detail starts empty and streams.
    void toggle(const QString &id, const Request &request);
    // Streams the open detail again from empty; nothing when `id` is not the open one or there is no
    // service. The cache is not read; a "done" replaces the finished entry.
    void retry(const QString &id, const Request &request);
    // Stops the stream and shows nothing. Does not touch the generation.
    Q_INVOKABLE void close();
    void forgetFinished();

    // Shows `detail` as it is (no notification when equal).
    void setDetail(CaptureDetail detail);
    // Streams into the detail shown, each field event replacing one field; replaces a running
    // stream. Clears no error.
    void start(const Request &request);
    // Stops the running stream; its end (at once) still clears the streaming state when it was the
    // newest.
    void cancel();
    // Shows what a task of the owner threw, by the rule above.
    void recordFailure(const std::exception_ptr &failure);
    void clearError();

    [[nodiscard]] QString openIDText() const { return m_openID.value_or(QString()); }
    [[nodiscard]] QVariant detailValue() const { return QVariant::fromValue(m_detail); }
    [[nodiscard]] ErrorState errorState() const;

Q_SIGNALS:
    void openIDChanged();
    void detailChanged();
    void isStreamingChanged();
    void errorChanged();
    // The stream sent "done": the detail is complete.
    void delivered();

private:
    QCoro::Task<> run(Request request, quint64 generation, IntentSlot::Ticket ticket);
    void apply(const PreviewStreamEvent &event);
    void setOpenID(const std::optional<QString> &id);
    void setIsStreaming(bool streaming);
    void setError(std::unique_ptr<LexoError> error);

    PreviewStreaming *m_service;
    std::optional<QString> m_openID;
    CaptureDetail m_detail;
    bool m_isStreaming = false;
    std::shared_ptr<const LexoError> m_error;
    QMap<QString, CaptureDetail> m_finished;
    IntentSlot m_intent { this };
    bool m_running = false;
    quint64 m_generation = 0;
};

} // namespace lexo
