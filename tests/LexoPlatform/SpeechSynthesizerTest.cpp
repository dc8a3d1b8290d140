#include "LexoPlatform/devices/SpeechSynthesizer.h"

#include "support/LogCapture.h"
#include "support/SoundServer.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

namespace lexo {
namespace {

const QString voiceProgram = QStringLiteral(LEXO_VOICE_PROGRAM);
// A sentence that the system voice speaks for a few seconds.
const QString longText = QStringLiteral("The quick brown fox jumps over the lazy dog, and then it runs far away "
                                        "across the quiet green fields until the evening comes.");

struct Utterances {
    explicit Utterances(SpeechSynthesizing &synthesizer)
    {
        QObject::connect(&synthesizer, &SpeechSynthesizing::utteranceEnded, [this](quint64 u) { ended.append(u); });
    }
    QList<quint64> ended;
};

// The voice processes this process started that still run (or wait to be reaped).
int voiceProcessesLeft()
{
    int left = 0;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // pid (comm) state ppid …
        const QByteArray line = stat.readAll();
        const qsizetype commEnd = line.lastIndexOf(')');
        const QList<QByteArray> rest = line.mid(commEnd + 2).split(' ');
        if (rest.size() > 1 && rest.at(1).toLongLong() == ::getpid() && line.contains("(lexo-voice)"))
            ++left;
    }
    return left;
}

// Whatever the machine offers (a speech engine or none, a sound device or none), every utterance
// ends exactly once, so a caller waiting for the end is never left hanging.
TEST(SpeechSynthesizer, EveryUtteranceEndsExactlyOnce)
{
    SpeechSynthesizer synthesizer(voiceProgram);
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
    auto synthesizer = std::make_unique<SpeechSynthesizer>(voiceProgram);
    QList<quint64> ended;
    QObject::connect(synthesizer.get(), &SpeechSynthesizing::utteranceEnded, [&](quint64 u) { ended.append(u); });
    for (int time = 1; time <= 3; ++time) {
        const quint64 utterance = synthesizer->speak(QStringLiteral("hello"), QStringLiteral("en-US"));
        EXPECT_EQ(ended.size(), time);
        EXPECT_EQ(ended.last(), utterance);
    }
    synthesizer.reset();
    EXPECT_EQ(voiceProcessesLeft(), 0);
}

// The system voice is heard, a new text cuts the one speaking short, and the sound server going away
// in the middle of a text ends that utterance, never this process: the presses while it is away end
// at once, the first one after it is back is heard, and quitting in the middle of a text leaves no
// voice behind.
TEST(SpeechSynthesizerOnSoundServer, IsHeardSurvivesItsServerAndQuitsCleanly)
{
    LEXO_RUN_WITH_OWN_SOUND_SERVER();
    test::HeardSoundServers sound;
    ASSERT_TRUE(sound.start()) << sound.errorString().toStdString();
    auto synthesizer = std::make_unique<SpeechSynthesizer>(voiceProgram);
    Utterances utterances(*synthesizer);

    const quint64 cut = synthesizer->speak(longText, QStringLiteral("en-US"));
    ASSERT_TRUE(test::waitFor([&] { return sound.monitor.audibleSeconds() > 0.2; }, 20000)) << "never heard";
    const quint64 word = synthesizer->speak(QStringLiteral("hello"), QStringLiteral("en-US"));
    EXPECT_EQ(utterances.ended, QList<quint64> { cut });
    ASSERT_TRUE(test::waitFor([&] { return utterances.ended.contains(word); }, 20000));
    const double heard = sound.monitor.audibleSeconds();
    EXPECT_LT(heard, 3.0) << "the long text went on after the next one replaced it";

    const quint64 interrupted = synthesizer->speak(longText, QStringLiteral("en-US"));
    ASSERT_TRUE(test::waitFor([&] { return sound.monitor.audibleSeconds() > heard + 0.2; }, 20000));
    sound.server.kill();
    ASSERT_TRUE(test::waitFor([&] { return utterances.ended.contains(interrupted); }, 20000));
    for (int press = 1; press <= 3; ++press) {
        const quint64 away = synthesizer->speak(QStringLiteral("hello"), QStringLiteral("en-US"));
        EXPECT_EQ(utterances.ended.last(), away) << "press " << press << " did not end at once";
    }

    ASSERT_TRUE(sound.server.start()) << sound.server.errorString().toStdString();
    test::SinkMonitor monitor(sound.server);
    ASSERT_TRUE(monitor.start());
    synthesizer->speak(longText, QStringLiteral("en-US"));
    ASSERT_TRUE(test::waitFor([&] { return monitor.audibleSeconds() > 0.3; }, 20000))
        << "nothing heard once the server was back";
    synthesizer.reset();
    EXPECT_EQ(voiceProcessesLeft(), 0);
    for (const quint64 utterance : std::as_const(utterances.ended))
        EXPECT_EQ(utterances.ended.count(utterance), 1) << "utterance " << utterance;
}

// Quitting right after a text was given, while it is heard, and after the server went away in the
// middle of one: the synthesiser goes at once and no voice is left behind.
TEST(SpeechSynthesizerOnSoundServer, QuitsCleanlyInEachState)
{
    LEXO_RUN_WITH_OWN_SOUND_SERVER();
    test::HeardSoundServers sound;
    ASSERT_TRUE(sound.start()) << sound.errorString().toStdString();
    enum class Quit { rightAfterTheText, whileHeard, afterTheServerWentAway };
    for (const Quit quit : { Quit::rightAfterTheText, Quit::whileHeard, Quit::afterTheServerWentAway }) {
        SCOPED_TRACE(int(quit));
        if (quit == Quit::afterTheServerWentAway) {
            ASSERT_TRUE(sound.server.start()) << sound.server.errorString().toStdString();
        }
        test::SinkMonitor monitor(sound.server);
        ASSERT_TRUE(monitor.start());
        auto synthesizer = std::make_unique<SpeechSynthesizer>(voiceProgram);
        synthesizer->speak(longText, QStringLiteral("en-US"));
        if (quit != Quit::rightAfterTheText) {
            ASSERT_TRUE(test::waitFor([&] { return monitor.audibleSeconds() > 0.2; }, 20000));
        }
        if (quit == Quit::afterTheServerWentAway) {
            sound.server.kill();
            synthesizer->speak(QStringLiteral("hello"), QStringLiteral("en-US"));
        }
        QElapsedTimer gone;
        gone.start();
        synthesizer.reset();
        EXPECT_LT(gone.elapsed(), 5000);
        EXPECT_EQ(voiceProcessesLeft(), 0);
    }
}

// A voice process that crashes, fails or cannot start ends its utterance once, with a log line; the
// next utterance starts a process of its own.
TEST(SpeechSynthesizerOnSoundServer, AVoiceThatDiesEndsItsUtteranceOnly)
{
    LEXO_RUN_WITH_OWN_SOUND_SERVER();
    test::SoundServer server;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    test::SoundServer::connectThisProcess({ &server });
    const test::TempFolder folder;
    struct Voice {
        const char *name;
        QByteArray script; // empty: no such program
    };
    const Voice voices[] = {
        { "crashes", "#!/bin/sh\nkill -SEGV $$\n" },
        { "crashes after a while", "#!/bin/sh\nsleep 0.3\nkill -SEGV $$\n" },
        { "fails", "#!/bin/sh\necho 'no engine' >&2\nexit 2\n" },
        { "is missing", {} },
    };
    for (const Voice &voice : voices) {
        SCOPED_TRACE(voice.name);
        const QString program = folder.filePath(QString::fromLatin1(voice.name).replace(u' ', u'-'));
        if (!voice.script.isEmpty()) {
            QFile file(program);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(voice.script);
            file.close();
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        SpeechSynthesizer synthesizer(program);
        Utterances utterances(synthesizer);
        const test::LogCapture log;
        for (int time = 1; time <= 3; ++time) {
            const quint64 utterance = synthesizer.speak(QStringLiteral("hello"), QStringLiteral("en-US"));
            ASSERT_TRUE(test::waitFor([&] { return utterances.ended.contains(utterance); }, 10000)) << time;
            EXPECT_EQ(utterances.ended.size(), time);
        }
        EXPECT_FALSE(test::waitFor([&] { return utterances.ended.size() > 3; }, 300));
        EXPECT_EQ(log.count(QStringLiteral("The system voice ended without speaking its text")), 3);
    }
}

} // namespace
} // namespace lexo
