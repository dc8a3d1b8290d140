/*
 * Runs one preview stream at a time and folds its events into the detail on show. Two marks keep
 * overlapping runs apart: the intent ticket tells whether a run is still wanted, and the
 * generation number tells whether a newer one has started. Each event goes through apply, which
 * updates the detail, sets an error or files the finished detail under the open id. The setters
 * for the detail, the open id and the streaming flag notify only on a real change.
 */
#include "LexoFeatures/WordDetail/WordDetailStream.h"

#include "LexoFeatures/WordDetail/WordDetailFields.h"
#include "LexoPlatform/LexoLog.h"
#include "LexoServices/capture/PreviewStreaming.h"
#include "LexoServices/streams/Pump.h"
#include "domain/capture/PreviewStreamEvent.h"
#include "domain/errors/CaughtError.h"
#include "domain/errors/LexoError.h"
#include "domain/errors/StreamErrorMapper.h"
#include "domain/errors/SyncError.h"
#include "domain/word/PreviewFieldName.h"

#include <QPointer>

#include <utility>

namespace lexo {

WordDetailStream::WordDetailStream(PreviewStreaming *service, QObject *parent)
    : QObject(parent)
    , m_service(service)
{
}

WordDetailStream::~WordDetailStream() = default;

void WordDetailStream::toggle(const QString &id, const Request &request)
{
    if (m_openID == id) {
        close();
        return;
    }
    const QString opened = id; // the caller's reference may point into a list that changes below
    // The old stream is stopped before the id and detail change, so its events cannot land in the
    // newly opened detail.
    m_intent.cancel();
    setOpenID(opened);
    clearError();
    const auto cached = m_finished.constFind(opened);
    if (cached != m_finished.cend()) {
        setDetail(*cached);
        // No new run starts on this path, so the flag left by the stream just cancelled is cleared
        // here.
        setIsStreaming(false);
        return;
    }
    setDetail(CaptureDetail::empty());
    if (m_service)
        start(request);
}

void WordDetailStream::retry(const QString &id, const Request &request)
{
    if (m_openID != id || !m_service)
        return;
    // The finished entry is left in place, so a retry that does not reach "done" keeps the earlier
    // detail for the next opening.
    m_intent.cancel();
    clearError();
    setDetail(CaptureDetail::empty());
    start(request);
}

void WordDetailStream::close()
{
    m_intent.cancel();
    m_running = false;
    setOpenID(std::nullopt);
    setIsStreaming(false);
    setDetail(CaptureDetail::empty());
    clearError();
}

void WordDetailStream::forgetFinished()
{
    m_finished.clear();
}

void WordDetailStream::setDetail(CaptureDetail detail)
{
    if (detail == m_detail)
        return;
    m_detail = std::move(detail);
    Q_EMIT detailChanged();
}

void WordDetailStream::start(const Request &request)
{
    if (!m_service)
        return;
    setIsStreaming(true);
    // The flag, the number and m_running are set before run is called, because a QCoro task starts
    // at once and may already have ended, and reset them, when the call returns.
    const quint64 generation = ++m_generation;
    m_running = true;
    (void)run(request, generation, m_intent.begin());
}

void WordDetailStream::cancel()
{
    m_intent.cancel();
}

// The request is taken by value because the coroutine goes on after the caller's reference may be
// gone.
QCoro::Task<> WordDetailStream::run(Request request, quint64 generation, IntentSlot::Ticket ticket)
{
    const QPointer<WordDetailStream> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<PreviewEventStream> opening
            = m_service->previewStream(request.content, request.contentType, request.meanings, request.unitID);
        PreviewEventStream stream = co_await std::move(opening);
        // The run may have been cancelled while the stream was being opened; it is then not read
        // at all.
        if (ticket.isCurrent()) {
            QCoro::Task<bool> reading
                = pump(std::move(stream), ticket.context(), [this](PreviewStreamEvent &&event) { apply(event); });
            (void)co_await std::move(reading);
        }
    } catch (...) {
        // The exception is kept beyond the handler so that the check for a destroyed object comes
        // before any use of it.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // A stream no longer wanted reports nothing.
    if (failure && ticket.isCurrent())
        recordFailure(failure);
    // A newer stream owns the streaming state.
    if (m_generation == generation) {
        m_running = false;
        setIsStreaming(false);
    }
}

void WordDetailStream::apply(const PreviewStreamEvent &event)
{
    switch (event.kind()) {
    case PreviewStreamEvent::Kind::field: {
        // The event is applied to a copy so that setDetail can compare old and new, and a field
        // that repeats its value sends no notification.
        CaptureDetail detail = m_detail;
        if (!WordDetailFields::apply(detail, event.name(), event.value())) {
            // An unknown field is logged and dropped, and the stream goes on.
            LexoLog::debug(LexoLog::sync(), u"Unknown preview field · %{public}s", { event.name().rawValue() });
            return;
        }
        setDetail(std::move(detail));
        return;
    }
    case PreviewStreamEvent::Kind::error:
        setError(StreamErrorMapper::map(event.message(), event.code()).clone());
        return;
    case PreviewStreamEvent::Kind::done:
        // A detail its owner seeded has no open id and is not filed. The entry is stored before
        // the signal, so a listener already finds it among the finished ones.
        if (m_openID)
            m_finished.insert(*m_openID, m_detail);
        Q_EMIT delivered();
        return;
    }
}

void WordDetailStream::recordFailure(const std::exception_ptr &failure)
{
    std::unique_ptr<LexoError> error = caughtError(failure, &SyncError::streamAborted);
    // A cancellation leaves m_error untouched, so an error already on show stays.
    if (!isCancellation(*error))
        setError(std::move(error));
}

void WordDetailStream::clearError()
{
    setError(nullptr);
}

ErrorState WordDetailStream::errorState() const
{
    return m_error ? ErrorState::of(*m_error) : ErrorState {};
}

void WordDetailStream::setOpenID(const std::optional<QString> &id)
{
    if (id == m_openID)
        return;
    m_openID = id;
    Q_EMIT openIDChanged();
}

void WordDetailStream::setIsStreaming(bool streaming)
{
    if (streaming == m_isStreaming)
        return;
    m_isStreaming = streaming;
    Q_EMIT isStreamingChanged();
}

void WordDetailStream::setError(std::unique_ptr<LexoError> error)
{
    m_error = std::move(error);
    Q_EMIT errorChanged();
}

} // namespace lexo
