#include "LexoFeatures/Capture/CaptureTurnQueue.h"

#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoFeatures/Capture/CaptureTimeline.h"
#include "LexoServices/api/BackendReachability.h"
#include "LexoServices/capture/VoiceTranslating.h"
#include "LexoServices/identity/SessionOnDemand.h"
#include "LexoServices/streams/Pump.h"
#include "domain/errors/AuthError.h"
#include "domain/errors/CaughtError.h"
#include "domain/errors/DomainError.h"
#include "domain/errors/StreamErrorMapper.h"
#include "domain/errors/SyncError.h"
#include "domain/text/TextNormalizer.h"

#include <QFile>

#include <algorithm>
#include <exception>
#include <utility>

namespace lexo {

CaptureTurnQueue::CaptureTurnQueue(TranslationStreaming &service, VoiceTranslating *voice, CaptureTimeline &timeline,
    BackendReachability *reachability, QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_voice(voice)
    , m_timeline(timeline)
    , m_reachability(reachability)
{
}

CaptureTurnQueue::~CaptureTurnQueue()
{
    // Recordings that will never reach the voice service.
    for (const TranslationJob &job : std::as_const(m_pendingQueue)) {
        if (job.kind == TranslationJob::Kind::voice)
            deleteRecording(job.fileURL);
    }
    if (m_awaitingSession && m_awaitingSession->kind == TranslationJob::Kind::voice)
        deleteRecording(m_awaitingSession->fileURL);
}

namespace {

// What an edit of `before` put in to make `after`: what lies between their common start and their
// common end.
QStringView captureInsertedText(const QString &before, const QString &after)
{
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype head = 0;
    while (head < shorter && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    return QStringView(after).mid(head, after.size() - head - tail);
}

// Whether what an edit put in stays as it came: the submission sends it unchanged, but for one space
// at its end.
bool captureKeptAsTyped(QStringView inserted)
{
    if (inserted.endsWith(u' '))
        inserted.chop(1);
    return TextNormalizer::normalize(inserted.toString()) == inserted;
}

} // namespace

void CaptureTurnQueue::setInputText(const QString &text)
{
    editInput(text, text.size());
}

qsizetype CaptureTurnQueue::editInput(const QString &edited, qsizetype caret)
{
    if (edited == m_inputText)
        return caret;
    const bool typed = captureKeptAsTyped(captureInsertedText(m_inputText, edited));
    // Told even when normalised it is the text held already, so that the field shows it so.
    m_inputText = typed ? edited : TextNormalizer::normalize(edited);
    m_inputLength = TextNormalizer::normalize(m_inputText).size();
    Q_EMIT inputTextChanged();
    return typed ? caret : TextNormalizer::normalize(edited.left(caret)).size();
}

void CaptureTurnQueue::setState(CaptureState state)
{
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

void CaptureTurnQueue::setSubmitTick(qint64 tick)
{
    if (tick == m_submitTick)
        return;
    m_submitTick = tick;
    Q_EMIT submitTickChanged();
}

void CaptureTurnQueue::setLastEntryPoint(CaptureEntryPoint entryPoint)
{
    if (entryPoint == m_lastEntryPoint)
        return;
    m_lastEntryPoint = entryPoint;
    Q_EMIT lastEntryPointChanged();
}

void CaptureTurnQueue::submit(CaptureEntryPoint entryPoint)
{
    QString text = TextNormalizer::normalize(m_inputText);
    if (text.isEmpty() || text.size() > maxQueryLength)
        return;
    TranslationJob job = TranslationJob::textJob(std::move(text), entryPoint);
    if (heldForSession(job))
        return;
    setInputText(QString());
    enqueue(std::move(job));
}

void CaptureTurnQueue::submitVoice(const QUrl &url, CaptureEntryPoint entryPoint)
{
    TranslationJob job = TranslationJob::voiceJob(url, entryPoint);
    if (heldForSession(job))
        return;
    enqueue(std::move(job));
}

void CaptureTurnQueue::retry()
{
    if (isAwaitingSession()) {
        if (hasSession())
            sessionChanged();
        else
            askForSession();
        return;
    }
    const std::optional<QString> query = m_state.query();
    if (!query || query->isEmpty())
        return;
    setInputText(*query);
    TranslationJob job = TranslationJob::textJob(*query, m_lastEntryPoint);
    if (heldForSession(job))
        return;
    setSubmitTick(m_submitTick + 1);
    m_pendingQueue.append(std::move(job));
    drainQueue();
}

void CaptureTurnQueue::enqueue(TranslationJob job)
{
    setSubmitTick(m_submitTick + 1);
    setLastEntryPoint(job.entryPoint);
    m_pendingQueue.append(std::move(job));
    drainQueue();
}

bool CaptureTurnQueue::heldForSession(TranslationJob job)
{
    if (hasSession())
        return false;
    holdForSession(std::move(job));
    return true;
}

void CaptureTurnQueue::holdForSession(TranslationJob job)
{
    // The latest submission is the one that waits; a recording it replaces is deleted.
    dropHeldJob();
    m_awaitingSession = std::move(job);
    // What the live slot showed (an earlier failure, say) gives way to the notice of the wait.
    if (!m_state.isBusy())
        setState(CaptureState::idle());
    Q_EMIT awaitingSessionChanged();
    m_sessionGate->sessionNeeded();
}

void CaptureTurnQueue::dropHeldJob()
{
    const std::optional<TranslationJob> held = std::exchange(m_awaitingSession, std::nullopt);
    if (!held)
        return;
    if (held->kind == TranslationJob::Kind::voice)
        deleteRecording(held->fileURL);
    Q_EMIT awaitingSessionChanged();
}

bool CaptureTurnQueue::hasSession() const
{
    return !m_sessionGate || m_sessionGate->hasSession();
}

void CaptureTurnQueue::askForSession()
{
    if (!hasSession())
        m_sessionGate->sessionNeeded();
}

void CaptureTurnQueue::sessionChanged()
{
    if (!isAwaitingSession() || !hasSession())
        return;
    const std::optional<TranslationJob> held = std::exchange(m_awaitingSession, std::nullopt);
    const QList<TranslationJob> kept = std::exchange(m_afterSession, {});
    Q_EMIT awaitingSessionChanged();
    for (const TranslationJob &text : kept)
        enqueue(text);
    if (!held)
        return;
    TranslationJob job = *held;
    if (job.kind == TranslationJob::Kind::text) {
        if (TextNormalizer::normalize(m_inputText) != job.text)
            return;
        setInputText(QString());
    }
    enqueue(std::move(job));
}

void CaptureTurnQueue::cancelTranslation()
{
    if (!std::exchange(m_afterSession, {}).isEmpty() && !m_awaitingSession)
        Q_EMIT awaitingSessionChanged();
    dropHeldJob();
    stopRunning();
}

void CaptureTurnQueue::endAccount()
{
    // The texts not yet answered are cut with the account (the server may have ended the session as
    // they went, a partial answer shown or not): they wait for the next session, as one submitted
    // without a session does.
    QList<TranslationJob> unanswered;
    if (m_sessionGate) {
        const std::optional<QString> running = m_state.isBusy() ? m_state.query() : std::nullopt;
        if (running && !running->isEmpty())
            unanswered.append(TranslationJob::textJob(*running, m_lastEntryPoint));
        for (const TranslationJob &job : std::as_const(m_pendingQueue)) {
            if (job.kind == TranslationJob::Kind::text)
                unanswered.append(job);
        }
        m_pendingQueue.removeIf([](const TranslationJob &job) { return job.kind == TranslationJob::Kind::text; });
    }
    stopRunning();
    for (TranslationJob &job : unanswered)
        keepForTheNextSession(std::move(job));
}

void CaptureTurnQueue::turnLostWithTheSession(const CaptureTranslationJob &job)
{
    if (m_sessionGate)
        keepForTheNextSession(job);
}

void CaptureTurnQueue::keepForTheNextSession(TranslationJob job)
{
    const bool fieldFree = m_inputText.isEmpty() || TextNormalizer::normalize(m_inputText) == job.text;
    if (!m_awaitingSession && fieldFree) {
        setInputText(job.text);
        holdForSession(std::move(job));
    } else {
        keepBesideTheField(std::move(job));
    }
    // No change of session will come to send it: the next user's is here already.
    if (hasSession())
        sessionChanged();
}

void CaptureTurnQueue::keepBesideTheField(TranslationJob job)
{
    const bool wasAwaiting = isAwaitingSession();
    m_afterSession.append(std::move(job));
    if (!wasAwaiting)
        Q_EMIT awaitingSessionChanged();
    askForSession();
}

void CaptureTurnQueue::stopRunning()
{
    const QList<TranslationJob> dropped = std::exchange(m_pendingQueue, {});
    for (const TranslationJob &job : dropped) {
        if (job.kind == TranslationJob::Kind::voice)
            deleteRecording(job.fileURL);
    }
    cancelStream();
    setState(CaptureState::idle());
}

void CaptureTurnQueue::consentGranted()
{
    const LexoError *error = m_state.error();
    if (m_state.kind() == CaptureState::Kind::failed && error
        && error->code() == DomainError::aiConsentRequired().code())
        setState(CaptureState::idle());
}

void CaptureTurnQueue::cancelStream()
{
    // Ends the running job's intent: its stream is stopped (the connection closes) and the job's
    // coroutine touches nothing more.
    m_streamIntent.cancel();
    m_streamRunning = false;
}

void CaptureTurnQueue::drainQueue()
{
    if (m_streamRunning || m_pendingQueue.isEmpty())
        return;
    TranslationJob job = m_pendingQueue.takeFirst();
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

QCoro::Task<> CaptureTurnQueue::runJob(TranslationJob job, IntentSlot::Ticket ticket)
{
    QCoro::Task<> running = runStream(std::move(job), ticket);
    co_await std::move(running);
    // Only while this job is still the current one may it hand over to the next.
    if (!ticket.isCurrent())
        co_return;
    m_streamRunning = false;
    drainQueue();
}

void CaptureTurnQueue::applyEvent(const QuickTranslateStreamEvent &event, const TranslationJob &job)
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
        const std::optional<QString> id = m_timeline.addFinishedTurn(
            query, result, voice ? CaptureTurnWireSource::voice : CaptureTurnWireSource::text, job.entryPoint);
        if (id)
            Q_EMIT turnFinalized(*id);
        break;
    }
    case QuickTranslateStreamEvent::Kind::error:
        setState(
            CaptureState::failed(voice ? QString() : job.text, StreamErrorMapper::map(event.message(), event.code())));
        break;
    }
}

bool CaptureTurnQueue::heldAfterLosingTheSession(const TranslationJob &job, const std::exception_ptr &error)
{
    if (!m_sessionGate || job.kind != TranslationJob::Kind::text)
        return false;
    // Refused for want of the session; or failed in any way once the session is gone, which the
    // account's end-of-session clean-up has not reached yet (it would have stopped this job): the
    // server ended the session as the text went (a 401 whose forced refresh brought the next session
    // already, a stream cut short), and the clean-up, finding no text running, would keep nothing.
    if (!(error && isMissingSession(error)) && hasSession())
        return false;
    setState(CaptureState::idle());
    // Held even where the session's end has not reached the gate yet: the next session sends it. A
    // text typed since keeps the field, and this one waits beside it.
    if (m_awaitingSession || (!m_inputText.isEmpty() && TextNormalizer::normalize(m_inputText) != job.text)) {
        keepBesideTheField(job);
        return true;
    }
    setInputText(job.text);
    holdForSession(job);
    return true;
}

void CaptureTurnQueue::failJob(const QString &query, const std::exception_ptr &error)
{
    setState(CaptureState::failed(query, *caughtError(error, &SyncError::streamAborted)));
}

QCoro::Task<> CaptureTurnQueue::runStream(TranslationJob job, IntentSlot::Ticket ticket)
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
        if (m_reachability)
            m_reachability->answered();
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
        if (m_reachability)
            m_reachability->failed(failure);
        if (heldAfterLosingTheSession(job, failure))
            co_return;
        failJob(query, failure);
        co_return;
    }
    if (m_state.isBusy() && heldAfterLosingTheSession(job, nullptr))
        co_return;
    if (m_state.kind() == CaptureState::Kind::streaming)
        setState(CaptureState::failed(query,
            SyncError::streamAborted(voice ? QStringLiteral("voice stream ended without done")
                                           : QStringLiteral("stream ended without done event"))));
    else if (m_state.kind() == CaptureState::Kind::submitting)
        setState(CaptureState::failed(query,
            SyncError::streamAborted(voice ? LexoTexts::string(QStringLiteral("capture.noSpeechDetected"))
                                           : QStringLiteral("no event received"))));
}

void CaptureTurnQueue::deleteRecording(const QUrl &fileURL)
{
    if (fileURL.isLocalFile())
        QFile::remove(fileURL.toLocalFile());
}

} // namespace lexo
