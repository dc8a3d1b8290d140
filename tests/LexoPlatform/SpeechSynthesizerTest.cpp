#include "LexoPlatform/devices/SpeechSynthesizer.h"

#include "support/SoundServer.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

// Whatever the machine offers (a speech engine or none, a sound device or none), every utterance
// ends exactly once, so a caller waiting for the end is never left hanging.
TEST(SpeechSynthesizer, EveryUtteranceEndsExactlyOnce)
{
    SpeechSynthesizer synthesizer;
    QList<quint64> ended;
    QObject::connect(&synthesizer, &SpeechSynthesizing::utteranceEnded, [&](quint64 u) { ended.append(u); });

    const quint64 first = synthesizer.speak(QStringLiteral("hello"), QStringLiteral("en-US"));
    const quint64 second = synthesizer.speak(QStringLiteral("world"), QStringLiteral("en-GB"));
    EXPECT_NE(first, second);
    ASSERT_TRUE(test::waitFor([&] { return ended.contains(second); }, 20000));
    EXPECT_FALSE(test::waitFor([&] { return ended.size() > 2; }, 300));
    EXPECT_EQ(ended, (QList<quint64> { first, second }));

    const quint64 third = synthesizer.speak(QStringLiteral("again"), QStringLiteral("en-US"));
    synthesizer.stopSpeaking();
    synthesizer.stopSpeaking();
    ASSERT_TRUE(test::waitFor([&] { return ended.contains(third); }, 20000));
    EXPECT_FALSE(test::waitFor([&] { return ended.size() > 3; }, 300));
    EXPECT_EQ(ended.count(third), 1);
}

// Without a sound server the engine is not even started (an in-process engine opening its sink on
// nothing may crash): each utterance ends at once, and the synthesiser goes away cleanly, as at quit.
TEST(SpeechSynthesizerWithoutSound, EachUtteranceEndsAtOnceAndNothingCrashes)
{
    LEXO_RUN_WITHOUT_SOUND_SERVER();
    auto synthesizer = std::make_unique<SpeechSynthesizer>();
    QList<quint64> ended;
    QObject::connect(synthesizer.get(), &SpeechSynthesizing::utteranceEnded, [&](quint64 u) { ended.append(u); });
    for (int time = 1; time <= 3; ++time) {
        const quint64 utterance = synthesizer->speak(QStringLiteral("hello"), QStringLiteral("en-US"));
        EXPECT_EQ(ended.size(), time);
        EXPECT_EQ(ended.last(), utterance);
    }
    synthesizer.reset();
}

} // namespace
} // namespace lexo
