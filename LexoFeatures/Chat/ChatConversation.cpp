/*
 * Runs the chat turn by turn: a question becomes a row, a coroutine pumps the reply's events into
 * further rows, and shared end steps close the turn. Rows live in m_messages and are mirrored into
 * the list model after each change, while two optional ids point at the answer being streamed and
 * at the working row. Every turn holds a ticket, which must still be current after a wait before
 * the task touches this state. Voice input is a separate path that records, transcribes and leaves
 * the text pending.
 */
#include "LexoFeatures/Chat/ChatConversation.h"

#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoServices/capture/VoiceCapturing.h"
#include "LexoServices/chat/ChatStreaming.h"
#include "LexoServices/chat/ChatTranscribing.h"
#include "LexoServices/identity/SessionOnDemand.h"
#include "LexoServices/streams/Pump.h"

#include "LexoPlatform/ErrorState.h"
#include "LexoPlatform/LexoLog.h"
#include "domain/errors/AuthError.h"
#include "domain/errors/CaughtError.h"
#include "domain/errors/ErrorDescription.h"
#include "domain/errors/SyncError.h"

#include <QFile>
#include <QPointer>

#include <exception>

namespace lexo {

ChatConversation::ChatConversation(ChatStreaming &service, SessionOnDemand &session, VoiceCapturing *voiceCapture,
    ChatTranscribing *transcribe, QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_session(session)
    , m_voiceCapture(voiceCapture)
    , m_transcribe(transcribe)
{
    // Recording state is not kept here: isRecording() asks the recorder, so its change signal is
    // passed straight on.
    if (m_voiceCapture)
        connect(m_voiceCapture, &VoiceCapturing::isRecordingChanged, this, &ChatConversation::isRecordingChanged);
}

ChatConversation::~ChatConversation() = default;

bool ChatConversation::isRecording() const
{
    return m_voiceCapture && m_voiceCapture->isRecording();
}

bool ChatConversation::send(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || m_isSending)
        return false;
    QList<ChatMessage> messages = m_messages;
    messages.append(ChatMessage::make(ChatMessage::Kind::user(trimmed)));
    setMessages(std::move(messages));
    // The question's row is added first, so whatever the reply appends lands below it.
    startTurn(trimmed);
    return true;
}

void ChatConversation::retryLastTurn()
{
    if (m_isSending)
        return;
    // At most one row can be retryable: a turn adds no more than one when it ends, and the next
    // turn withdraws it. The first match is therefore the only one.
    QList<ChatMessage> messages = m_messages;
    const auto offer = std::find_if(
        messages.begin(), messages.end(), [](const ChatMessage &message) { return message.kind.isRetryable(); });
    if (offer == messages.end())
        return;
    messages.erase(offer);
    setMessages(std::move(messages));
    // The question's own row is still in the list, so only the request is repeated, under the
    // current conversation id.
    startTurn(m_lastTurnText);
}

void ChatConversation::startTurn(const QString &text)
{
    dropRetryOffer();
    m_lastTurnText = text;
    // Set before the task starts: a QCoro task runs at once up to its first real wait, so a turn
    // that fails immediately could clear the flag within this call.
    setIsSending(true);
    // Asked before the request looks for the session, which then waits for this attempt.
    if (!m_session.hasSession())
        m_session.sessionNeeded();
    const IntentSlot::Ticket ticket = m_intent.begin();
    (void)runTurn(m_conversationId, text, ticket);
}

// The id and text are taken by value, because the coroutine outlives the call that started it and
// references could dangle across its waits.
QCoro::Task<> ChatConversation::runTurn(std::optional<QString> conversationId, QString text, IntentSlot::Ticket ticket)
{
    bool replyEnded = false;
    std::exception_ptr failure;
    try {
        QCoro::Task<ChatEventStream> opening = m_service.stream(std::move(conversationId), std::move(text));
        ChatEventStream stream = co_await std::move(opening);
        if (!ticket.isCurrent())
            co_return; // the connection closes here
        // The callback writes replyEnded by reference; this is sound because the flag lives in
        // this coroutine's frame, which waits for the pump to finish.
        QCoro::Task<bool> pumping
            = pump(std::move(stream), ticket.context(), [this, &replyEnded](ChatStreamEvent &&event) {
                  replyEnded = replyEnded || event.isFinal();
                  handleStreamEvent(event);
              });
        const bool ranToEnd = co_await std::move(pumping);
        // A pump that was stopped early leaves the end steps to whoever stopped it.
        if (!ranToEnd)
            co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // A stopped reply's end steps ran when it was stopped; a newer reply may be running now.
    if (!ticket.isCurrent())
        co_return;
    // After a done or error event both calls find their ids already cleared and do nothing. They
    // matter when the stream threw or ended without such an event.
    removeWorkingMessage();
    finishStreaming();
    // A cancelled request is no failure to show or log.
    const bool failed = failure && !isCancellation(*caughtError(failure, &SyncError::streamAborted));
    if (failed)
        LexoLog::error(LexoLog::sync(), u"Chat stream failed · %{public}s", { errorDescription(failure) });
    // A request that met no session was never sent: it says so, as the other screens do, and is
    // offered again. A reply that broke off, or ended without its done or error event, was cut: offer
    // it again.
    if (failed && isMissingSession(failure)) {
        const ErrorState missing = errorState(failure);
        appendFailure(QString(missing.message % u" · " % missing.hint), std::nullopt, true);
    } else if (failed || (!failure && !replyEnded)) {
        appendFailure(LexoTexts::string(QStringLiteral("agent.streamFailed")), std::nullopt, true);
    }
    setIsSending(false);
}

void ChatConversation::handleStreamEvent(const ChatStreamEvent &event)
{
    switch (event.kind()) {
    case ChatStreamEvent::Kind::start:
        // Kept for the next turn, whose request carries it and so continues the same conversation.
        m_conversationId = event.conversationId();
        break;
    case ChatStreamEvent::Kind::text:
        removeWorkingMessage();
        appendDelta(event.delta());
        break;
    case ChatStreamEvent::Kind::tool:
        // A tool that ends takes the working row away. A tool that starts adds one only if none is
        // shown, so two starts in a row still give a single row.
        if (!event.isToolStarted()) {
            removeWorkingMessage();
        } else if (!m_workingMessageID) {
            const ChatMessage working
                = ChatMessage::make(ChatMessage::Kind::working(LexoTexts::string(QStringLiteral("agent.working"))));
            m_workingMessageID = working.id;
            QList<ChatMessage> messages = m_messages;
            messages.append(working);
            setMessages(std::move(messages));
        }
        break;
    case ChatStreamEvent::Kind::error:
        removeWorkingMessage();
        finishStreaming();
        // The retry flag is left at its default of false: an error the server reported is shown
        // with its code but not offered again.
        appendFailure(event.message(), event.code());
        break;
    case ChatStreamEvent::Kind::done:
        removeWorkingMessage();
        finishStreaming();
        break;
    case ChatStreamEvent::Kind::unknown:
        LexoLog::info(LexoLog::sync(), u"Chat stream event skipped · type=%{public}s", { event.type() });
        break;
    }
}

// The first piece creates the answer row and later ones extend it: "Hel" and then "lo" leave one
// row reading "Hello". If the remembered row is no longer in the list, a new one is started.
void ChatConversation::appendDelta(const QString &delta)
{
    if (m_streamingMessageID) {
        // The growing answer is the one row that changes: the rest of a long conversation is
        // neither copied for the change nor compared.
        const auto streaming = std::find_if(m_messages.cbegin(), m_messages.cend(),
            [this](const ChatMessage &message) { return message.id == *m_streamingMessageID; });
        if (streaming != m_messages.cend()) {
            if (delta.isEmpty())
                return;
            const int row = int(streaming - m_messages.cbegin());
            m_messages[row].appendText(delta);
            // The list and the model are both updated here because setMessages, which usually
            // keeps them in step, is bypassed.
            m_messageModel.replaceMessage(row, m_messages.at(row));
            return;
        }
    }
    QList<ChatMessage> messages = m_messages;
    const ChatMessage answer = ChatMessage::make(ChatMessage::Kind::assistant(delta), true);
    m_streamingMessageID = answer.id;
    messages.append(answer);
    setMessages(std::move(messages));
}

// Clears the streaming flag and forgets the row's id, so later text would open a new row. Without
// a streaming answer it does nothing and can be called repeatedly.
void ChatConversation::finishStreaming()
{
    if (!m_streamingMessageID)
        return;
    QList<ChatMessage> messages = m_messages;
    const auto streaming = std::find_if(messages.begin(), messages.end(),
        [this](const ChatMessage &message) { return message.id == *m_streamingMessageID; });
    if (streaming != messages.end())
        streaming->isStreaming = false;
    m_streamingMessageID.reset();
    setMessages(std::move(messages));
}

void ChatConversation::removeWorkingMessage()
{
    if (!m_workingMessageID)
        return;
    // Copied before the reset, because the removal below still needs the id.
    const QUuid working = *m_workingMessageID;
    m_workingMessageID.reset();
    QList<ChatMessage> messages = m_messages;
    messages.removeIf([&working](const ChatMessage &message) { return message.id == working; });
    setMessages(std::move(messages));
}

void ChatConversation::appendFailure(const QString &message, const std::optional<QString> &code, bool retryable)
{
    QList<ChatMessage> messages = m_messages;
    messages.append(ChatMessage::make(ChatMessage::Kind::failure(message, code, retryable)));
    setMessages(std::move(messages));
}

void ChatConversation::dropRetryOffer()
{
    QList<ChatMessage> messages = m_messages;
    for (ChatMessage &message : messages) {
        // The row stays as a plain failure with its text and code; only the retry flag is lost.
        if (message.kind.isRetryable())
            message.kind = ChatMessage::Kind::failure(message.kind.text(), message.kind.code());
    }
    setMessages(std::move(messages));
}

void ChatConversation::cancelStream()
{
    // Cancelling comes first, so the running task's ticket is stale and the end steps below are
    // not repeated by it.
    m_intent.cancel();
    removeWorkingMessage();
    finishStreaming();
    setIsSending(false);
}

void ChatConversation::newConversation()
{
    // The reply has to be stopped before the rows are cleared, or its next event could write into
    // the empty conversation.
    cancelStream();
    setMessages({});
    m_conversationId.reset();
}

void ChatConversation::resetForSignOut()
{
    newConversation();
    // A plain new conversation keeps this text; here it is erased too.
    m_lastTurnText.clear();
}

void ChatConversation::toggleRecording()
{
    (void)runToggleRecording();
}

QCoro::Task<> ChatConversation::runToggleRecording()
{
    if (!m_voiceCapture || !m_transcribe)
        co_return;
    VoiceCapturing *voice = m_voiceCapture;
    if (!voice->isRecording()) {
        // Denied or failing to start leaves isRecording false: the next press tries again.
        QCoro::Task<bool> starting = voice->start();
        (void)co_await std::move(starting);
        co_return;
    }
    ChatTranscribing &transcriber = *m_transcribe;
    // The object may be destroyed while the recorder is stopping. The guarded pointer turns null
    // in that case and is tested before any member is used again.
    const QPointer<ChatConversation> self(this);
    QCoro::Task<std::optional<QUrl>> stopping = voice->stop();
    const std::optional<QUrl> file = co_await std::move(stopping);
    if (!file)
        co_return; // too short: the recorder deleted it
    if (!self) {
        // Nobody is left to transcribe the recording, so its file is deleted here instead of in
        // transcribeRecording.
        QFile::remove(file->toLocalFile());
        co_return;
    }
    setIsTranscribing(true);
    QCoro::Task<> transcribing = transcribeRecording(*file, transcriber);
    co_await std::move(transcribing);
}

QCoro::Task<> ChatConversation::transcribeRecording(QUrl fileURL, ChatTranscribing &transcriber)
{
    const QPointer<ChatConversation> self(this);
    std::optional<QString> transcript;
    std::exception_ptr failure;
    try {
        QCoro::Task<QString> transcribing = transcriber.transcribe(fileURL);
        transcript = co_await std::move(transcribing);
    } catch (...) {
        failure = std::current_exception();
    }
    // Recordings never pile up: the file goes whatever the outcome.
    QFile::remove(fileURL.toLocalFile());
    if (failure)
        LexoLog::error(LexoLog::network(), u"Chat transcribe failed · %{public}s", { errorDescription(failure) });
    // Deleting the file and logging use no members, so they run even when the conversation is
    // gone; everything after this point needs it.
    if (!self)
        co_return;
    if (failure)
        appendFailure(LexoTexts::string(QStringLiteral("agent.transcribeFailed")), std::nullopt);
    else if (!transcript->isEmpty())
        setPendingTranscript(*transcript);
    setIsTranscribing(false);
}

void ChatConversation::setMessages(QList<ChatMessage> messages)
{
    // An unchanged list stops here, so callers may pass their copy back without checking whether
    // they altered anything.
    if (messages == m_messages)
        return;
    m_messages = std::move(messages);
    m_messageModel.setMessages(m_messages);
}

void ChatConversation::setIsSending(bool value)
{
    if (m_isSending == value)
        return;
    m_isSending = value;
    Q_EMIT isSendingChanged();
}

void ChatConversation::setIsTranscribing(bool value)
{
    if (m_isTranscribing == value)
        return;
    m_isTranscribing = value;
    Q_EMIT isTranscribingChanged();
}

void ChatConversation::setPendingTranscript(std::optional<QString> value)
{
    if (m_pendingTranscript == value)
        return;
    m_pendingTranscript = std::move(value);
    Q_EMIT pendingTranscriptChanged();
}

} // namespace lexo
