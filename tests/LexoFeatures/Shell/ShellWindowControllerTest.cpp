#include "LexoFeatures/Shell/ShellWindowController.h"
#include "LexoFeatures/Shell/AppRouter.h"
#include "LexoFeatures/Shell/ShellLaunchFakes.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoServices/config/LexoConfig.h"
#include "LexoServices/reporting/SentryService.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "domain/text/LocaleState.h"
#include "support/Await.h"
#include "support/LogCapture.h"
#include "support/Settle.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

using namespace test;

class ShellWindowControllerTest : public ::testing::Test {
protected:
    TempSettings temp;
    SettingsUserDefaults defaults { temp.settings() };
    LocaleState locale { { [this](const QString &key) { return defaults.string(key); },
                             [this](const QString &key, const QString &value) { defaults.setValue(key, value); },
                             [this](const QString &key) { defaults.removeValue(key); } },
        [] { return QStringList { QStringLiteral("zh-CN") }; } };
    AppRouter router { defaults };
    ShellCallLog log;
    FakeLibraryLaunch library { log };
    FakeCaptureLaunch capture { log };
    FakeAccountLaunch account { log };
    LexoConfig config { ConfigSources({ { QStringLiteral("LEXO_REGION"), QStringLiteral("cn") } }, {}) };
    SentryService sentry { config, QStringLiteral("I"), {} };

    std::unique_ptr<ShellWindowController> makeShell(LexoRegion region)
    {
        auto shell = std::make_unique<ShellWindowController>(router, defaults, locale, region, false);
        shell->setServices({ &library, &capture, &account, &sentry, nullptr });
        return shell;
    }
};

TEST_F(ShellWindowControllerTest, LoadsGroupsAndTimelineSideBySideThenRestoresTheSelection)
{
    LaunchGate gate;
    library.gate = &gate;
    capture.gate = &gate;
    library.groupIDs = { QStringLiteral("g1"), QStringLiteral("g2") };
    defaults.setValue(QStringLiteral("lexo.library.lastGroupID"), QStringLiteral("g2"));
    defaults.setValue(LexoSettingsKeys::onboardingCompleted, true);
    const auto shell = makeShell(LexoRegion::intl);
    (void)shell->launchTask();
    settle();
    EXPECT_EQ(log.calls,
        (QStringList { QStringLiteral("account.start"), QStringLiteral("account.bootstrap"),
            QStringLiteral("library.loadGroups"), QStringLiteral("capture.restoreTimeline(50)") }));
    gate.open();
    settle();
    EXPECT_EQ(log.calls.mid(4),
        (QStringList { QStringLiteral("library.loadGroups.done"), QStringLiteral("capture.restoreTimeline.done"),
            QStringLiteral("library.ensureSelection(g2)"), QStringLiteral("library.loadWords(g2)") }));
}

TEST_F(ShellWindowControllerTest, WithNoGroupsAtAllNoWordsAreLoaded)
{
    const auto shell = makeShell(LexoRegion::intl);
    await(shell->launchTask());
    EXPECT_TRUE(log.calls.contains(QStringLiteral("library.ensureSelection(none)")));
    EXPECT_FALSE(log.calls.join(u' ').contains(u"loadWords"));
}

TEST_F(ShellWindowControllerTest, WithoutASessionTheLaunchLoadsNothing)
{
    account.hasSession = false;
    const auto shell = makeShell(LexoRegion::cn);
    await(shell->launchTask());
    EXPECT_EQ(log.calls, QStringList { QStringLiteral("account.start") });
}

TEST_F(ShellWindowControllerTest, ChinaBootstrapsOnlyOnceOnboardingIsFinished)
{
    LogCapture capturedLog;
    const auto shell = makeShell(LexoRegion::cn);
    shell->contentAppeared();
    settle();
    EXPECT_TRUE(shell->showingOnboarding());
    EXPECT_EQ(log.count(QStringLiteral("account.bootstrap")), 0);
    log.calls.clear();

    shell->completeOnboarding();
    settle();
    EXPECT_FALSE(shell->showingOnboarding());
    EXPECT_TRUE(defaults.boolValue(LexoSettingsKeys::aiConsent));
    EXPECT_TRUE(defaults.boolValue(LexoSettingsKeys::onboardingCompleted));
    EXPECT_EQ(capturedLog.count(QStringLiteral("Sentry disabled")), 1); // the start ran (no DSN here)
    EXPECT_EQ(log.calls,
        (QStringList { QStringLiteral("account.bootstrap"), QStringLiteral("library.refreshGroups"),
            QStringLiteral("capture.restoreTimeline(50)"), QStringLiteral("capture.restoreTimeline.done") }));
}

TEST_F(ShellWindowControllerTest, GlobalFinishingStartsNothing)
{
    LogCapture capturedLog;
    const auto shell = makeShell(LexoRegion::intl);
    shell->setShowingOnboarding(true);
    shell->finishOnboarding();
    settle();
    EXPECT_FALSE(shell->showingOnboarding());
    EXPECT_TRUE(log.calls.isEmpty());
    EXPECT_FALSE(capturedLog.contains(QStringLiteral("Sentry")));
}

TEST_F(ShellWindowControllerTest, AShareLinkSelectsTheLibraryWithItsSlugAndOtherURLsChangeNothing)
{
    const auto shell = makeShell(LexoRegion::intl);
    shell->handleOpenURL(QUrl(QStringLiteral("https://lexo.example/about")));
    EXPECT_EQ(router.selectedSidebar(), AppSidebar::capture);
    EXPECT_TRUE(log.calls.isEmpty());
    shell->handleLaunchArguments({ QStringLiteral("--verbose"), QStringLiteral("lexo://share/abcdEFGH1234") });
    EXPECT_EQ(router.selectedSidebar(), AppSidebar::library);
    EXPECT_EQ(log.calls, QStringList { QStringLiteral("library.pendingShareSlug(abcdEFGH1234)") });
}

TEST_F(ShellWindowControllerTest, ContentThatGoesEndsItsLaunchAtTheNextStep)
{
    LaunchGate gate;
    library.gate = &gate;
    library.groupIDs = { QStringLiteral("g1") };
    const auto shell = makeShell(LexoRegion::intl);
    shell->contentAppeared();
    settle();
    shell->contentGone();
    gate.open();
    settle();
    EXPECT_FALSE(log.calls.join(u' ').contains(u"ensureSelection"));
}

} // namespace
} // namespace lexo
