#pragma once

#include "LexoCards/AudioAccentSetting.h"
#include "LexoCards/PlaybackUtterance.h"
#include "LexoDesignSystem/tokens/RootOwnedSingleton.h"
#include "LexoServices/chat/ChatStreaming.h"
#include "LexoServices/chat/ChatTranscribing.h"

#include "LexoFeatures/Capture/CaptureFakes.h"
#include "support/FakeEventStream.h"
#include "support/fakes/FakeAudioPlayback.h"

#include "domain/errors/LexoError.h"

#include <QList>

#include <memory>

namespace lexo::test {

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
