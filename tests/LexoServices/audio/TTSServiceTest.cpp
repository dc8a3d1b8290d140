/*
 * Drives the speech service against a fake engine and checks which voice it asks for and which
 * utterances it reports as ended. Calls go in through speak and stop, the fake records what
 * reached it, and end reports come back through the event loop. A test therefore has to settle the
 * queue before it reads the list of ended utterances. The rule behind most checks is that a
 * replaced utterance stays silent and the current one reports once.
 */
#include "LexoServices/audio/TTSService.h"

#include "support/Settle.h"
#include "support/fakes/FakeSpeechSynthesizer.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

// Joins a service to a fake engine and collects its end reports. The engine is declared before the
// service because members are built in that order and destroyed in reverse, so the service never
// outlives the engine it was given.
struct TTSServiceRig {
    TTSServiceRig()
    {
        QObject::connect(&service, &SystemSpeaking::finished, [this](quint64 utterance) { ended.append(utterance); });
    }
    test::FakeSpeechSynthesizer engine;
    TTSService service { engine };
    QList<quint64> ended; // the utterances reported finished, in order

    // Runs the queued end reports, then tells which utterances were reported.
    QList<quint64> endedAfterSettling()
    {
        test::settle();
        return ended;
    }
};

// The match is exact and case-sensitive: en-gb, like both or another region, falls back to en-US.
// One rig serves all cases, since only the newest request is looked at.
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
    TTSServiceRig rig;
    for (const auto &[language, voice] : cases) {
        rig.service.speak(QStringLiteral("word"), language);
        EXPECT_EQ(rig.engine.said.last().language, voice) << language.toStdString();
    }
}

TEST(TTSService, AnEmptyTextChangesNothing)
{
    TTSServiceRig rig;
    rig.service.speak(QString(), QStringLiteral("en-US"));
    EXPECT_TRUE(rig.engine.said.isEmpty());
    EXPECT_FALSE(rig.service.currentUtterance().has_value());
    EXPECT_TRUE(rig.endedAfterSettling().isEmpty());
}

TEST(TTSService, OnlyTheNewestUtteranceReports)
{
    TTSServiceRig rig;
    rig.service.speak(QStringLiteral("first"), QStringLiteral("en-US"));
    rig.service.speak(QStringLiteral("second"), QStringLiteral("en-US"));
    // Only the second speak stops the engine; the first found it idle.
    EXPECT_EQ(rig.engine.stops, 1);
    EXPECT_TRUE(rig.endedAfterSettling().isEmpty()); // the first one's cancellation stays silent
    ASSERT_TRUE(rig.service.currentUtterance().has_value());
    const quint64 second = rig.engine.said.last().utterance;
    EXPECT_EQ(*rig.service.currentUtterance(), second);

    rig.engine.finishSpeaking();
    EXPECT_TRUE(rig.service.currentUtterance().has_value()); // cleared by the queued report
    // The list gathers reports from the whole test, so holding just the second also shows that the
    // first never reported late.
    EXPECT_EQ(rig.endedAfterSettling(), QList<quint64> { second });
    EXPECT_FALSE(rig.service.currentUtterance().has_value());
}

TEST(TTSService, StopReportsOnceThroughTheCancellation)
{
    TTSServiceRig rig;
    rig.service.stop(); // idle: nothing
    EXPECT_EQ(rig.engine.stops, 0);

    rig.service.speak(QStringLiteral("word"), QStringLiteral("en-GB"));
    const quint64 word = rig.engine.said.last().utterance;
    rig.service.stop();
    // The first stop's report is still queued here, yet this call must neither stop the engine
    // again nor add a second report.
    rig.service.stop();
    EXPECT_EQ(rig.endedAfterSettling(), QList<quint64> { word });
    EXPECT_EQ(rig.engine.stops, 1);
}

// A missing output is told for the current utterance only, before its end; a replaced one's tells
// nothing.
TEST(TTSService, TellsAMissingOutputOnlyForTheCurrentUtterance)
{
    TTSServiceRig rig;
    QList<quint64> unheard;
    QObject::connect(
        &rig.service, &SystemSpeaking::outputUnavailable, [&](quint64 utterance) { unheard.append(utterance); });
    rig.service.speak(QStringLiteral("first"), QStringLiteral("en-US"));
    const quint64 first = rig.engine.current;
    rig.service.speak(QStringLiteral("second"), QStringLiteral("en-US"));
    const quint64 second = rig.engine.current;
    // A late signal for the replaced utterance, sent by hand; the service has to drop it by
    // comparing the number with the current one.
    Q_EMIT rig.engine.outputUnavailable(first);
    rig.engine.failOutput();
    EXPECT_EQ(rig.endedAfterSettling(), QList<quint64> { second });
    EXPECT_EQ(unheard, QList<quint64> { second });
}

} // namespace
} // namespace lexo
