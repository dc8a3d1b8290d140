#pragma once

#include "LexoFeatures/Chat/ChatConversation.h"
#include "LexoFeatures/Chat/ChatWordCards.h"
#include "LexoServices/account/SignOutResetting.h"

#include <QCoro/QCoroTask>

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace lexo {

class ChatStreaming;
class ChatTranscribing;
class Clock;
class CrashReporter;
class LibraryGroupsProviding;
class LibraryReading;
class SessionOnDemand;
class TranslationStreaming;
class UserDefaults;
class VoiceCapturing;

// The chat tutor's one model, in two parts: the `conversation` (questions, streamed answers, voice
// input) and the `wordCards` opened from the answers' words. It lives as long as the application;
// all of it is the signed-in account's, so a sign-out resets both parts.
class ChatViewModel : public QObject, public SignOutResetting {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built once by the application")
    Q_PROPERTY(lexo::ChatConversation *conversation READ conversation CONSTANT)
    Q_PROPERTY(lexo::ChatWordCards *wordCards READ wordCards CONSTANT)

public:
    // The one trailing control of the question capsule, as the screen reads it by name
    // (`ChatViewModel.TrailingControl.send`).
    enum class TrailingControl { send, stop, mic, none };
    Q_ENUM(TrailingControl)

    // Every service but the chat stream may be absent (null), which switches off what needs it; the
    // word cards change the library through the library model.
    ChatViewModel(ChatStreaming &service, SessionOnDemand &session, TranslationStreaming *translation,
        LibraryGroupsProviding *library, LibraryReading *libraryApi, VoiceCapturing *voiceCapture,
        ChatTranscribing *transcribe, UserDefaults &defaults, CrashReporter &crashReporter, Clock &clock,
        QObject *parent = nullptr);
    ~ChatViewModel() override;

    [[nodiscard]] ChatConversation *conversation() { return &m_conversation; }
    [[nodiscard]] ChatWordCards *wordCards() { return &m_wordCards; }

    // Stops the reply and forgets the conversation: messages, word cards and the conversation id.
    Q_INVOKABLE void newConversation();
    // Forgets the account's conversation, word cards and groups; replies, lookups, saves, removals
    // and group loads still running for it change nothing once they end.
    QCoro::Task<> resetForSignOut() override;

private:
    ChatConversation m_conversation;
    ChatWordCards m_wordCards;
};

} // namespace lexo
