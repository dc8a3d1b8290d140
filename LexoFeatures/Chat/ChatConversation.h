#pragma once

#include "LexoFeatures/Chat/ChatMessage.h"
#include "LexoFeatures/Chat/ChatMessageListModel.h"
#include "LexoServices/streams/IntentSlot.h"

#include "domain/chat/ChatStreamEvent.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <optional>

namespace lexo {

class ChatStreaming;
class ChatTranscribing;
class SessionOnDemand;
class VoiceCapturing;

// The chat tutor's conversation, a part of the chat view model: the user's questions, the tutor's
// streamed answers, working and failure rows, the server's conversation id and voice input. Nothing
// of it is stored.
//
// One reply runs at a time. Each send's task holds the intent slot's ticket and pumps the reply
// with its context: a stop, a new conversation or the part's end closes the connection at once,
// and only the task whose ticket is still current runs the end steps (finishing the answer,
// clearing `isSending`), so a stop followed by a send never ends the new reply early.
//
// A send or a retry is a user's action: without a session it asks for one at once, as every user's
// action does, and its request waits for that attempt instead of for the next automatic one.
class ChatConversation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of the chat view model")
    Q_PROPERTY(lexo::ChatMessageListModel *messages READ messageModel CONSTANT)
    Q_PROPERTY(bool isSending READ isSending NOTIFY isSendingChanged)
    Q_PROPERTY(bool isTranscribing READ isTranscribing NOTIFY isTranscribingChanged)
    // The last transcript waiting for the input field; empty when none. The screen takes it and
    // clears it with clearPendingTranscript().
    Q_PROPERTY(QString pendingTranscript READ pendingTranscript NOTIFY pendingTranscriptChanged)
    Q_PROPERTY(bool canUseVoice READ canUseVoice CONSTANT)
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)

public:
    // The recorder and the transcriber may be absent (null), which switches voice input off.
    ChatConversation(ChatStreaming &service, SessionOnDemand &session, VoiceCapturing *voiceCapture,
        ChatTranscribing *transcribe, QObject *parent = nullptr);
    ~ChatConversation() override;

    [[nodiscard]] ChatMessageListModel *messageModel() { return &m_messageModel; }
    [[nodiscard]] bool isSending() const { return m_isSending; }
    // Visible nowhere but in the next turn's request.
    [[nodiscard]] const std::optional<QString> &conversationId() const { return m_conversationId; }
    [[nodiscard]] bool isTranscribing() const { return m_isTranscribing; }
    [[nodiscard]] QString pendingTranscript() const { return m_pendingTranscript.value_or(QString()); }
    [[nodiscard]] bool canUseVoice() const { return m_voiceCapture && m_transcribe; }
    [[nodiscard]] bool isRecording() const;

    // Sends the trimmed text as the next turn and streams the reply. False (nothing changes) for a
    // blank text or while a reply runs, so the screen keeps what was typed.
    Q_INVOKABLE bool send(const QString &text);
    // Stops the running reply: its connection closes, its answer so far stays, finished.
    Q_INVOKABLE void cancelStream();
    // Streams a new reply to the question whose answer was cut off, in place of its retry row.
    Q_INVOKABLE void retryLastTurn();
    // Starts a recording, or stops the running one and has it transcribed into pendingTranscript.
    Q_INVOKABLE void toggleRecording();
    Q_INVOKABLE void clearPendingTranscript() { setPendingTranscript(std::nullopt); }

    // Stops the reply and forgets the messages and the conversation id.
    void newConversation();
    // A new conversation that no retry can reach back from.
    void resetForSignOut();

    // The task behind toggleRecording, for tests: it ends when the recording started, or when its
    // transcription ended.
    QCoro::Task<> runToggleRecording();

Q_SIGNALS:
    void isSendingChanged();
    void isTranscribingChanged();
    void pendingTranscriptChanged();
    void isRecordingChanged();

private:
    void startTurn(const QString &text);
    QCoro::Task<> runTurn(std::optional<QString> conversationId, QString text, IntentSlot::Ticket ticket);
    QCoro::Task<> transcribeRecording(QUrl fileURL, ChatTranscribing &transcriber);

    void handleStreamEvent(const ChatStreamEvent &event);
    void appendDelta(const QString &delta);
    void finishStreaming();
    void removeWorkingMessage();
    void appendFailure(const QString &message, const std::optional<QString> &code, bool retryable = false);
    // The offer to retry goes with a newer turn.
    void dropRetryOffer();

    void setMessages(QList<ChatMessage> messages);
    void setIsSending(bool value);
    void setIsTranscribing(bool value);
    void setPendingTranscript(std::optional<QString> value);

    ChatStreaming &m_service;
    SessionOnDemand &m_session;
    VoiceCapturing *m_voiceCapture;
    ChatTranscribing *m_transcribe;

    QList<ChatMessage> m_messages;
    ChatMessageListModel m_messageModel { this };
    bool m_isSending = false;
    std::optional<QString> m_conversationId;
    // The answer that takes the text deltas, and the working row on screen.
    std::optional<QUuid> m_streamingMessageID;
    std::optional<QUuid> m_workingMessageID;
    bool m_isTranscribing = false;
    std::optional<QString> m_pendingTranscript;
    // The question of the last turn, for a retry.
    QString m_lastTurnText;
    IntentSlot m_intent { this };
};

} // namespace lexo
