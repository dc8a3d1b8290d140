#pragma once

#include "LexoCards/AudioAccentSetting.h"
#include "LexoCards/PlaybackUtterance.h"
#include "LexoDesignSystem/tokens/RootOwnedSingleton.h"
#include "LexoFeatures/Chat/ChatConversation.h"
#include "LexoFeatures/Chat/ChatWordCards.h"
#include "LexoServices/chat/ChatStreaming.h"
#include "LexoServices/chat/ChatTranscribing.h"

#include "LexoFeatures/Capture/CaptureFakes.h"
#include "support/FakeEventStream.h"
#include "support/fakes/FakeAudioPlayback.h"
#include "support/fakes/FakeSessionGate.h"

#include "domain/capture/TranslateResult.h"
#include "domain/errors/LexoError.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>

namespace lexo::test {

// The quick translation a word card's lookup ends with.
inline TranslateResult chatCardResult(const QString &word)
{
    TranslateResult result;
    result.content = word;
    result.word = word;
    result.translation = QStringLiteral("译");
    result.partOfSpeech = QStringLiteral("n.");
    return result;
}

// The transcript waiting for the input field; the screen reads an empty one as none.
inline std::optional<QString> pendingTranscriptOf(const ChatConversation &conversation)
{
    const QString text = conversation.pendingTranscript();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// The words of the opened cards, oldest first.
inline QStringList cardWords(ChatWordCards &cards)
{
    QStringList out;
    for (const OpenWordCard &card : cards.cardModel()->cards())
        out.append(card.word);
    return out;
}

// The first opened card of `word`.
inline const OpenWordCard &openedCard(ChatWordCards &cards, const QString &word)
{
    for (const OpenWordCard &open : cards.cardModel()->cards()) {
        if (open.word == word)
            return open;
    }
    throw std::logic_error("no such card");
}

// The chat stream as a test drives it: every turn is recorded with a fake reply the test pushes
// events into; `openFailure` makes the next turn fail before its reply exists.
class FakeChatStream final : public ChatStreaming {
public:
    struct Turn {
        std::optional<QString> conversationId;
        QString message;
        FakeEventStream<ChatStreamEvent> reply;
    };

    QList<Turn> turns;
    std::unique_ptr<LexoError> openFailure;

    QCoro::Task<ChatEventStream> stream(std::optional<QString> conversationId, QString message) override
    {
        if (openFailure) {
            const std::unique_ptr<LexoError> failure = std::move(openFailure);
            failure->raise();
        }
        turns.append(Turn { std::move(conversationId), std::move(message), {} });
        ChatEventStream reply = turns.constLast().reply.stream();
        co_return reply;
    }

    [[nodiscard]] FakeEventStream<ChatStreamEvent> &reply() { return turns.last().reply; }
};

// A transcriber answering with a scripted text or failure, recording the files it was given and
// whether each still existed then; while `hold`, each answer waits for `held` to be released.
class FakeChatTranscriber final : public ChatTranscribing {
public:
    QString text;
    std::unique_ptr<LexoError> failure;
    QList<QUrl> files;
    bool hold = false;
    HeldCall<bool> held;

    QCoro::Task<QString> transcribe(QUrl fileURL) override
    {
        files.append(fileURL);
        if (hold) {
            QCoro::Task<bool> waiting = held.wait();
            (void)co_await std::move(waiting);
        }
        if (failure)
            failure->raise();
        const QString transcript = text;
        co_return transcript;
    }
};

// The pronunciation player and accent setting that the word cards' labels reach as singletons,
// installed for the life of a screen test (built before its QML loader).
class ChatCardPlayback {
public:
    explicit ChatCardPlayback(UserDefaults &defaults)
        : accent(defaults)
    {
    }
    ChatCardPlayback(const ChatCardPlayback &) = delete;
    ChatCardPlayback &operator=(const ChatCardPlayback &) = delete;

    FakeAudioPlayback player;
    PlaybackUtterance utterance { player };
    SingletonInstallation<PlaybackUtterance> utteranceInstalled { utterance };
    AudioAccentSetting accent;
    SingletonInstallation<AudioAccentSetting> accentInstalled { accent };
};

} // namespace lexo::test
