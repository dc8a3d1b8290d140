#include "LexoFeatures/Practice/typing/TypingSpeedMeter.h"

#include "LexoFeatures/Practice/typing/TypingStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace lexo {
namespace {

using namespace std::chrono_literals;
using ItemSpeed = TypingSpeedMeter::ItemSpeed;

// One item "go up", typed twice in a row when `repeats` is 2; each chunk on a line of its own.
TypingStream meterStream(qint64 repeats)
{
    const QList<PracticeItem> items { { QStringLiteral("w1"), QStringLiteral("go up"), std::nullopt,
        QStringLiteral("PHRASE"), std::nullopt } };
    return *TypingStream::make(TypingStream::buildChunks(items, repeats, {}), 5);
}

// Types `text` into the meter as the stream's line `line`, a key every `gap`, from `start`; returns
// what the keys gave and moves the stream's cursor along.
QList<ItemSpeed> meterType(TypingSpeedMeter &meter, TypingStream &stream, qsizetype line,
    std::chrono::milliseconds start, std::chrono::milliseconds gap)
{
    QList<ItemSpeed> given;
    const QString text = stream.lines[line];
    for (qsizetype at = 0; at < text.size(); ++at) {
        const qsizetype cursor = stream.currentEngine().cursor;
        stream.typeCharacter(text.mid(at, 1));
        if (const std::optional<ItemSpeed> speed = meter.keyTyped(stream, line, text, cursor, start + at * gap))
            given.append(*speed);
    }
    return given;
}

TEST(TypingSpeedMeterTest, AnItemSpeedComesOnlyWhenEveryWordOfItsFirstChunkWasTimed)
{
    const struct {
        const char *name;
        bool tallies;
        qint64 repeats;
        // What the first and the second line's confirmation give.
        std::optional<ItemSpeed> first, second;
    } cases[] = {
        { "one pass", true, 1, ItemSpeed { QStringLiteral("w1"), 19 }, std::nullopt },
        { "a repeat is not recorded", true, 2, ItemSpeed { QStringLiteral("w1"), 19 }, std::nullopt },
        { "without tallies", false, 2, std::nullopt, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TypingSpeedMeter meter(c.tallies);
        TypingStream stream = meterStream(c.repeats);
        // "go up": a key every 0.5 s; "go" runs to the first key of "up" (1.5 s), "up" to its last
        // key (0.5 s, scaled to 1 s): the item's four letters in 2.5 s.
        EXPECT_TRUE(meterType(meter, stream, 0, 0ms, 500ms).isEmpty()) << "the chunk is not done";
        EXPECT_EQ(meter.speedOfWord(0, 0), 16);
        EXPECT_EQ(meter.chunkTally().has_value(), c.tallies);
        EXPECT_EQ(meter.lineConfirmed(stream, 4000ms), c.first);
        EXPECT_EQ(meter.speedOfWord(0, 1), 24);
        if (c.repeats < 2)
            continue;
        stream.advanceLine();
        EXPECT_TRUE(meterType(meter, stream, 1, 5000ms, 500ms).isEmpty());
        EXPECT_EQ(meter.lineConfirmed(stream, 9000ms), c.second);
    }
}

TEST(TypingSpeedMeterTest, TheRunningSpeedCountsTheWordBeingTypedAfterASecond)
{
    TypingSpeedMeter meter(true);
    TypingStream stream = meterStream(1);
    EXPECT_EQ(meter.liveSpeed(&stream, 0ms), std::nullopt);
    const QString text = stream.lines[0];
    stream.typeCharacter(QStringLiteral("g"));
    meter.keyTyped(stream, 0, text, 0, 0ms);
    EXPECT_EQ(meter.liveSpeed(&stream, 999ms), std::nullopt) << "under a second";
    EXPECT_EQ(meter.liveSpeed(&stream, 1000ms), 12) << "one character in a second";
    EXPECT_EQ(meter.liveSpeed(nullptr, 1000ms), std::nullopt) << "nothing finished yet";
}

TEST(TypingSpeedMeterTest, AJumpDropsTheTimingARewrapAlsoTheWordSpeedsAResetEverything)
{
    const auto typed = [] {
        auto meter = std::make_unique<TypingSpeedMeter>(true);
        TypingStream stream = meterStream(1);
        meterType(*meter, stream, 0, 0ms, 500ms);
        return std::pair { std::move(meter), stream };
    };
    {
        auto [meter, stream] = typed();
        meter->dropTiming();
        EXPECT_FALSE(meter->activeWord());
        EXPECT_FALSE(meter->chunkTally());
        EXPECT_EQ(meter->speedOfWord(0, 0), 16);
        EXPECT_EQ(meter->lineConfirmed(stream, 4000ms), std::nullopt) << "no word is running";
        EXPECT_EQ(meter->liveSpeed(&stream, 4000ms), 16) << "the finished word still counts";
    }
    {
        auto [meter, stream] = typed();
        meter->rewrapped();
        EXPECT_FALSE(meter->activeWord());
        EXPECT_EQ(meter->speedOfWord(0, 0), std::nullopt);
        EXPECT_EQ(meter->liveSpeed(&stream, 4000ms), 16);
    }
    {
        auto [meter, stream] = typed();
        meter->reset();
        EXPECT_EQ(meter->speedOfWord(0, 0), std::nullopt);
        EXPECT_EQ(meter->liveSpeed(&stream, 4000ms), std::nullopt);
    }
}

} // namespace
} // namespace lexo
