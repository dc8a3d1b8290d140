/*
 * Checks the object that tells QML which text the audio player is speaking. It takes the player's
 * text when it is built and follows it from then on, with an invalid variant standing for idle.
 * Each test declares the player first, so it is destroyed after the utterance that was built on
 * it.
 */
#include "LexoCards/PlaybackUtterance.h"

#include "LexoDesignSystem/tokens/RootOwnedSingleton.h"
#include "support/fakes/FakeAudioPlayback.h"

#include <QQmlEngine>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace lexo {
namespace {

TEST(PlaybackUtterance, QmlGetsTheInstalledObjectAndNeverOwnsIt)
{
    test::FakeAudioPlayback player;
    PlaybackUtterance utterance(player);
    SingletonInstallation<PlaybackUtterance> utteranceInstalled { utterance };
    {
        // The inner scope destroys the engine while the utterance still exists. The utterance
        // lives on the stack, so an engine that owned it would delete an object it must not.
        QQmlEngine engine;
        EXPECT_EQ(PlaybackUtterance::create(&engine, &engine), &utterance);
        EXPECT_EQ(QQmlEngine::objectOwnership(&utterance), QQmlEngine::CppOwnership);
    }
}

TEST(PlaybackUtterance, FollowsThePlayerFromLoadingToIdle)
{
    test::FakeAudioPlayback player;
    player.speak(u"apple"_s);
    PlaybackUtterance utterance(player);
    EXPECT_EQ(utterance.current(), QVariant(u"apple"_s)); // taken at once, not at the next change

    int changes = 0;
    QObject::connect(&utterance, &PlaybackUtterance::currentChanged, [&changes] { ++changes; });
    player.play();
    EXPECT_EQ(utterance.current(), QVariant(u"apple"_s));
    player.speak(u""_s);
    EXPECT_EQ(utterance.current(), QVariant(u""_s)); // an empty text is not idle
    player.finish();
    EXPECT_FALSE(utterance.current().isValid());
    // The two changes are the empty text and the finish; play() keeps the same text and signals
    // nothing.
    EXPECT_EQ(changes, 2);
}

} // namespace
} // namespace lexo
