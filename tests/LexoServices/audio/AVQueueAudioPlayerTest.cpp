/*
 * Drives an AVQueueAudioPlayer over a fake media player and checks what it reports. The tests
 * enqueue files with ids, emit the media's signals by hand, and read the ids back from the
 * player's end, fail and output-lost streams. Those streams are filled through the event loop, so
 * a test settles or waits before it looks at them.
 */
#include "LexoServices/audio/AVQueueAudioPlayer.h"

#include "support/Await.h"
#include "support/Settle.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

// A media player that only records and reports what the test tells it to.
class FakeMediaPlayer : public MediaPlaying {
public:
    // Loading a file also stops playback, so a test sees playing as true only after a later play
    // or setRate. The list keeps each load, which shows whether a queued item was loaded too
    // early.
    void setSource(const QUrl &file) override
    {
        current = file;
        sources.append(file);
        playing = false;
    }
    [[nodiscard]] QUrl source() const override { return current; }
    void play() override { setRate(1.0f); }
    void pause() override { playing = false; }
    // A paused player reports 0 while speed keeps the last value set.
    [[nodiscard]] float rate() const override { return playing ? speed : 0.0f; }
    void setRate(float value) override
    {
        speed = value;
        playing = value > 0.0f;
    }
    [[nodiscard]] TimeControlStatus timeControlStatus() const override { return status; }
    [[nodiscard]] bool isOutputUnavailable() const override { return noOutput; }

    QUrl current;
    QList<QUrl> sources;
    bool playing = false;
    float speed = 1.0f;
    TimeControlStatus status = TimeControlStatus::paused;
    bool noOutput = false;
};

struct Rig {
    Rig()
    {
        auto fake = std::make_unique<FakeMediaPlayer>();
        // The raw pointer is taken before the move, because the player owns the fake from then on.
        // It stays valid only as long as the player does.
        media = fake.get();
        player = std::make_unique<AVQueueAudioPlayer>(std::move(fake));
    }
    FakeMediaPlayer *media = nullptr;
    std::unique_ptr<AVQueueAudioPlayer> player;
};

// Everything the stream holds right now, without waiting for more. (A reader coroutine left waiting
// here would outlive this call: a dropped QCoro task keeps its frame.)
QStringList drain(const std::shared_ptr<AsyncQueue<QString>> &queue)
{
    // Lets pending deliveries land first; take then empties the queue without suspending and ends
    // the loop when nothing is left.
    test::settle();
    QStringList out;
    while (std::optional<QString> value = queue->take())
        out.append(*value);
    return out;
}

QUrl file(const char *name)
{
    return QUrl::fromLocalFile(QStringLiteral("/cache/tts/") + QLatin1String(name));
}

TEST(AVQueueAudioPlayer, StreamsCarryTheIdsInOrder)
{
    Rig rig;
    EXPECT_EQ(rig.player->endEvents(), rig.player->endEvents()); // the same stream on every call

    rig.player->enqueue(file("a.mp3"), QStringLiteral("u1-en-0"));
    Q_EMIT rig.media->endOfMedia();
    rig.player->removeAll();
    // The same file under a new id: the streams must carry the id given to enqueue, not something
    // derived from the file.
    rig.player->enqueue(file("a.mp3"), QStringLiteral("u1-en-1"));
    Q_EMIT rig.media->endOfMedia();
    rig.player->removeAll();
    rig.player->enqueue(file("bad.mp3"), QStringLiteral("u2-zh-0"));
    Q_EMIT rig.media->loadFailed();
    Q_EMIT rig.media->loadFailed(); // a second transition to failed reports again
    Q_EMIT rig.media->outputLost();
    rig.player->removeAll();
    // After removeAll no item is loaded, so these three signals have no id to report and must add
    // nothing to the streams.
    Q_EMIT rig.media->endOfMedia();
    Q_EMIT rig.media->loadFailed();
    Q_EMIT rig.media->outputLost();

    EXPECT_EQ(drain(rig.player->endEvents()), (QStringList { QStringLiteral("u1-en-0"), QStringLiteral("u1-en-1") }));
    EXPECT_EQ(drain(rig.player->failEvents()), (QStringList { QStringLiteral("u2-zh-0"), QStringLiteral("u2-zh-0") }));
    EXPECT_EQ(drain(rig.player->outputLostEvents()), QStringList { QStringLiteral("u2-zh-0") });
}

TEST(AVQueueAudioPlayer, KeepsLaterItemsQueuedBehindTheLoadedOne)
{
    Rig rig;
    rig.player->enqueue(file("a.mp3"), QStringLiteral("a"));
    rig.player->enqueue(file("b.mp3"), QStringLiteral("b"));
    // Only the first file reaches the media; the second waits in the queue.
    EXPECT_EQ(rig.media->sources, QList<QUrl> { file("a.mp3") });
    Q_EMIT rig.media->endOfMedia();
    EXPECT_EQ(rig.media->current, file("a.mp3")); // paused on the ended item, nothing advanced
    rig.player->removeAll();
    EXPECT_TRUE(rig.media->current.isEmpty());
    // removeAll dropped the waiting item as well, so it has to be enqueued again. It therefore
    // appears once in the end events below.
    rig.player->enqueue(file("b.mp3"), QStringLiteral("b"));
    Q_EMIT rig.media->endOfMedia();
    EXPECT_EQ(drain(rig.player->endEvents()), (QStringList { QStringLiteral("a"), QStringLiteral("b") }));
}

TEST(AVQueueAudioPlayer, PassesRateAndStatusThrough)
{
    Rig rig;
    rig.media->status = TimeControlStatus::waitingToPlayAtSpecifiedRate;
    EXPECT_EQ(rig.player->timeControlStatus(), TimeControlStatus::waitingToPlayAtSpecifiedRate);
    EXPECT_FALSE(rig.player->isOutputUnavailable());
    rig.media->noOutput = true;
    EXPECT_TRUE(rig.player->isOutputUnavailable());
    rig.player->play();
    EXPECT_FLOAT_EQ(rig.player->rate(), 1.0f);
    rig.player->setRate(0.75f);
    EXPECT_FLOAT_EQ(rig.media->speed, 0.75f);
    rig.player->pause();
    EXPECT_FLOAT_EQ(rig.player->rate(), 0.0f);
}

TEST(AVQueueAudioPlayer, AReaderEndsWhenThePlayerGoesAway)
{
    auto rig = std::make_unique<Rig>();
    QStringList got;
    bool ended = false;
    // The queue is passed by value, so the coroutine's frame keeps it alive after the player is
    // gone. The captures live in the lambda object, which must outlast the coroutine.
    auto reader = [&](std::shared_ptr<AsyncQueue<QString>> queue) -> QCoro::Task<void> {
        for (;;) {
            QCoro::Task<std::optional<QString>> reading = AsyncQueue<QString>::next(queue);
            const std::optional<QString> id = co_await std::move(reading);
            // An empty optional means the stream is over, as opposed to a wait for the next id.
            if (!id)
                break;
            got.append(*id);
        }
        ended = true;
    };
    auto task = reader(rig->player->endEvents());
    rig->player->enqueue(file("a.mp3"), QStringLiteral("a"));
    Q_EMIT rig->media->endOfMedia();
    EXPECT_TRUE(got.isEmpty()); // delivered from the event loop, not inside the report
    ASSERT_TRUE(test::waitFor([&] { return got.size() == 1; }));
    // Destroying the player must end the stream, or the reader would stay suspended and the wait
    // below would time out.
    rig.reset();
    ASSERT_TRUE(test::waitFor([&] { return ended; }));
    EXPECT_EQ(got, QStringList { QStringLiteral("a") });
}

} // namespace
} // namespace lexo
