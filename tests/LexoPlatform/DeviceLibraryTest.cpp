#include "LexoPlatform/DeviceLibrary.h"
#include "LexoPlatform/AudioError.h"
#include "LexoPlatform/KeychainDevices.h"
#include "LexoPlatform/LoadedMicrophone.h"
#include "LexoPlatform/LoadedSecretStore.h"
#include "LexoPlatform/LoadedSoundOutput.h"
#include "LexoPlatform/LoadedSpeechSynthesizer.h"
#include "LexoPlatform/Mp3Decoder.h"
#include "LexoPlatform/SoundDevices.h"
#include "LexoPlatform/devices/PcmPlayer.h"

#include "support/Await.h"
#include "support/KeyringSession.h"
#include "support/LogCapture.h"
#include "support/SoundServer.h"
#include "support/TempFolder.h"
#include "support/TestData.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using Status = SecretStoring::Status;

// Copies the built library `fileName` into `folder` (as `asName`), so that a test loads a file of its
// own and sees it mapped only from its own load on.
bool copyBuiltLibrary(const QString &fileName, const test::TempFolder &folder, const QString &asName = {})
{
    return QFile::copy(QDir(QStringLiteral(LEXO_DEVICE_LIBRARY_DIR)).filePath(fileName),
        folder.filePath(asName.isEmpty() ? fileName : asName));
}

// Whether this process has `path` mapped (a library loaded from it).
bool mapped(const QString &path)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(path.toUtf8());
}

// Every device of a library that cannot be found says so as the user would hear or see it: the
// sound output as a machine without one (the player tells the user), the speech as an utterance that
// ends at once, the keychain as unavailable, the microphone as denied.
TEST(DeviceLibrary, WithoutItsFileEveryDeviceReportsItselfUnavailable)
{
    const test::TempFolder empty;
    DeviceLibrary sound(QString::fromLatin1(SoundDevices::fileName), { empty.path() });
    DeviceLibrary keychain(QString::fromLatin1(KeychainDevices::fileName), { empty.path() });

    LoadedSoundOutput output(sound);
    int playedBack = 0;
    QObject::connect(&output, &PcmPlaying::playedBack, [&] { ++playedBack; });
    output.load(Mp3Decoder::decodeFile(test::testDataPath(QStringLiteral("audio/hello.mp3"))));
    try {
        output.playFromStart();
        ADD_FAILURE() << "played without a sound library";
    } catch (const AudioError &error) {
        EXPECT_EQ(error.kind(), AudioError::Kind::noOutputDevice);
        EXPECT_EQ(error.userMessage(), AudioError::noOutputDevice().userMessage());
        EXPECT_TRUE(error.detail().contains(empty.filePath(QString::fromLatin1(SoundDevices::fileName))))
            << error.detail().toStdString();
    }
    EXPECT_EQ(output.playedSeconds(), 0.0);
    output.stop();

    LoadedSpeechSynthesizer speech(sound);
    QList<quint64> ended;
    QObject::connect(&speech, &SpeechSynthesizing::utteranceEnded, [&](quint64 utterance) { ended.append(utterance); });
    const quint64 first = speech.speak(QStringLiteral("hello"), QStringLiteral("en-US"));
    const quint64 second = speech.speak(QStringLiteral("again"), QStringLiteral("en-GB"));
    speech.stopSpeaking();
    EXPECT_NE(first, second);
    EXPECT_EQ(ended, (QList<quint64> { first, second })) << "each ends exactly once";

    LoadedMicrophone microphone(sound);
    EXPECT_EQ(microphone.authorization(), MicrophoneAuthorization::denied);
    EXPECT_FALSE(test::await(microphone.requestAccess()));
    QString failure;
    EXPECT_EQ(microphone.makeRecorder(empty.filePath(QStringLiteral("r.m4a")), {}, failure), nullptr);
    EXPECT_FALSE(failure.isEmpty());
    microphone.openMicrophoneSettings();

    LoadedSecretStore store(keychain, QStringLiteral("com.fernwick.lexo.tests.secrets"));
    for (const SecretStoring::Result &result :
        { test::await(store.read(QStringLiteral("k"))), test::await(store.write(QStringLiteral("k"), "secret-value")),
            test::await(store.remove(QStringLiteral("k"))) }) {
        EXPECT_EQ(result.status, Status::unavailable);
        EXPECT_NE(result.errorCode, 0);
        EXPECT_TRUE(result.errorText.contains(QString::fromLatin1(KeychainDevices::fileName)))
            << result.errorText.toStdString();
        EXPECT_TRUE(result.data.isEmpty());
    }
}

// A library is tried once: one that appears later is not loaded behind the user's back, and the
// devices keep answering as they did.
TEST(DeviceLibrary, ALibraryThatFailedIsNotTriedAgain)
{
    const test::TempFolder folder;
    DeviceLibrary sound(QString::fromLatin1(SoundDevices::fileName), { folder.path() });
    EXPECT_EQ(sound.devices<SoundDevices>(), nullptr);
    ASSERT_TRUE(copyBuiltLibrary(QString::fromLatin1(SoundDevices::fileName), folder));
    EXPECT_EQ(sound.devices<SoundDevices>(), nullptr);
    EXPECT_FALSE(mapped(folder.filePath(QString::fromLatin1(SoundDevices::fileName))));
}

// A file of the right name that is not the right library (another library, or no library at all) is
// refused with its reason, and the next folder is tried.
TEST(DeviceLibrary, AWrongFileIsRefusedAndTheNextFolderTried)
{
    const QString name = QString::fromLatin1(SoundDevices::fileName);
    const struct {
        const char *name;
        std::function<bool(const test::TempFolder &)> place;
        const char *reason;
    } cases[] = {
        { "another device library",
            [&](const test::TempFolder &folder) {
                return copyBuiltLibrary(QString::fromLatin1(KeychainDevices::fileName), folder, name);
            },
            "no entry point" },
        { "not a library",
            [&](const test::TempFolder &folder) {
                QFile file(folder.filePath(name));
                return file.open(QIODevice::WriteOnly) && file.write("not a library\n") > 0;
            },
            "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const test::TempFolder wrong;
        const test::TempFolder right;
        ASSERT_TRUE(c.place(wrong));
        DeviceLibrary refusing(name, { wrong.path() });
        EXPECT_EQ(refusing.devices<SoundDevices>(), nullptr);
        EXPECT_TRUE(refusing.errorString().contains(wrong.filePath(name))) << refusing.errorString().toStdString();
        EXPECT_TRUE(refusing.errorString().contains(QString::fromLatin1(c.reason)))
            << refusing.errorString().toStdString();

        ASSERT_TRUE(copyBuiltLibrary(name, right));
        DeviceLibrary falling(name, { wrong.path(), right.path() });
        EXPECT_NE(falling.devices<SoundDevices>(), nullptr) << falling.errorString().toStdString();
    }
}

// The sound library is mapped only once a voice plays, not when it is made or given a clip; then the
// voice plays through it as the player itself does (or reports the machine's missing output).
TEST(DeviceLibrary, TheSoundLibraryLoadsWhenAVoiceFirstPlays)
{
    const test::TempFolder folder;
    ASSERT_TRUE(copyBuiltLibrary(QString::fromLatin1(SoundDevices::fileName), folder));
    const QString path = folder.filePath(QString::fromLatin1(SoundDevices::fileName));
    DeviceLibrary sound(QString::fromLatin1(SoundDevices::fileName), { folder.path() });

    LoadedSoundOutput output(sound);
    const PcmBuffer clip = Mp3Decoder::decodeFile(test::testDataPath(QStringLiteral("audio/hello.mp3")));
    output.load(clip);
    output.setVolume(0.5);
    output.stop();
    EXPECT_FALSE(mapped(path)) << "loaded before anything played";

    int playedBack = 0;
    QObject::connect(&output, &PcmPlaying::playedBack, [&] { ++playedBack; });
    if (!PcmPlayer::outputAvailable()) {
        EXPECT_FALSE(test::SoundServer::isPromised()) << "the test command started a sound server";
        try {
            output.playFromStart();
            ADD_FAILURE() << "played without an output device";
        } catch (const AudioError &error) {
            EXPECT_EQ(error.kind(), AudioError::Kind::noOutputDevice);
        }
        EXPECT_TRUE(mapped(path));
        EXPECT_EQ(playedBack, 0);
        return;
    }
    output.playFromStart();
    EXPECT_TRUE(mapped(path));
    ASSERT_TRUE(test::waitFor([&] { return playedBack > 0; }, int(clip.duration() * 1000) + 5000));
    EXPECT_FALSE(test::waitFor([&] { return playedBack > 1; }, 300)); // exactly once
}

// The system voice comes from the sound library alone, wherever it lies: without a speech-dispatcher
// (the tests' configuration lets none start) it synthesises the text itself, and it is heard.
TEST(DeviceLibrary, TheSystemVoiceComesFromTheSoundLibraryAlone)
{
    LEXO_RUN_WITH_OWN_SOUND_SERVER();
    test::HeardSoundServers sound;
    ASSERT_TRUE(sound.start()) << sound.errorString().toStdString();
    const test::TempFolder folder;
    ASSERT_TRUE(copyBuiltLibrary(QString::fromLatin1(SoundDevices::fileName), folder));
    DeviceLibrary library(QString::fromLatin1(SoundDevices::fileName), { folder.path() });
    const test::LogCapture log;
    LoadedSpeechSynthesizer speech(library);
    QList<quint64> ended;
    QObject::connect(&speech, &SpeechSynthesizing::utteranceEnded, [&](quint64 utterance) { ended.append(utterance); });
    const quint64 utterance
        = speech.speak(QStringLiteral("The quick brown fox jumps over the lazy dog."), QStringLiteral("en-US"));
    ASSERT_TRUE(test::waitFor([&] { return ended.contains(utterance); }, 20000));
    EXPECT_GT(sound.monitor.audibleSeconds(), 0.3);
    EXPECT_EQ(log.count(QStringLiteral("The system voice speaks through libflite")), 1) << "a daemon was reached";
}

// Speech and the microphone come from the same library, made at their first use, also on a machine
// without a sound server.
TEST(DeviceLibrary, SpeechAndTheMicrophoneComeFromTheSoundLibrary)
{
    LEXO_RUN_WITHOUT_SOUND_SERVER();
    const test::TempFolder folder;
    ASSERT_TRUE(copyBuiltLibrary(QString::fromLatin1(SoundDevices::fileName), folder));
    const QString path = folder.filePath(QString::fromLatin1(SoundDevices::fileName));
    DeviceLibrary sound(QString::fromLatin1(SoundDevices::fileName), { folder.path() });

    LoadedSpeechSynthesizer speech(sound);
    LoadedMicrophone microphone(sound);
    EXPECT_FALSE(mapped(path));
    QList<quint64> ended;
    QObject::connect(&speech, &SpeechSynthesizing::utteranceEnded, [&](quint64 utterance) { ended.append(utterance); });
    const quint64 first = speech.speak(QStringLiteral("hello"), QStringLiteral("en-US"));
    EXPECT_TRUE(mapped(path));
    const quint64 second = speech.speak(QStringLiteral("again"), QStringLiteral("en-US"));
    speech.stopSpeaking();
    EXPECT_TRUE(test::waitFor([&] { return ended.size() >= 2; }, 10000));
    EXPECT_EQ(ended.count(first), 1);
    EXPECT_EQ(ended.count(second), 1);
    EXPECT_FALSE(test::waitFor([&] { return ended.size() > 2; }, 300));

    // The machine's own answer: an input device grants, none denies, and then no recorder is made.
    const MicrophoneAuthorization authorization = microphone.authorization();
    EXPECT_TRUE(authorization == MicrophoneAuthorization::granted || authorization == MicrophoneAuthorization::denied);
    if (authorization == MicrophoneAuthorization::denied) {
        QString failure;
        EXPECT_EQ(microphone.makeRecorder(folder.filePath(QStringLiteral("r.m4a")), {}, failure), nullptr);
        EXPECT_FALSE(failure.isEmpty());
    }
}

// The keychain through its library answers as the store itself does: on a session bus without a
// Secret Service, every call unavailable with the service's own error, later, through the event loop.
TEST(DeviceLibraryWithoutKeyring, TheKeychainLibraryAnswersAsTheStoreDoes)
{
    LEXO_RUN_IN_SESSION_WITHOUT_SECRET_SERVICE();
    const test::TempFolder folder;
    ASSERT_TRUE(copyBuiltLibrary(QString::fromLatin1(KeychainDevices::fileName), folder));
    const QString path = folder.filePath(QString::fromLatin1(KeychainDevices::fileName));
    DeviceLibrary keychain(QString::fromLatin1(KeychainDevices::fileName), { folder.path() });
    LoadedSecretStore store(keychain, QStringLiteral("com.fernwick.lexo.tests.secrets"));
    EXPECT_FALSE(mapped(path));
    QCoro::Task<SecretStoring::Result> call = store.read(QStringLiteral("k"));
    EXPECT_TRUE(mapped(path));
    EXPECT_FALSE(call.isReady()) << "the answer comes through the event loop, never at once";
    const SecretStoring::Result result = test::await(std::move(call));
    EXPECT_EQ(result.status, Status::unavailable);
    EXPECT_NE(result.errorCode, 0);
    EXPECT_NE(result.errorCode, -1) << "the Secret Service's own error, not a missing library or a timeout";
}

} // namespace
} // namespace lexo
