#include "LexoFeatures/Practice/PracticeScreenHarness.h"
#include "LexoFeatures/Practice/PracticeSoundNotice.h"
#include "LexoServices/audio/PronunciationOnSoundServer.h"

#include "support/SoundNoticeOnScreen.h"
#include "support/SoundServer.h"
#include "support/WaitFor.h"

#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>

#include <gtest/gtest.h>

namespace lexo::test {
namespace {

// The practice screen on the typing drill over the whole pronunciation chain on a sound server of the
// test's own, with the practice screen's notice and the router on that drill.
struct TypingOnSound {
    TypingOnSound() { parts.s.router.setSelectedSidebar(AppSidebar::practice); }

    PronunciationOnSoundServer remote;
    PracticeScreenParts parts { remote.playback };
    PracticeScreenHarness &s = parts.s;
    FeedbackCenter spellingToasts { s.clock };
    FeedbackCenter listeningToasts { s.clock };
    PracticeSoundNotice notice { remote.playback, s.router, { s.feedback, spellingToasts, listeningToasts } };
};

// Made inside the test (after it moved to a process with its own sound server), gone after the screen.
struct TypingOnSoundParts {
    std::unique_ptr<HeardSoundServers> sound;
    std::unique_ptr<TypingOnSound> rig;
};

class TypingSoundTest : public TypingOnSoundParts, public DesignSystemQmlTest {
protected:
    void key(bool press, Qt::Key key, const QString &text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::simulateEvent(loader.window(), press, key, modifiers, text, false);
        settle();
    }
    // Ctrl+R, the drill's replay.
    void replay()
    {
        key(true, Qt::Key_R, QStringLiteral("\x12"), Qt::ControlModifier);
        key(false, Qt::Key_R, QStringLiteral("\x12"), Qt::ControlModifier);
    }
    // A click on the speaker button of the peek, shown while Tab is held.
    void speaker()
    {
        key(true, Qt::Key_Tab, QStringLiteral("\t"));
        auto *button = loader.find<QQuickItem>(QStringLiteral("typingPeekSpeak"));
        ASSERT_TRUE(button && button->isVisible()) << "no speaker button on the peek";
        loader.click(button);
        key(false, Qt::Key_Tab, QStringLiteral("\t"));
    }
};

// The sound server is gone as the typing drill opens: its first word, each Ctrl+R and each click on
// its speaker button say on the drill's own screen that nothing can sound, every time (one notice
// standing while it shows; told anew once it has left), and the typing goes on. Once the server is
// back the replay is heard; gone again, the speaker button says so again.
TEST_F(TypingSoundTest, AWordThatCannotSoundIsToldOnTheTypingDrillEveryPress)
{
    LEXO_RUN_WITH_OWN_SOUND_SERVER();
    sound = std::make_unique<HeardSoundServers>();
    ASSERT_TRUE(sound->start()) << sound->errorString().toStdString();
    rig = std::make_unique<TypingOnSound>();
    PracticeScreenHarness &s = rig->s;
    LibraryWordResponse phrase = listeningWord(QStringLiteral("w1"));
    phrase.content = QStringLiteral("look up to someone");
    phrase.contentType = QStringLiteral("PHRASE");
    s.listening.library.api.groups.append(libGroup(QStringLiteral("g"), QStringLiteral("职场")));
    s.listening.library.api.words.insert(QStringLiteral("g"), QList<LibraryWordResponse> { phrase });
    SoundNoticeOnScreen screen { loader, rig->remote.playback, s.feedback, s.clock };

    sound->server.kill();
    loader.loadItemText(practiceScreenScene, s.inputs(QStringLiteral("typing")), 1100, 760);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
    loader.window()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(loader.window()));
    ASSERT_TRUE(loader.waitForProperty(s.typing.session(), "state", QVariant::fromValue(DrillSession::State::running)));
    // The first word, spoken on its own as the drill opens.
    ASSERT_NO_FATAL_FAILURE(screen.pressUntilTold(1, [] {}));
    ASSERT_NO_FATAL_FAILURE(screen.captureSettled(QStringLiteral("first-word-no-output")));

    // Presses while the notice stands keep the one notice; a press after it left shows it again.
    for (int press = 2; press <= 6; ++press) {
        const bool byButton = press % 2 == 0;
        SCOPED_TRACE(byButton ? "speaker button" : "Ctrl+R");
        ASSERT_NO_FATAL_FAILURE(screen.pressUntilTold(press, [&] { byButton ? speaker() : replay(); }));
        if (press == 2) {
            ASSERT_NO_FATAL_FAILURE(screen.captureSettled(QStringLiteral("speaker-no-output")));
        }
        if (press == 3) {
            ASSERT_NO_FATAL_FAILURE(screen.captureSettled(QStringLiteral("replay-no-output")));
        }
        if (press % 2 == 1) {
            ASSERT_NO_FATAL_FAILURE(screen.letTheNoticeLeave());
        }
    }
    EXPECT_TRUE(rig->spellingToasts.active().isEmpty());
    EXPECT_TRUE(rig->listeningToasts.active().isEmpty());
    EXPECT_EQ(s.typing.session()->state(), DrillSession::State::running);
    ASSERT_NO_FATAL_FAILURE(screen.letTheNoticeLeave());

    ASSERT_TRUE(sound->server.start()) << sound->server.errorString().toStdString();
    {
        SinkMonitor monitor(sound->server);
        ASSERT_TRUE(monitor.start());
        ASSERT_NO_FATAL_FAILURE(screen.pressAndLetEnd([&] { replay(); }));
        EXPECT_EQ(monitor.burstsUntilNow(), 1) << "the replay once the server was back was not heard";
    }
    EXPECT_EQ(screen.missing(), 6);
    EXPECT_TRUE(screen.notices().isEmpty());

    sound->server.kill();
    ASSERT_NO_FATAL_FAILURE(screen.pressUntilTold(7, [&] { speaker(); }));
    EXPECT_TRUE(rig->remote.engine.said.isEmpty()) << "nothing falls back to the system voice";
}

} // namespace
} // namespace lexo::test
