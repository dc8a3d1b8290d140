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
    EXPECT_TRUE(queue.isBuffering());
    clock.advance(PracticeAudioQueueService::watchdogInterval);
    EXPECT_TRUE(unavailable);
    EXPECT_FALSE(queue.isPlaying());
    EXPECT_EQ(evicted.size(), 1);
    queue.stop();
    test::settle();
}

} // namespace
} // namespace lexo
