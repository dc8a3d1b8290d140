#pragma once

#include "LexoServices/audio/PracticeAudioQueueService.h"
#include "LexoServices/audio/RemoteTTSError.h"

#include "support/Await.h"
#include "support/ManualClock.h"
#include "support/Settle.h"
#include "support/fakes/FakeAudioQueuePlayer.h"

#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace lexo::test {

// Speech files by text and voice: answered at once, or held (`hold`) until the test releases or fails
// the request. Texts in `failing` fail at once. Evictions are recorded as "text|voice".
class QueueSpeech {
public:
    struct Request {
        QString text;
        QString voice;
        std::shared_ptr<AsyncQueue<std::optional<QUrl>>> reply;
    };

    bool hold = false;
    QSet<QString> failing;
    QList<Request> requests;
    QStringList evicted;

    [[nodiscard]] static QUrl fileFor(const QString &text, const QString &voice)
    {
        return QUrl::fromLocalFile(QStringLiteral("/tts/") + voice + QLatin1Char('/') + text + QStringLiteral(".mp3"));
    }

    QCoro::Task<QUrl> fetch(QString text, QString voice)
    {
        const auto reply = AsyncQueue<std::optional<QUrl>>::create();
        requests.append(Request { text, voice, reply });
        if (!hold)
            reply->push(failing.contains(text) ? std::nullopt : std::optional<QUrl>(fileFor(text, voice)));
        QCoro::Task<std::optional<std::optional<QUrl>>> reading = AsyncQueue<std::optional<QUrl>>::next(reply);
        const std::optional<std::optional<QUrl>> answer = co_await std::move(reading);
        if (!answer || !*answer)
            throw RemoteTTSError::emptyAudio();
        const QUrl file = **answer;
        co_return file;
    }

    // Answers the newest request (or the one at `index`) and runs what follows.
    void release(qsizetype index = -1)
    {
        const Request &request = requests.at(index < 0 ? requests.size() - 1 : index);
        request.reply->push(fileFor(request.text, request.voice));
        settle();
    }
    void fail(qsizetype index = -1)
    {
        requests.at(index < 0 ? requests.size() - 1 : index).reply->push(std::nullopt);
        settle();
    }
    [[nodiscard]] QStringList texts() const
    {
        QStringList out;
        for (const Request &request : requests)
            out.append(request.text);
        return out;
    }
};

// The queue over the fake player, the fake speech files and a clock moved by hand.
struct PracticeQueueRig {
    struct Step {
        QString trackId;
        qint64 pauseMs = -1;
        friend bool operator==(const Step &, const Step &) = default;
        friend void PrintTo(const Step &step, std::ostream *out)
        {
            *out << step.trackId.toStdString() << " after " << step.pauseMs << " ms";
        }
    };

    ManualClock clock;
    FakeAudioQueuePlayer player { &clock };
    QueueSpeech speech;
    QString englishVoice = QStringLiteral("en-US-Neural2-C");
    QString chineseVoice = QStringLiteral("cmn-CN-Wavenet-A");
    QStringList announced;
    // Hears each announced word too, where a test wires the queue as the application does.
    std::function<void(const QString &)> alsoAnnounce;
    PracticeAudioQueueService queue { player,
        [this](QString text, QString voice) { return speech.fetch(std::move(text), std::move(voice)); },
        [this](const QString &text, const QString &voice) { speech.evicted.append(text + QLatin1Char('|') + voice); },
        [this] { return englishVoice; }, [this] { return chineseVoice; }, clock,
        [this](const QString &unitId) {
            announced.append(unitId);
            if (alsoAnnounce)
                alsoAnnounce(unitId);
        } };

    ~PracticeQueueRig()
    {
        queue.stop();
        settle();
    }

    // Words w1 … wn, "word i" in English and "词i" in Chinese (empty without Chinese).
    [[nodiscard]] static QList<PracticeAudioUnit> words(int count, bool chinese = true)
    {
        QList<PracticeAudioUnit> out;
        for (int i = 1; i <= count; ++i)
            out.append({ QStringLiteral("w%1").arg(i), QStringLiteral("word %1").arg(i),
                chinese ? QStringLiteral("词%1").arg(i) : QString() });
        return out;
    }
    [[nodiscard]] static PracticeConfig config(
        qint64 repeats, bool chinese, double gap, QueueLoopMode loop = QueueLoopMode::queue)
    {
        PracticeConfig c;
        c.repeatPerWord = repeats;
        c.includeZhAudio = chinese;
        c.repeatGapSeconds = gap;
        c.queueLoop = loop;
        return c;
    }

    void load(QList<PracticeAudioUnit> units, PracticeConfig config = {}, std::optional<QString> resume = std::nullopt,
        bool autoplay = false)
    {
        await(queue.load(std::move(units), config, std::move(resume), autoplay));
    }

    // Ends the item that sounds and moves the clock on until another item starts: that item and the
    // pause before it (an empty step when nothing starts).
    Step endAndNext()
    {
        const std::chrono::milliseconds endedAt = clock.now();
        const qsizetype before = player.starts.size();
        player.end();
        settle();
        for (int i = 0; i < 10 && player.starts.size() == before; ++i) {
            if (!clock.advanceToNextSleeper())
                break;
        }
        if (player.starts.size() == before)
            return {};
        return { player.starts.last().trackId, (player.starts.last().at - endedAt).count() };
    }

    // Plays `count` more track ends.
    QList<Step> playOn(int count)
    {
        QList<Step> steps;
        for (int i = 0; i < count; ++i)
            steps.append(endAndNext());
        return steps;
    }

    void updateAndSettle(const PracticeConfig &config)
    {
        queue.updateConfig(config);
        settle();
    }

    // Every enqueue follows a removeAll: the player never holds more than one item.
    void expectOneItemAtATime() const
    {
        for (qsizetype i = 0; i < player.calls.size(); ++i) {
            if (player.calls[i].startsWith(QStringLiteral("enqueue"))) {
                EXPECT_TRUE(i > 0 && player.calls[i - 1] == QStringLiteral("removeAll")) << i;
            }
        }
    }
};

} // namespace lexo::test
