#pragma once

#include "LexoCards/CardTagPreferences.h"
#include "LexoFeatures/Chat/ChatMessage.h"
#include "LexoFeatures/Chat/ChatMessageListModel.h"
#include "LexoFeatures/Chat/ChatWordCardListModel.h"
#include "LexoFeatures/Chat/OpenWordCard.h"
#include "LexoServices/account/SignOutResetting.h"
#include "LexoServices/capture/MobileCaptureItem.h"
#include "LexoServices/streams/IntentSlot.h"
#include "domain/library/LibraryGroupResponse.h"

#include "domain/chat/ChatStreamEvent.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <optional>

namespace lexo {

class ChatStreaming;
class ChatTranscribing;
class Clock;
class CrashReporter;
class LibraryApiClienting;
class MobileCapturing;
class TranslationStreaming;
class UserDefaults;
class VoiceCapturing;

// The chat tutor's one model: the conversation (the user's questions, the tutor's streamed answers,
// working and failure rows), the server's conversation id, voice input, and the word cards opened
// from answers (looked up, kept in a history, saved into a library group and taken out again).
// Nothing of it is stored but the last group saved to: it lives as long as the application. All of
// it is the signed-in account's: a sign-out forgets it, and what was still on its way for that
// account lands nowhere.
//
// One reply runs at a time. Each send's task holds the intent slot's ticket and pumps the reply
// with its context: a stop, a new conversation or the model's end closes the connection at once,
// and only the task whose ticket is still current runs the end steps (finishing the answer,
// clearing `isSending`), so a stop followed by a send never ends the new reply early.
class ChatViewModel : public QObject, public SignOutResetting {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built once by the application")
    Q_PROPERTY(lexo::ChatMessageListModel *messages READ messageModel CONSTANT)
    Q_PROPERTY(bool isSending READ isSending NOTIFY isSendingChanged)
    Q_PROPERTY(bool isTranscribing READ isTranscribing NOTIFY isTranscribingChanged)
    // The last transcript waiting for the input field; empty when none. The screen takes it and
    // clears it with clearPendingTranscript().
    Q_PROPERTY(QString pendingTranscript READ pendingTranscriptText NOTIFY pendingTranscriptChanged)
    Q_PROPERTY(bool canUseVoice READ canUseVoice CONSTANT)
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)
    Q_PROPERTY(bool canLookUpWords READ canLookUpWords CONSTANT)
    Q_PROPERTY(bool canSaveCards READ canSaveCards CONSTANT)
    // The opened word cards, oldest first, as plain objects: word, state (a
    // ChatWordCardListModel::State), result (the translation's JSON object, or null), saveState (a
    // ChatWordCardListModel::SaveState), groupName, groupID and unitID (or null).
    Q_PROPERTY(QVariantList wordHistory READ wordHistoryValues NOTIFY wordHistoryChanged)
    // The same cards as a list model keyed by word, for the card strip.
    Q_PROPERTY(lexo::ChatWordCardListModel *wordCards READ wordCardModel CONSTANT)
    // The index of the card on screen in wordHistory; -1 when none is shown.
    Q_PROPERTY(int wordIndex READ wordIndexValue NOTIFY wordIndexChanged)
    Q_PROPERTY(QVariant currentCard READ currentCardValue NOTIFY currentCardChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY currentCardChanged)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY currentCardChanged)
    // The user's library groups as {id, name}, for the card's group picker.
    Q_PROPERTY(QVariantList groups READ groupValues NOTIFY groupsChanged)
    // The stored card-tag preferences the card strip's chips follow.
    Q_PROPERTY(lexo::CardTagPreferences *cardTags READ cardTags CONSTANT)

public:
    // The one trailing control of the question capsule, as the screen reads it by name
    // (`ChatViewModel.TrailingControl.send`).
    enum class TrailingControl { send, stop, mic, none };
    Q_ENUM(TrailingControl)

    // Every service but the chat stream may be absent (null), which switches off what needs it.
    ChatViewModel(ChatStreaming &service, TranslationStreaming *translation, MobileCapturing *mobileCapture,
        LibraryApiClienting *libraryApi, VoiceCapturing *voiceCapture, ChatTranscribing *transcribe,
        UserDefaults &defaults, CrashReporter &crashReporter, Clock &clock, QObject *parent = nullptr);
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

    [[nodiscard]] const QList<OpenWordCard> &wordHistory() const { return m_wordHistory; }
    [[nodiscard]] ChatWordCardListModel *wordCardModel() { return &m_wordCardModel; }
    [[nodiscard]] std::optional<int> wordIndex() const { return m_wordIndex; }
    [[nodiscard]] int wordIndexValue() const { return m_wordIndex.value_or(-1); }
    [[nodiscard]] std::optional<OpenWordCard> currentCard() const;
    [[nodiscard]] const QList<LibraryGroupResponse> &groups() const { return m_groups; }
    [[nodiscard]] QVariantList wordHistoryValues() const;
    [[nodiscard]] QVariant currentCardValue() const;
    [[nodiscard]] QVariantList groupValues() const;
    [[nodiscard]] CardTagPreferences *cardTags() const { return m_cardTags; }
    [[nodiscard]] bool canGoBack() const;
    [[nodiscard]] bool canGoForward() const;
    // The upload item of a card's result: the "en-US" pronunciation when the map has one.
    [[nodiscard]] static MobileCaptureItem captureItem(const TranslateResult &result, const QDateTime &createdAt);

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

    // Shows the card of a word from an answer, looking the word up when it is new; the word of the
    // card on screen closes the strip. A card whose lookup a newer word cancelled looks its word up
    // again when it is shown again.
    Q_INVOKABLE void openWord(const QString &word);
    // Looks the card on screen up again, as a new card at the end of the history.
    Q_INVOKABLE void retryLookup();
    Q_INVOKABLE void closeCard();
    Q_INVOKABLE void selectCard(int index);
    Q_INVOKABLE void goBack();
    Q_INVOKABLE void goForward();
    // Saves the card on screen into the group used last; without one, the card fails and
    // groupChoiceNeeded() asks for a group.
    Q_INVOKABLE void saveCard();
    Q_INVOKABLE void saveCardTo(const QString &groupID);
    // Takes a card saved from here out of its group again.
    Q_INVOKABLE void unsaveCard();
    // Fetches the groups once, for the group picker.
    Q_INVOKABLE void loadGroups();
    // Forgets the account's conversation, word cards and groups; replies, lookups, saves, removals
    // and group loads still running for it change nothing once they end.
    QCoro::Task<> resetForSignOut() override;

    // What the loaded card of `word` draws (ChatCardFace), its tag chips after the preferences
    // `prefs` (the strip passes `cardTags.value`); an empty map when the word has no loaded card.
    Q_INVOKABLE QVariantMap cardFace(const QString &word, const lexo::CardTagPrefsItem &prefs) const;

    // The task behind toggleRecording, for tests: it ends when the recording started, or when its
    // transcription ended.
    QCoro::Task<> runToggleRecording();
    // None: the group used last.
    QCoro::Task<> runSaveCard(std::optional<QString> groupID);
    QCoro::Task<> runUnsaveCard();
    QCoro::Task<> runLoadGroups();

Q_SIGNALS:
    void isSendingChanged();
    void isTranscribingChanged();
    void pendingTranscriptChanged();
    void isRecordingChanged();
    void wordHistoryChanged();
    void wordIndexChanged();
    void currentCardChanged();
    void groupsChanged();
    // A save found no group to go to: the card should offer the groups.
    void groupChoiceNeeded();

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

    void showCard(int index);
    void startLookup(const QString &word);
    QCoro::Task<> runLookup(QString word, TranslationStreaming &translation, IntentSlot::Ticket ticket);
    // Changes the first card of `word`, if there still is one, and notifies.
    void updateCard(const QString &word, const std::function<void(OpenWordCard &)> &change);
    void setWordHistory(QList<OpenWordCard> history, bool notifyAlways = false);
    void setWordIndex(std::optional<int> index);
    void setGroups(QList<LibraryGroupResponse> groups);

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
    CardTagPreferences *m_cardTags;
    CrashReporter &m_crashReporter;
    Clock &m_clock;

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

    QList<OpenWordCard> m_wordHistory;
    ChatWordCardListModel m_wordCardModel { this };
    std::optional<int> m_wordIndex;
    QList<LibraryGroupResponse> m_groups;
    // Counts sign-outs: work started for an earlier account finds another number when it ends.
    quint64 m_accountGeneration = 0;
    // The word of the running lookup; none when none runs.
    std::optional<QString> m_lookupWord;
    IntentSlot m_lookupIntent { this };
};

} // namespace lexo
