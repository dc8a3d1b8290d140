/*
 * Sends audio output failures through a rig's playback and counts the notices standing in three
 * feedback centres, one per screen. The notice object is never called directly: it reacts to the
 * playback's signal and picks the centre by the router's selected screen.
 */
#include "LexoFeatures/Shell/ScreenSoundNotice.h"
#include "LexoFeatures/Shell/SoundNoticeRig.h"

#include <gtest/gtest.h>

namespace lexo::test {
namespace {

// The notice goes to the screen shown, the translate, library or settings screen, and to none while
// the practice screen is (its drills tell their own): every time, one notice standing per screen.
TEST(ScreenSoundNotice, TellsTheScreenShownEveryTimeOneNoticeStanding)
{
    SoundNoticeRig rig;
    FeedbackCenter capture { rig.clock };
    FeedbackCenter library { rig.clock };
    FeedbackCenter settings { rig.clock };
    const ScreenSoundNotice notice { rig.playback, rig.router, { capture, library, settings } };
    const struct {
        AppSidebar screen;
        AudioError::Kind reason;
        bool noticesLeaveFirst;
        // Expected notices standing after the step, not added by it. The second capture failure
        // therefore still reads 1, and the library step reads 1, 1, 0 because the capture notice
        // has not left yet.
        qsizetype capture, library, settings;
    } steps[] = {
        { AppSidebar::practice, AudioError::Kind::noOutputDevice, false, 0, 0, 0 },
        { AppSidebar::capture, AudioError::Kind::noOutputDevice, false, 1, 0, 0 },
        { AppSidebar::capture, AudioError::Kind::noOutputDevice, false, 1, 0, 0 },
        { AppSidebar::library, AudioError::Kind::noOutputDevice, false, 1, 1, 0 },
        { AppSidebar::settings, AudioError::Kind::noOutputDevice, false, 1, 1, 1 },
        { AppSidebar::settings, AudioError::Kind::noOutputDevice, false, 1, 1, 1 },
        { AppSidebar::capture, AudioError::Kind::noOutputDevice, true, 1, 0, 0 },
        { AppSidebar::practice, AudioError::Kind::noOutputDevice, true, 0, 0, 0 },
        { AppSidebar::library, AudioError::Kind::serverNotResponding, false, 0, 1, 0 },
    };
    for (const auto &step : steps) {
        if (step.noticesLeaveFirst) {
            // A fatal assertion inside the helper ends only the helper; this wrapper ends the test
            // too.
            ASSERT_NO_FATAL_FAILURE(rig.letTheNoticesLeave({ &capture, &library, &settings }));
        }
        // The screen is chosen before the failure is sent, since the notice goes to the one shown
        // at that moment.
        rig.router.setSelectedSidebar(step.screen);
        Q_EMIT rig.playback.outputFailed(step.reason);
        EXPECT_EQ(capture.active().size(), step.capture);
        EXPECT_EQ(library.active().size(), step.library);
        EXPECT_EQ(settings.active().size(), step.settings);
    }
    // The earlier library notice left before the seventh step, so the one standing carries the
    // last step's reason.
    EXPECT_EQ(library.active().first().message, QStringLiteral("声音服务没有响应"));
}

} // namespace
} // namespace lexo::test
