// The live turn and the translation queue.
#include "LexoFeatures/Capture/CaptureViewModel.h"

#include "LexoDesignSystem/feedback/FeedbackCenter.h"
#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoFeatures/Capture/CaptureMappings.h"
#include "LexoPlatform/Clock.h"
#include "LexoPlatform/CrashReporter.h"
#include "LexoPlatform/LexoLog.h"
#include "LexoServices/capture/CaptureSyncing.h"
#include "LexoServices/capture/VoiceTranslating.h"
#include "LexoServices/streams/Pump.h"
#include "domain/errors/CaughtError.h"
#include "domain/errors/DomainError.h"
#include "domain/errors/ErrorDescription.h"
#include "domain/errors/StreamErrorMapper.h"
#include "domain/errors/SyncError.h"
#include "domain/text/TextNormalizer.h"

#include <QFile>

#include <exception>
#include <utility>

namespace lexo {

CaptureViewModel::CaptureViewModel(TranslationStreaming &service, CaptureSyncing *captureSync,
    PreviewStreaming *preview, LibraryApiClienting *library, VoiceTranslating *voice, SyncEngining *syncEngine,
    FeedbackCenter *feedbackCenter, CaptureCaching *cache, CrashReporter &crashReporter, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_captureSync(captureSync)
    , m_detailStream(preview, this)
    , m_library(library)
    , m_voice(voice)
    , m_syncEngine(syncEngine)
    , m_feedbackCenter(feedbackCenter)
    , m_cache(cache)
    , m_crashReporter(crashReporter)
    , m_clock(clock)
    , m_timelineModel(this)
    , m_cacheChain(QStringLiteral("Capture"))
    , m_patchChains(std::make_shared<PatchChains>())
{
    connect(&m_detailStream, &WordDetailStream::openIDChanged, this, &CaptureViewModel::expandedItemIDChanged);
}

CaptureViewModel::~CaptureViewModel()
{
    // Recordings that will never reach the voice service.
    for (const TranslationJob &job : std::as_const(m_pendingQueue)) {
        if (job.kind == TranslationJob::Kind::voice)
            deleteRecording(job.fileURL);
    }
}

void CaptureViewModel::setInputText(const QString &text)
{
    if (text == m_inputText)
        return;
    m_inputText = text;
    Q_EMIT inputTextChanged();
}

void CaptureViewModel::setState(CaptureState state)
{
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

void CaptureViewModel::setSubmitTick(qint64 tick)
{
    if (tick == m_submitTick)
        return;
    m_submitTick = tick;
    Q_EMIT submitTickChanged();
}

void CaptureViewModel::setLastEntryPoint(CaptureEntryPoint entryPoint)
{
    if (entryPoint == m_lastEntryPoint)
        return;
    m_lastEntryPoint = entryPoint;
    Q_EMIT lastEntryPointChanged();
}

void CaptureViewModel::submit(CaptureEntryPoint entryPoint)
{
    QString text = TextNormalizer::normalize(m_inputText);
    if (text.isEmpty())
        return;
    setInputText(QString());
    setSubmitTick(m_submitTick + 1);
    setLastEntryPoint(entryPoint);
    m_pendingQueue.append(TranslationJob::textJob(std::move(text), entryPoint));
    drainQueue();
}

void CaptureViewModel::submitVoice(const QUrl &url, CaptureEntryPoint entryPoint)
{
    setSubmitTick(m_submitTick + 1);
    setLastEntryPoint(entryPoint);
    m_pendingQueue.append(TranslationJob::voiceJob(url, entryPoint));
    drainQueue();
}

void CaptureViewModel::retry()
{
    const std::optional<QString> query = m_state.query();
    if (!query || query->isEmpty())
        return;
    setInputText(*query);
    setSubmitTick(m_submitTick + 1);
    m_pendingQueue.append(TranslationJob::textJob(*query, m_lastEntryPoint));
    drainQueue();
}

void CaptureViewModel::cancelTranslation()
{
    const QList<TranslationJob> dropped = std::exchange(m_pendingQueue, {});
    for (const TranslationJob &job : dropped) {
        if (job.kind == TranslationJob::Kind::voice)
            deleteRecording(job.fileURL);
    }
    cancelStream();
    setState(CaptureState::idle());
}

void CaptureViewModel::consentGranted()
{
    const LexoError *error = m_state.error();
    if (m_state.kind() == CaptureState::Kind::failed && error
        && error->code() == DomainError::aiConsentRequired().code())
        setState(CaptureState::idle());
}

void CaptureViewModel::cancelStream()
{
    ++m_streamGeneration;
    // Ends the running job's intent: its stream is stopped (the connection closes) and the job's
    // coroutine touches nothing more.
    m_streamIntent.cancel();
    m_streamRunning = false;
}

void CaptureViewModel::drainQueue()
{
    if (m_streamRunning || m_pendingQueue.isEmpty())
        return;
    TranslationJob job = m_pendingQueue.takeFirst();
    ++m_streamGeneration;
    m_streamRunning = true;
    const IntentSlot::Ticket ticket = m_streamIntent.begin();
    setState(CaptureState::submitting(job.kind == TranslationJob::Kind::text ? job.text : QString()));
    if (!ticket.isCurrent()) {
        // An observer of the state cancelled the job before it started.
        if (job.kind == TranslationJob::Kind::voice)
            deleteRecording(job.fileURL);
        return;
    }
    (void)runJob(std::move(job), ticket);
}

QCoro::Task<> CaptureViewModel::runJob(TranslationJob job, IntentSlot::Ticket ticket)
{
    QCoro::Task<> running = runStream(std::move(job), ticket);
    co_await std::move(running);
    // Only while this job is still the current one may it hand over to the next.
    if (!ticket.isCurrent())
        co_return;
    m_streamRunning = false;
    drainQueue();
}

void CaptureViewModel::applyEvent(const QuickTranslateStreamEvent &event, const TranslationJob &job)
{
    const bool voice = job.kind == TranslationJob::Kind::voice;
    switch (event.kind()) {
    case QuickTranslateStreamEvent::Kind::partial: {
        const QString query = voice ? event.partialValue().word.value_or(QString()) : job.text;
        setState(CaptureState::streaming(query, event.partialValue()));
        break;
    }
    case QuickTranslateStreamEvent::Kind::done: {
        const TranslateResult &result = event.result();
        const QString query = voice ? result.word : job.text;
        setState(CaptureState::finalized(query, result));
        finalizeTurn(query, result, voice ? CaptureTurnWireSource::voice : CaptureTurnWireSource::text, job.entryPoint);
        break;
    }
    case QuickTranslateStreamEvent::Kind::error:
        setState(
            CaptureState::failed(voice ? QString() : job.text, StreamErrorMapper::map(event.message(), event.code())));
        break;
    }
}

void CaptureViewModel::failJob(const QString &query, const std::exception_ptr &error)
{
    setState(CaptureState::failed(query, *caughtError(error, &SyncError::streamAborted)));
}

QCoro::Task<> CaptureViewModel::runStream(TranslationJob job, IntentSlot::Ticket ticket)
{
    const bool voice = job.kind == TranslationJob::Kind::voice;
    const QString query = voice ? QString() : job.text;
    if (voice && !m_voice) {
        deleteRecording(job.fileURL);
        setState(CaptureState::failed(query, SyncError::streamAborted(QStringLiteral("voice service unavailable"))));
        co_return;
    }
    std::exception_ptr failure;
    try {
        // For a recording, the voice service owns the file from here and deletes it.
        QCoro::Task<QuickTranslateEventStream> opening
            = voice ? m_voice->voiceTranslate(job.fileURL) : m_service.quickTranslate(job.text);
        QuickTranslateEventStream stream = co_await std::move(opening);
        if (!ticket.isCurrent())
            co_return; // the stream closes here
        QCoro::Task<bool> pumping = pump(std::move(stream), ticket.context(),
            [this, &job](QuickTranslateStreamEvent &&event) { applyEvent(event, job); });
        const bool ranToEnd = co_await std::move(pumping);
        if (!ranToEnd || !ticket.isCurrent())
            co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!ticket.isCurrent())
        co_return;
    if (failure) {
        failJob(query, failure);
        co_return;
    }
    if (m_state.kind() == CaptureState::Kind::streaming)
        setState(CaptureState::failed(query,
            SyncError::streamAborted(voice ? QStringLiteral("voice stream ended without done")
                                           : QStringLiteral("stream ended without done event"))));
    else if (m_state.kind() == CaptureState::Kind::submitting)
        setState(CaptureState::failed(query,
            SyncError::streamAborted(
                voice ? text(QStringLiteral("capture.noSpeechDetected")) : QStringLiteral("no event received"))));
}

void CaptureViewModel::deleteRecording(const QUrl &fileURL)
{
    if (fileURL.isLocalFile())
        QFile::remove(fileURL.toLocalFile());
}

void CaptureViewModel::finalizeTurn(
    const QString &query, const TranslateResult &result, CaptureTurnWireSource source, CaptureEntryPoint entryPoint)
{
    if (!m_captureSync)
        return;
    const CaptureTimelineItem item
        = CaptureMappings::newItem(result, CaptureMappings::newTurnID(), m_clock.wallNow().toMSecsSinceEpoch());
    QList<CaptureTimelineItem> timeline = m_timeline;
    timeline.append(item);
    setTimeline(std::move(timeline));
    CaptureTurnUpsertPayload payload = CaptureMappings::upsertPayload(result, item, source, entryPoint);
    m_unsynced.insert(
        item.id, UnsyncedTurn { CaptureMappings::unsyncedWire(payload), UnsyncedTurn::Post::inFlight, 0 });
    mirrorNewTurn(std::move(payload), query);
    Q_EMIT turnFinalized(item.id);
}

void CaptureViewModel::mirrorNewTurn(CaptureTurnUpsertPayload payload, QString query)
{
    (void)postTurn(this, m_captureSync, &m_crashReporter, std::move(payload), std::move(query), m_timelineEpoch);
}

QCoro::Task<> CaptureViewModel::postTurn(QPointer<CaptureViewModel> self, CaptureSyncing *captureSync,
    CrashReporter *crashReporter, CaptureTurnUpsertPayload payload, QString query, quint64 epoch)
{
    const QString id = payload.clientId;
    bool succeeded = false;
    try {
        QCoro::Task<void> posting = captureSync->upsertTurn(std::move(payload));
        co_await std::move(posting);
        succeeded = true;
        LexoLog::notice(LexoLog::network(), u"Capture timeline turn synced · query=%{private}s", { query });
    } catch (const LexoError &error) {
        LexoLog::error(LexoLog::network(), u"Capture timeline sync failed · %{public}s", { errorDescription(error) });
        crashReporter->capture(error);
    } catch (...) {
        LexoLog::error(LexoLog::network(), u"Capture timeline sync failed · %{public}s",
            { errorDescription(std::current_exception()) });
    }
    if (self && self->m_timelineEpoch == epoch)
        self->turnPosted(id, succeeded);
}

void CaptureViewModel::turnPosted(const QString &id, bool succeeded)
{
    const auto found = m_unsynced.find(id);
    if (found == m_unsynced.end())
        return;
    if (succeeded) {
        found->post = UnsyncedTurn::Post::posted;
        found->postedAtFetch = m_fetchSerial;
        return;
    }
    found->post = UnsyncedTurn::Post::failed;
    keepUnsyncedInCache(id);
}

bool CaptureViewModel::claimFinalize(const QString &id)
{
    if (m_claimedFinalizeIDs.contains(id))
        return false;
    m_claimedFinalizeIDs.insert(id);
    return true;
}

bool CaptureViewModel::beginSaving(const QString &id)
{
    if (m_savingItemIDs.contains(id))
        return false;
    const int index = indexOf(id);
    if (index >= 0 && m_timeline.at(index).savedGroupName)
        return false;
    m_savingItemIDs.insert(id);
    Q_EMIT savingItemIDsChanged();
    return true;
}

void CaptureViewModel::endSaving(const QString &id)
{
    m_savingItemIDs.remove(id);
    Q_EMIT savingItemIDsChanged();
}

void CaptureViewModel::showInfo(const QString &message)
{
    if (m_feedbackCenter)
        m_feedbackCenter->presentInline(message, LexoIcon::bookmarkCheck, QStringLiteral("capture.info"));
}

void CaptureViewModel::report(const LexoError &error, const std::optional<QString> &hint)
{
    m_crashReporter.capture(error, hint);
}

QString CaptureViewModel::text(const QString &key) const
{
    return LexoTexts::string(key);
}

QString CaptureViewModel::format(const QString &key, const QString &argument) const
{
    return LexoTexts::formatted(key, { argument });
}

} // namespace lexo
