#include "LexoServices/audio/TTSService.h"

#include "support/WaitFor.h"
#include "support/fakes/FakeSpeechSynthesizer.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

struct Rig {
    Rig()
    {
        service.setOnFinish([this] { ++finishes; });
    }
    test::FakeSpeechSynthesizer engine;
    TTSService service { engine };
    int finishes = 0;

    // Lets queued end reports run, and says whether another finish arrived meanwhile.
    bool finishesBecome(int count, int timeoutMs = 200)
    {
        return test::waitFor([&] { return finishes >= count; }, timeoutMs) && finishes == count;
    }
};

TEST(TTSService, PicksTheBritishVoiceOnlyForEnGB)
{
    const QPair<QString, QString> cases[] = {
        { QStringLiteral("en-GB"), QStringLiteral("en-GB") },
        { QStringLiteral("en-US"), QStringLiteral("en-US") },
        { QStringLiteral("en-AU"), QStringLiteral("en-US") },
        { QStringLiteral("en-IN"), QStringLiteral("en-US") },
        { QStringLiteral("both"), QStringLiteral("en-US") },
        { QStringLiteral("en-gb"), QStringLiteral("en-US") },
    };
    Rig rig;
    for (const auto &[language, voice] : cases) {
        rig.service.speak(QStringLiteral("word"), language);
        EXPECT_EQ(rig.engine.said.last().language, voice) << language.toStdString();
    }
}

TEST(TTSService, AnEmptyTextChangesNothing)
{
    Rig rig;
    rig.service.speak(QString(), QStringLiteral("en-US"));
    EXPECT_TRUE(rig.engine.said.isEmpty());
    EXPECT_FALSE(rig.service.currentUtterance().has_value());
    EXPECT_FALSE(rig.finishesBecome(1, 100));
}

TEST(TTSService, OnlyTheNewestUtteranceReports)
{
    Rig rig;
    rig.service.speak(QStringLiteral("first"), QStringLiteral("en-US"));
    rig.service.speak(QStringLiteral("second"), QStringLiteral("en-US"));
    EXPECT_EQ(rig.engine.stops, 1);
    EXPECT_FALSE(rig.finishesBecome(1, 100)); // the first one's cancellation stays silent
    ASSERT_TRUE(rig.service.currentUtterance().has_value());
    EXPECT_EQ(*rig.service.currentUtterance(), rig.engine.said.last().utterance);

    rig.engine.finishSpeaking();
    EXPECT_TRUE(rig.service.currentUtterance().has_value()); // cleared by the queued report
    EXPECT_TRUE(rig.finishesBecome(1));
    EXPECT_FALSE(rig.service.currentUtterance().has_value());
}

TEST(TTSService, StopReportsOnceThroughTheCancellation)
{
    Rig rig;
    rig.service.stop(); // idle: nothing
    EXPECT_EQ(rig.engine.stops, 0);

    rig.service.speak(QStringLiteral("word"), QStringLiteral("en-GB"));
    rig.service.stop();
    rig.service.stop();
    EXPECT_TRUE(rig.finishesBecome(1));
    EXPECT_EQ(rig.engine.stops, 1);
}

} // namespace
} // namespace lexo
