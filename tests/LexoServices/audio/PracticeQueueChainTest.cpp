// The listening queue over the application's player chain: MP3 decoding and stretching for real, a
// sound output without a device.
#include "LexoServices/audio/PlayerChainRig.h"
#include "LexoServices/audio/PracticeAudioQueueService.h"

#include "support/Await.h"
#include "support/ManualClock.h"
#include "support/Settle.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

QCoro::Task<QUrl> practiceChainFile(QUrl file)
{
    co_return file;
}

TEST(PracticeQueueChain, PlaysTrackAfterTrackAndSkipsAFileThatCannotPlay)
{
    test::PlayerChainRig chain;
    const QUrl good = chain.good;
    const QUrl bad = chain.bad;
    test::FakePcmOutput *device = chain.device;
    AVQueueAudioPlayer &player = *chain.player;
    test::ManualClock clock;
    QStringList evicted;
    PracticeAudioQueueService queue(
        player, [&](QString text, QString) { return practiceChainFile(text == QStringLiteral("broken") ? bad : good); },
        [&](const QString &text, const QString &voice) { evicted.append(text + QLatin1Char('|') + voice); },
        [] { return QStringLiteral("en-US-Neural2-C"); }, [] { return QStringLiteral("cmn-CN-Wavenet-A"); }, clock,
        [](const QString &) {});

    PracticeConfig config;
    config.repeatPerWord = 2;
    config.includeZhAudio = false;
    config.speed = 0.75;
    const QList<PracticeAudioUnit> units { { QStringLiteral("w1"), QStringLiteral("hello"), QString() },
        { QStringLiteral("w2"), QStringLiteral("broken"), QString() },
        { QStringLiteral("w3"), QStringLiteral("again"), QString() } };
    test::await(queue.load(units, config, std::nullopt, true));
    ASSERT_TRUE(device->playing);
    EXPECT_FLOAT_EQ(player.rate(), 0.75f);
    const int firstLoads = device->loads;

    device->finish(); // w1-en-0 → w1-en-1
    test::settle();
    EXPECT_EQ(queue.cursor(), 1);
    EXPECT_TRUE(device->playing);
    EXPECT_GT(device->loads, firstLoads);

    device->finish(); // w1-en-1 → w2-en-0, which cannot be decoded: skipped to w3
    test::settle();
    EXPECT_EQ(evicted, QStringList { "broken|en-US-Neural2-C" });
    EXPECT_EQ(queue.currentUnitId(), QStringLiteral("w3"));
    EXPECT_TRUE(queue.isPlaying());
    EXPECT_TRUE(device->playing);
    EXPECT_EQ(player.timeControlStatus(), TimeControlStatus::playing);

    // Without a device the file is kept and playback pauses.
    device->failStart = true;
    bool unavailable = false;
    QObject::connect(&queue, &PracticeAudioQueueService::outputUnavailable, [&] { unavailable = true; });
    device->finish(); // w3-en-0 → w3-en-1, which cannot start
    test::settle();
    EXPECT_TRUE(unavailable);
    EXPECT_FALSE(queue.isPlaying());
    EXPECT_EQ(evicted.size(), 1);
    queue.stop();
    test::settle();
}

// The listening queue over the chain, for one word with two English plays and nothing between them.
struct PracticeChainQueueRig {
    explicit PracticeChainQueueRig(double speed)
    {
        config.repeatPerWord = 2;
        config.includeZhAudio = false;
        config.speed = speed;
    }

    test::PlayerChainRig chain;
    test::ManualClock clock;
    QStringList evicted;
    PracticeConfig config;
    PracticeAudioQueueService queue { *chain.player, [this](QString, QString) { return practiceChainFile(chain.good); },
        [this](const QString &text, const QString &) { evicted.append(text); },
        [] { return QStringLiteral("en-US-Neural2-C"); }, [] { return QStringLiteral("cmn-CN-Wavenet-A"); }, clock,
        [](const QString &) {} };
    const QList<PracticeAudioUnit> units { { QStringLiteral("w1"), QStringLiteral("hello"), QString() } };
};

// Each track starts the output once, at the drill's speed, and so does play after a pause: a play at
// rate 1 followed by the drill's rate once started every track twice.
TEST(PracticeQueueChain, StartsTheOutputOnceForEachTrack)
{
    for (const double speed : { 1.0, 0.75 }) {
        PracticeChainQueueRig rig(speed);
        test::FakePcmOutput &device = *rig.chain.device;
        test::await(rig.queue.load(rig.units, rig.config, std::nullopt, true));
        EXPECT_EQ(device.starts, 1) << speed;
        device.finish(); // w1-en-0 → w1-en-1
        test::settle();
        EXPECT_EQ(rig.queue.cursor(), 1) << speed;
        EXPECT_EQ(device.starts, 2) << speed;
        rig.queue.pause();
        rig.queue.play();
        EXPECT_EQ(device.starts, 3) << speed;
        EXPECT_FLOAT_EQ(rig.chain.player->rate(), float(speed));
        rig.queue.stop();
        test::settle();
    }
}

// The output loses the track midway (the sound server went away): playback pauses with the notice
// that nothing can be heard, nothing is evicted or skipped, and play starts the same track again.
TEST(PracticeQueueChain, AnOutputLostMidTrackPausesWithTheNoOutputNotice)
{
    PracticeChainQueueRig rig(1.0);
    test::FakePcmOutput &device = *rig.chain.device;
    int notices = 0;
    QObject::connect(&rig.queue, &PracticeAudioQueueService::outputUnavailable, [&] { ++notices; });
    test::await(rig.queue.load(rig.units, rig.config, std::nullopt, true));
    device.lose();
    test::settle();
    EXPECT_EQ(notices, 1) << "at once, not at the watchdog's next reading";
    EXPECT_FALSE(rig.queue.isPlaying());
    EXPECT_TRUE(rig.evicted.isEmpty());
    EXPECT_EQ(rig.queue.cursor(), 0);

    const int starts = device.starts;
    rig.queue.play();
    EXPECT_EQ(device.starts, starts + 1);
    EXPECT_TRUE(device.playing);
    EXPECT_EQ(rig.queue.cursor(), 0);
    rig.queue.stop();
    test::settle();
}

} // namespace
} // namespace lexo
