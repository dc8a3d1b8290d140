/*
 * Drives the content launch against fake account, library and capture roles that write into one
 * shared log, so a test reads the order of steps as a list of strings. A launch begins through
 * launchTask, or once content has appeared and the roles are set. It goes from the account's start
 * and bootstrap to groups and timeline, then to the selection and its words. Each settle lets
 * pending work run before the log is read.
 */
#include "LexoFeatures/Shell/ContentLaunch.h"
#include "LexoFeatures/Shell/OnboardingGate.h"
#include "LexoFeatures/Shell/ShellLaunchFakes.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "support/Await.h"
#include "support/Settle.h"
#include "support/TempFolder.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using namespace test;

// Members are built top to bottom and destroyed in reverse, so the log precedes the fakes that
// write to it, and the launch follows the defaults and the gate it is given.
class ContentLaunchTest : public ::testing::Test {
protected:
    TempSettings temp;
    SettingsUserDefaults defaults { temp.settings() };
    ShellCallLog log;
    FakeLibraryLaunch library { log };
    FakeCaptureLaunch capture { log };
    FakeAccountLaunch account { log };
    OnboardingGate onboarding { defaults, LexoRegion::intl };
    ContentLaunch launch { defaults, onboarding };

    void setRoles() { launch.setRoles({ &library, &capture, &account, nullptr, nullptr }); }
};

TEST_F(ContentLaunchTest, LoadsGroupsAndTimelineSideBySideThenRestoresTheSelection)
{
    LaunchGate gate;
    // Both fakes wait on this one gate, so the log can show that the second load began before the
    // first was done.
    library.gate = &gate;
    capture.gate = &gate;
    library.groupIDs = { QStringLiteral("g1"), QStringLiteral("g2") };
    // g2 is second in the list, so selecting it below shows the stored ID was used and not simply
    // the first group.
    defaults.setValue(QStringLiteral("lexo.library.lastGroupID"), QStringLiteral("g2"));
    defaults.setValue(LexoSettingsKeys::onboardingCompleted, true);
    setRoles();
    (void)launch.launchTask();
    settle();
    EXPECT_EQ(log.calls,
        (QStringList { QStringLiteral("account.start"), QStringLiteral("account.bootstrap"),
            QStringLiteral("library.loadGroups"), QStringLiteral("capture.restoreTimeline(50)") }));
    gate.open();
    settle();
    // The four entries checked above are skipped; index 4 onwards is what ran after the gate
    // opened.
    EXPECT_EQ(log.calls.mid(4),
        (QStringList { QStringLiteral("library.loadGroups.done"), QStringLiteral("capture.restoreTimeline.done"),
            QStringLiteral("library.ensureSelection(g2)"), QStringLiteral("library.loadWords(g2)") }));
}

TEST_F(ContentLaunchTest, WithNoGroupsAtAllNoWordsAreLoaded)
{
    setRoles();
    await(launch.launchTask());
    EXPECT_TRUE(log.calls.contains(QStringLiteral("library.ensureSelection(none)")));
    // Joining the calls into one string lets a bare method name match whatever its argument.
    EXPECT_FALSE(log.calls.join(u' ').contains(u"loadWords"));
}

TEST_F(ContentLaunchTest, WithoutASessionTheLaunchLoadsNothing)
{
    account.hasSession = false;
    setRoles();
    await(launch.launchTask());
    EXPECT_EQ(log.calls, QStringList { QStringLiteral("account.start") });
}

TEST_F(ContentLaunchTest, ContentThatGoesEndsItsLaunchAtTheNextStep)
{
    LaunchGate gate;
    library.gate = &gate;
    library.groupIDs = { QStringLiteral("g1") };
    setRoles();
    launch.contentAppeared();
    settle();
    // The content must go while the group load is still held; with the gate opened first, the
    // launch could already be past the selection.
    launch.contentGone();
    gate.open();
    settle();
    EXPECT_FALSE(log.calls.join(u' ').contains(u"ensureSelection"));
}

TEST_F(ContentLaunchTest, ContentShownBeforeTheRolesLaunchesOnceTheyAreSet)
{
    QSignalSpy ready(&launch, &ContentLaunch::readyChanged);
    launch.contentAppeared();
    EXPECT_TRUE(onboarding.showing()) << "never completed: the onboarding comes in front";
    EXPECT_FALSE(launch.isReady());
    await(launch.launchTask());
    EXPECT_EQ(launch.launchCount(), 0) << "nothing to launch with yet";

    setRoles();
    settle();
    EXPECT_TRUE(launch.isReady());
    EXPECT_EQ(ready.count(), 1);
    EXPECT_EQ(launch.launchCount(), 1);
    EXPECT_TRUE(log.calls.contains(QStringLiteral("library.loadGroups")));
}

TEST_F(ContentLaunchTest, RolesSetWhileNoContentIsShownLaunchNothing)
{
    setRoles();
    settle();
    EXPECT_EQ(launch.launchCount(), 0);
    EXPECT_TRUE(log.calls.isEmpty());
    launch.contentAppeared();
    launch.contentGone();
    // Setting the same roles again after the content has gone must not add a second launch.
    launch.setRoles(launch.roles());
    settle();
    EXPECT_EQ(launch.launchCount(), 1) << "only the content that appeared launched";
}

} // namespace
} // namespace lexo
