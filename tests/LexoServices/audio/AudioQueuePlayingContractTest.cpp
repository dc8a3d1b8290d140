// What the listening queue relies on of its player, checked on the application's player chain (MP3
// decoding and stretching over a sound output without a device) and on the shared fake.
#include "LexoServices/audio/PlayerChainRig.h"

#include "support/Settle.h"
#include "support/fakes/FakeAudioQueuePlayer.h"

#include <gtest/gtest.h>

#include <functional>

namespace lexo {
namespace {

QStringList takeQueued(const std::shared_ptr<AsyncQueue<QString>> &queue)
{
    test::settle();
    QStringList out;
    while (std::optional<QString> value = queue->take())
        out.append(*value);
    return out;
}

// `finishItem` makes the item that sounds play to its end; `bad` names a file that cannot be played.
void expectAudioQueuePlayingContract(
    AudioQueuePlaying &player, const QUrl &good, const QUrl &bad, const std::function<void()> &finishItem)
{
    const std::shared_ptr<AsyncQueue<QString>> ends = player.endEvents();
    const std::shared_ptr<AsyncQueue<QString>> failures = player.failEvents();
    EXPECT_EQ(player.endEvents(), ends);

    player.enqueue(good, QStringLiteral("w1-en-0"));
    EXPECT_EQ(player.timeControlStatus(), TimeControlStatus::paused); // enqueue never starts
    player.play();
    EXPECT_EQ(player.timeControlStatus(), TimeControlStatus::playing);
    player.setRate(0.75f);
    EXPECT_FLOAT_EQ(player.rate(), 0.75f);
    EXPECT_EQ(player.timeControlStatus(), TimeControlStatus::playing);
    EXPECT_FALSE(player.isOutputUnavailable());

    finishItem();
    EXPECT_EQ(takeQueued(ends), QStringList { QStringLiteral("w1-en-0") });
    EXPECT_EQ(player.timeControlStatus(), TimeControlStatus::paused);
    player.play(); // stays on the end of its item
    EXPECT_EQ(player.timeControlStatus(), TimeControlStatus::paused);

    player.removeAll();
    player.enqueue(bad, QStringLiteral("w2-zh-0"));
    EXPECT_EQ(takeQueued(failures), QStringList { QStringLiteral("w2-zh-0") });

    player.removeAll();
    finishItem();
    player.enqueue(good, QStringLiteral("w3-en-1"));
    player.play();
    player.pause();
    EXPECT_EQ(player.timeControlStatus(), TimeControlStatus::paused);
    EXPECT_TRUE(takeQueued(ends).isEmpty());
    EXPECT_TRUE(takeQueued(failures).isEmpty());
}

TEST(AudioQueuePlayingContract, TheApplicationsPlayerChainKeepsIt)
{
    test::PlayerChainRig chain;
    expectAudioQueuePlayingContract(*chain.player, chain.good, chain.bad, [&chain] { chain.device->finish(); });
}

TEST(AudioQueuePlayingContract, TheFakeKeepsIt)
{
    test::FakeAudioQueuePlayer player;
    const QUrl bad = QUrl::fromLocalFile(QStringLiteral("/tts/bad.mp3"));
    player.unplayable.insert(bad);
    expectAudioQueuePlayingContract(
        player, QUrl::fromLocalFile(QStringLiteral("/tts/good.mp3")), bad, [&player] { player.end(); });
    EXPECT_EQ(player.starts.size(), 2);
}

} // namespace
} // namespace lexo
