/*
 * Runs the voice capture service on a hand-driven clock and a scripted recorder device, so that
 * recording lengths, meter ticks and the time limit do not depend on real time. A test sets the
 * device's power or permission, moves the clock on in meter steps, and compares the service's
 * properties and signals with the device's counters and the files left on disk. One set of
 * expectations runs against both the service and its fake, which keeps the two in step. Failed
 * starts use a fresh service and device for each case.
 */
#include "LexoServices/capture/VoiceCaptureService.h"

#include "support/Await.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/TempFolder.h"
#include "support/fakes/FakeVoiceCapture.h"
#include "support/fakes/FakeVoiceRecorderDevice.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <coroutine>
#include <vector>

namespace lexo {
namespace {

using namespace std::chrono_literals;
using test::FakeVoiceRecorderDevice;
using test::LogCapture;

// The service's monotonic time: the manual clock's, an hour after an arbitrary origin.
std::chrono::steady_clock::time_point steadyTime(const test::ManualClock &clock)
{
    // The added hour means that even a clock reading of zero gives a time point other than the
    // origin.
    return std::chrono::steady_clock::time_point(std::chrono::hours(1) + clock.now());
}

class VoiceCaptureServiceTest : public ::testing::Test {
protected:
    // The order matters: cancel() ends the recording first, then one interval wakes a tick still
    // asleep on the clock, while the fixture's members are alive.
    void TearDown() override
    {
        // Let a pending meter tick see the end of the recording.
        service.cancel();
        clock.advance(VoiceCaptureService::meterInterval);
    }

    bool start() { return test::await(service.start()); }
    std::optional<QUrl> stop() { return test::await(service.stop()); }
    // Moves the clock in steps of at most one meter interval, so the metering loop gets its turn
    // at each tick instead of facing one long jump. The last step is cut to what is left: with an
    // interval of 100 ms, 250 ms would go as 100, 100 and 50.
    void advance(std::chrono::milliseconds total)
    {
        for (auto done = 0ms; done < total; done += VoiceCaptureService::meterInterval)
            clock.advance(std::min(VoiceCaptureService::meterInterval, total - done));
    }

    test::TempFolder temp;
    test::ManualClock clock;
    FakeVoiceRecorderDevice device;
    // Declared last because it uses the device, the folder and the clock, and so is destroyed
    // before them.
    VoiceCaptureService service { device, temp.path(), [this] { return steadyTime(clock); },
        [this](std::chrono::milliseconds wait) { return clock.sleepFor(wait); } };
};

// What a screen relies on, through the role and its properties as QML reads them: a start with
// access records, the meter moves while time passes, a stop hands over a file and resets the meter,
// a second stop gives none, and a refused permission starts nothing.
void expectVoiceCaptureContract(
    VoiceCapturing &capture, const std::function<void()> &letTimePass, const std::function<void()> &refuseAccess)
{
    // Ends with this function and takes the connection with it. The capture object outlives the
    // call, and the lambda refers to a local counter.
    QObject context;
    int recordingChanges = 0;
    QObject::connect(&capture, &VoiceCapturing::isRecordingChanged, &context, [&] { ++recordingChanges; });

    ASSERT_TRUE(test::await(capture.start()));
    EXPECT_TRUE(capture.property("isRecording").toBool());
    EXPECT_EQ(recordingChanges, 1);
    letTimePass();
    EXPECT_GT(capture.property("level").toFloat(), 0.0f);

    const std::optional<QUrl> file = test::await(capture.stop());
    EXPECT_TRUE(file.has_value());
    EXPECT_FALSE(capture.property("isRecording").toBool());
    EXPECT_EQ(capture.property("level").toFloat(), 0.0f);
    EXPECT_EQ(recordingChanges, 2);
    EXPECT_EQ(test::await(capture.stop()), std::nullopt);

    refuseAccess();
    EXPECT_FALSE(test::await(capture.start()));
    EXPECT_FALSE(capture.isRecording());
    // Still two, one for the start and one for the stop: neither the second stop nor the refused
    // start may flicker through a recording state.
    EXPECT_EQ(recordingChanges, 2);
}

TEST_F(VoiceCaptureServiceTest, KeepsTheVoiceCaptureContract)
{
    // Loud enough to lift the meter off zero: -10 reads as a level of 0.8.
    device.power = -10;
    expectVoiceCaptureContract(
        service, [this] { advance(1s); }, [this] { device.status = MicrophoneAuthorization::denied; });
}

TEST(FakeVoiceCapture, KeepsTheVoiceCaptureContract)
{
    test::FakeVoiceCapture capture;
    expectVoiceCaptureContract(
        capture, [&] { capture.setLevel(0.5f); }, [&] { capture.permission = false; });
}

TEST_F(VoiceCaptureServiceTest, RecordsIntoAPrivateFolderUnderFreshNames)
{
    ASSERT_TRUE(start());
    EXPECT_TRUE(service.isRecording());
    EXPECT_EQ(device.settings, (VoiceRecorderSettings { 44'100, 1, VoiceRecorderSettings::Quality::high }));
    ASSERT_EQ(device.paths.size(), 1);
    const QFileInfo file(device.paths[0]);
    // The name ends in an upper-case UUID without braces; lower-case hex digits would not match.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^lexo-voice-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\.m4a$"))
                    .match(file.fileName())
                    .hasMatch())
        << file.fileName().toStdString();
    const QFileInfo folder(file.absolutePath());
    EXPECT_EQ(folder.absolutePath(), QFileInfo(temp.path()).absoluteFilePath());
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The owner must hold the three rights and group and others none. Masking leaves Qt's separate
    // User flags out of the comparison.
    EXPECT_EQ(folder.permissions() & owner, owner);
    EXPECT_EQ(folder.permissions() & others, QFileDevice::Permissions());

    // Starting again while recording changes nothing, the start time included: 0.4 s + 0.3 s is
    // long enough only when counted from the first start.
    advance(400ms);
    EXPECT_TRUE(start());
    EXPECT_EQ(device.paths.size(), 1);
    advance(300ms);
    const std::optional<QUrl> first = stop();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->toLocalFile(), device.paths[0]);
    EXPECT_TRUE(QFile::exists(first->toLocalFile()));

    ASSERT_TRUE(start());
    ASSERT_EQ(device.paths.size(), 2);
    EXPECT_NE(device.paths[1], device.paths[0]);
    EXPECT_EQ(QFileInfo(device.paths[1]).absolutePath(), folder.absoluteFilePath());
}

TEST_F(VoiceCaptureServiceTest, StopKeepsOnlyRecordingsOfTheMinimumLength)
{
    struct Case {
        std::chrono::milliseconds length;
        bool kept;
    };
    // 599 ms and 600 ms lie on either side of the limit, and the limit itself is long enough. One
    // service runs the four cases, so a start is also tried after a discarded recording and after
    // a kept one.
    for (const Case c : { Case { 500ms, false }, Case { 599ms, false }, Case { 600ms, true }, Case { 2s, true } }) {
        SCOPED_TRACE(c.length.count());
        device.power = -10;
        ASSERT_TRUE(start());
        advance(c.length);
        // The meter has to be off zero here, or the zero after stop() would not show a reset.
        ASSERT_GT(service.level(), 0.0f);
        const std::optional<QUrl> url = stop();
        EXPECT_EQ(url.has_value(), c.kept);
        EXPECT_EQ(QFile::exists(device.paths.last()), c.kept);
        EXPECT_FALSE(service.isRecording());
        EXPECT_EQ(service.level(), 0.0f);
    }
    // One stop per case: a recording too short to keep still stops the device.
    EXPECT_EQ(device.stops, 4);
}

TEST_F(VoiceCaptureServiceTest, CancelDeletesTheFileAndIdleCallsDoNothing)
{
    EXPECT_EQ(stop(), std::nullopt);
    service.cancel();
    EXPECT_EQ(device.stops, 0);

    ASSERT_TRUE(start());
    // Well past the minimum length, so the file goes because of cancel() and not because the
    // recording was short.
    advance(2s);
    service.cancel();
    EXPECT_FALSE(service.isRecording());
    EXPECT_FALSE(QFile::exists(device.paths[0]));
    EXPECT_EQ(device.stops, 1);
    EXPECT_EQ(stop(), std::nullopt);
}

TEST_F(VoiceCaptureServiceTest, LevelFollowsThePowerEveryTickAndChangesOnlyWhenItMoves)
{
    int changes = 0;
    // Destroyed when the test body ends, before TearDown() calls cancel(), so a late level change
    // cannot reach the dead counter.
    const QObject receiver;
    QObject::connect(&service, &VoiceCaptureService::levelChanged, &receiver, [&] { ++changes; });
    ASSERT_TRUE(start());
    struct Case {
        float power;
        float level;
    };
    // The pairs fit (power + 50) / 50, held between 0 and 1: -25 gives 25 / 50 = 0.5 and -10 gives
    // 40 / 50 = 0.8, while -60 and 6 fall outside and are clamped.
    for (const Case c :
        { Case { -60, 0 }, Case { -50, 0 }, Case { -25, 0.5f }, Case { -10, 0.8f }, Case { 0, 1 }, Case { 6, 1 } }) {
        SCOPED_TRACE(c.power);
        device.power = c.power;
        advance(VoiceCaptureService::meterInterval);
        EXPECT_FLOAT_EQ(service.level(), c.level);
        EXPECT_FLOAT_EQ(VoiceCaptureService::levelFor(c.power), c.level);
    }
    // 0, 0.5, 0.8, 1: the repeated 0 and 1 were not announced again.
    EXPECT_EQ(changes, 3);
    // The power stays at 6, so five more ticks find the same level and must stay silent.
    advance(5 * VoiceCaptureService::meterInterval);
    EXPECT_EQ(changes, 3);
}

TEST_F(VoiceCaptureServiceTest, AtTheMaximumReachedMaxRisesAndTheLevelFreezes)
{
    int raised = 0;
    const QObject receiver;
    QObject::connect(&service, &VoiceCaptureService::reachedMaxChanged, &receiver, [&] { ++raised; });
    device.power = -25;
    ASSERT_TRUE(start());
    // Stops one tick short of the 30 s limit, so that the next interval is the one that reaches
    // it.
    advance(30s - VoiceCaptureService::meterInterval);
    EXPECT_FALSE(service.reachedMax());
    advance(VoiceCaptureService::meterInterval);
    EXPECT_TRUE(service.reachedMax());
    EXPECT_EQ(raised, 1);

    // Full power would read as 1. The level staying at the 0.5 of -25 shows that metering has
    // ended, while the recording itself goes on until stop().
    device.power = 0;
    advance(1s);
    EXPECT_FLOAT_EQ(service.level(), 0.5f);
    EXPECT_TRUE(service.isRecording());

    const std::optional<QUrl> url = stop();
    ASSERT_TRUE(url);
    EXPECT_TRUE(QFile::exists(url->toLocalFile()));
    // The flag outlives the stop, so a screen can still tell why the level froze; the next start()
    // clears it.
    EXPECT_TRUE(service.reachedMax());
    ASSERT_TRUE(start());
    EXPECT_FALSE(service.reachedMax());
}

TEST_F(VoiceCaptureServiceTest, FailedStartsLeaveTheServiceIdleAndSayWhy)
{
    struct Case {
        const char *name;
        std::function<void(FakeVoiceRecorderDevice &)> script;
        QString log;
        // Zero when the permission check ends the start, one when a recorder was asked for and
        // then failed.
        int recordersMade;
    };
    const Case cases[] = {
        { "denied", [](auto &d) { d.status = MicrophoneAuthorization::denied; },
            QStringLiteral("Mic permission denied · voice record aborted"), 0 },
        { "restricted", [](auto &d) { d.status = MicrophoneAuthorization::restricted; },
            QStringLiteral("Mic permission denied · voice record aborted"), 0 },
        { "prompt declined",
            [](auto &d) {
                d.status = MicrophoneAuthorization::notDetermined;
                d.promptAnswer = false;
            },
            QStringLiteral("Mic permission denied · voice record aborted"), 0 },
        { "no recorder", [](auto &d) { d.makeFailure = QStringLiteral("no audio input device"); },
            QStringLiteral("AVAudioRecorder init failed · no audio input device"), 1 },
        { "does not record", [](auto &d) { d.recordStarts = false; },
            QStringLiteral("AVAudioRecorder.record() returned false"), 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeVoiceRecorderDevice fake;
        c.script(fake);
        // No manual sleep is passed in: these starts fail before there is a recording to meter.
        VoiceCaptureService idle(fake, temp.path(), [this] { return steadyTime(clock); });
        LogCapture log;
        EXPECT_FALSE(test::await(idle.start()));
        EXPECT_FALSE(idle.isRecording());
        EXPECT_EQ(fake.paths.size(), c.recordersMade);
        // A failure after the recorder was asked for must not leave a file behind either.
        for (const QString &path : fake.paths)
            EXPECT_FALSE(QFile::exists(path));
        EXPECT_EQ(log.count(c.log, QStringLiteral("lexo.app")), 1) << log.allText().toStdString();
    }
}

TEST_F(VoiceCaptureServiceTest, TheFirstStartAsksAndTheAnswerSticks)
{
    device.status = MicrophoneAuthorization::notDetermined;
    device.promptAnswer = false;
    // Undecided does not count as denied, so a screen does not report a refusal before the user
    // was asked.
    EXPECT_FALSE(service.isMicrophoneDenied());
    EXPECT_FALSE(start());
    EXPECT_EQ(device.prompts, 1);
    EXPECT_TRUE(service.isMicrophoneDenied());
    EXPECT_FALSE(start());
    // The refusal is remembered: the second start fails without another prompt.
    EXPECT_EQ(device.prompts, 1);

    // Going back to undecided is what brings the prompt up again. A new answer alone would change
    // nothing, since a denied start does not ask.
    device.status = MicrophoneAuthorization::notDetermined;
    device.promptAnswer = true;
    EXPECT_TRUE(start());
    EXPECT_EQ(device.prompts, 2);
    EXPECT_FALSE(service.isMicrophoneDenied());

    service.openMicrophoneSettings();
    EXPECT_EQ(device.settingsOpened, 1);
}

} // namespace
} // namespace lexo
