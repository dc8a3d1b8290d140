// The inline detail of one expanded word: a finished detail from the cache, or the preview stream
// filling it field by field. Only the newest stream touches the card.
#include "LexoFeatures/Library/LibraryViewModel.h"

#include "LexoFeatures/Library/LibraryDetailFields.h"
#include "LexoServices/capture/PreviewStreaming.h"
#include "LexoServices/streams/Pump.h"
#include "domain/errors/CaughtError.h"
#include "domain/errors/ErrorDescription.h"
#include "domain/errors/LexoError.h"
#include "domain/errors/NetworkError.h"
#include "domain/errors/StreamErrorMapper.h"
#include "domain/errors/SyncError.h"

#include <QPointer>
#include <QStringList>

#include <exception>

namespace lexo {

void LibraryViewModel::toggleExpand(const QString &wordID)
{
    for (const LibraryWordResponse &word : currentWords()) {
        if (word.id == wordID) {
            toggleExpand(word);
            return;
        }
    }
}

void LibraryViewModel::toggleExpand(const LibraryWordResponse &wordToExpand)
{
    const LibraryWordResponse word = wordToExpand; // a copy: the caller's may live in a list changed below
    if (m_expandedWordID == word.id) {
        collapseDetail();
        return;
    }
    // A stream still running for another card stops being current here.
    m_detailIntent.cancel();
    setExpandedWordID(word.id);
    if (m_detailError)
        setDetailError(nullptr);
    const auto cached = m_detailCache.constFind(word.id);
    if (cached != m_detailCache.cend()) {
        setDetail(*cached);
        setIsDetailStreaming(false);
        return;
    }
    setDetail(CaptureDetail::empty());
    if (!m_preview)
        return;
    setIsDetailStreaming(true);
    const quint64 generation = ++m_detailStreamGeneration;
    m_hasDetailTask = true;
    (void)runDetailStream(word, m_preview, generation, m_detailIntent.begin());
}

QCoro::Task<> LibraryViewModel::runDetailStream(
    LibraryWordResponse word, PreviewStreaming *preview, quint64 generation, IntentSlot::Ticket ticket)
{
    const QPointer<LibraryViewModel> self(this);
    try {
        QCoro::Task<PreviewEventStream> opening
            = preview->previewStream(word.content, word.contentType, word.meanings, word.id);
        PreviewEventStream stream = co_await std::move(opening);
        if (ticket.isCurrent()) {
            QCoro::Task<bool> reading = pump(std::move(stream), ticket.context(), [&](PreviewStreamEvent event) {
                if (!ticket.isCurrent() || m_expandedWordID != word.id)
                    return;
                if (event.kind() == PreviewStreamEvent::Kind::field) {
                    applyDetailField(event.name(), event.value());
                } else if (event.kind() == PreviewStreamEvent::Kind::error) {
                    // Shown, and the stream is read on: later fields and "done" still land.
                    setDetailError(std::make_shared<SyncError>(StreamErrorMapper::map(event.message(), event.code())));
                } else {
                    m_detailCache.insert(word.id, m_detail);
                    Q_EMIT detailCacheChanged();
                }
            });
            (void)co_await std::move(reading);
        }
    } catch (...) {
        if (self)
            failDetailStream(word.id, std::current_exception(), ticket);
    }
    if (self)
        finishDetailStream(generation);
}

void LibraryViewModel::failDetailStream(
    const QString &wordID, const std::exception_ptr &error, const IntentSlot::Ticket &ticket)
{
    // Cancellation first: a stream no longer wanted, or cancelled on the wire, shows nothing.
    if (!ticket.isCurrent() || m_expandedWordID != wordID)
        return;
    std::shared_ptr<const LexoError> failure = caughtError(error, &SyncError::streamAborted);
    if (!isCancellation(*failure))
        setDetailError(std::move(failure));
}

void LibraryViewModel::finishDetailStream(quint64 generation)
{
    if (m_detailStreamGeneration != generation)
        return;
    setIsDetailStreaming(false);
    m_hasDetailTask = false;
}

void LibraryViewModel::applyDetailField(const PreviewFieldName &name, const QJsonValue &value)
{
    CaptureDetail detail = m_detail;
    LibraryDetailFields::apply(detail, name, value);
    setDetail(std::move(detail));
}

} // namespace lexo
