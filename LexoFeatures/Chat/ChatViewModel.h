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
class LibraryApiClienting;
class MobileCapturing;
class TranslationStreaming;
class UserDefaults;
class VoiceCapturing;

// The chat tutor's one model: the conversation (the user's questions, the tutor's streamed answers,
// working and failure rows), the server's conversation id, and voice input. Nothing of it is stored:
// it lives as long as the application.
//
// One reply runs at a time. Each send's task holds the intent slot's ticket and pumps the reply
// with its context: a stop, a new conversation or the model's end closes the connection at once,
// and only the task whose ticket is still current runs the end steps (finishing the answer,
// clearing `isSending`), so a stop followed by a send never ends the new reply early.
class ChatViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built once by the application")
    Q_PROPERTY(ChatMessageListModel *messages READ messageModel CONSTANT)
    Q_PROPERTY(bool isSending READ isSending NOTIFY isSendingChanged)
    Q_PROPERTY(bool isTranscribing READ isTranscribing NOTIFY isTranscribingChanged)
    // The last transcript waiting for the input field; empty when none. The screen takes it and
    // clears it with clearPendingTranscript().
    Q_PROPERTY(QString pendingTranscript READ pendingTranscriptText NOTIFY pendingTranscriptChanged)
    Q_PROPERTY(bool canUseVoice READ canUseVoice CONSTANT)
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)
    Q_PROPERTY(bool canLookUpWords READ canLookUpWords CONSTANT)
    Q_PROPERTY(bool canSaveCards READ canSaveCards CONSTANT)

public:
    // Every service but the chat stream may be absent (null), which switches off what needs it.
    ChatViewModel(ChatStreaming &service, TranslationStreaming *translation, MobileCapturing *mobileCapture,
        LibraryApiClienting *libraryApi, VoiceCapturing *voiceCapture, ChatTranscribing *transcribe,
        UserDefaults &defaults, QObject *parent = nullptr);
    ~ChatViewModel() override;

    [[nodiscard]] const QList<ChatMessage> &messages() const { return m_messages; }
    [[nodiscard]] ChatMessageListModel *messageModel() { return &m_messageModel; }
    [[nodiscard]] bool isSending() const { return m_isSending; }
    [[nodiscard]] const std::optional<QString> &conversationId() const { return m_conversationId; }
    [[nodiscard]] const std::optional<QUuid> &streamingMessageID() const { return m_streamingMessageID; }
    [[nodiscard]] const std::optional<QUuid> &workingMessageID() const { return m_workingMessageID; }
    [[nodiscard]] bool isTranscribing() const { return m_isTranscribing; }
    [[nodiscard]] const std::optional<QString> &pendingTranscript() const { return m_pendingTranscript; }
    [[nodiscard]] QString pendingTranscriptText() const { return m_pendingTranscript.value_or(QString()); }

    [[nodiscard]] bool canUseVoice() const { return m_voiceCapture && m_transcribe; }
    [[nodiscard]] bool isRecording() const;
    [[nodiscard]] bool canLookUpWords() const { return m_translation; }
    [[nodiscard]] bool canSaveCards() const { return m_mobileCapture; }

    // Sends the trimmed text as the next turn and streams the reply. False (nothing changes) for a
    // blank text or while a reply runs, so the screen keeps what was typed.
    Q_INVOKABLE bool send(const QString &text);
    // Stops the running reply: its connection closes, its answer so far stays, finished.
    Q_INVOKABLE void cancelStream();
    // Stops the reply and forgets the conversation: messages, word cards and the conversation id.
    Q_INVOKABLE void newConversation();
    // Streams a new reply to the question whose answer was cut off, in place of its retry row.
    Q_INVOKABLE void retryLastTurn();
    // Starts a recording, or stops the running one and has it transcribed into pendingTranscript.
    Q_INVOKABLE void toggleRecording();
    Q_INVOKABLE void clearPendingTranscript() { setPendingTranscript(std::nullopt); }

    // The task behind toggleRecording, for tests: it ends when the recording started, or when its
    // transcription ended.
    QCoro::Task<> runToggleRecording();

Q_SIGNALS:
    void isSendingChanged();
    void isTranscribingChanged();
    void pendingTranscriptChanged();
    void isRecordingChanged();

private:
    // A cancelled request is no failure to show or log.
    [[nodiscard]] static bool wasCancelled(const std::exception_ptr &failure);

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
    TranslationStreaming *m_translation;
    MobileCapturing *m_mobileCapture;
    LibraryApiClienting *m_libraryApi;
    VoiceCapturing *m_voiceCapture;
    ChatTranscribing *m_transcribe;
    UserDefaults &m_defaults;

    QList<ChatMessage> m_messages;
    ChatMessageListModel m_messageModel { this };
    bool m_isSending = false;
    std::optional<QString> m_conversationId;
    std::optional<QUuid> m_streamingMessageID;
    std::optional<QUuid> m_workingMessageID;
    bool m_isTranscribing = false;
    std::optional<QString> m_pendingTranscript;
    // The question of the last turn, for a retry.
    QString m_lastTurnText;
    IntentSlot m_intent { this };
};

} // namespace lexo
