/*
 * Drives the window's controller from outside and checks what it passes on from its parts:
 * onboarding, the launch, share links, preferences, the session and update checks. The roles
 * arrive through setServices, which may come after the content has appeared; the launch then
 * happens at that point. The fakes share one call log, so the launch calls can be compared
 * together with their order. Much of the work is asynchronous, so the tests let the event loop
 * settle or wait for a signal before they look at the outcome.
 */
#include "LexoFeatures/Shell/ShellWindowController.h"
#include "LexoFeatures/Shell/AppRouter.h"
#include "LexoFeatures/Shell/AppServices.h"
#include "LexoFeatures/Shell/ShellLaunchFakes.h"
#include "LexoPlatform/LocaleDefaults.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoServices/config/LexoConfig.h"
#include "LexoServices/reporting/SentryService.h"
#include "LexoServices/updates/LexoUpdater.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "domain/text/LocaleState.h"
#include "support/Await.h"
#include "support/LogCapture.h"
#include "support/LoopbackServer.h"
#include "support/Settle.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"
#include "support/fakes/FakeIdentitySession.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using namespace test;

class ShellWindowControllerTest : public ::testing::Test {
protected:
    TempSettings temp;
    SettingsUserDefaults defaults { temp.settings() };
    LocaleState locale { localeDefaultsIn(defaults), [] { return QStringList { QStringLiteral("zh-CN") }; } };
    AppRouter router { defaults };
    ShellCallLog log;
    FakeLibraryLaunch library { log };
    FakeCaptureLaunch capture { log };
    FakeAccountLaunch account { log };
    LexoConfig config { ConfigSources({ { QStringLiteral("LEXO_REGION"), QStringLiteral("cn") } }, {}) };
    SentryService sentry { config, QStringLiteral("I"), {} };

    std::unique_ptr<ShellWindowController> makeShell(LexoRegion region)
    {
        // The last argument is the agent switch, off here; the test of the window's signals turns
        // it on and reads it back through agentEnabled.
        auto shell = std::make_unique<ShellWindowController>(router, defaults, locale, region, false);
        // The roles go in by position: library, capture, account, error reporting and the identity
        // session, which is left out here.
        shell->setServices({ &library, &capture, &account, &sentry, nullptr });
        return shell;
    }
};

TEST_F(ShellWindowControllerTest, ChinaBootstrapsOnlyOnceOnboardingIsFinished)
{
    LogCapture capturedLog;
    const auto shell = makeShell(LexoRegion::cn);
    shell->contentAppeared();
    settle();
    // In the China region the appearing content shows the onboarding and does not yet bootstrap
    // the account.
    EXPECT_TRUE(shell->showingOnboarding());
    EXPECT_EQ(log.count(QStringLiteral("account.bootstrap")), 0);
    // Drops whatever the first appearance logged, so the comparison at the end holds just the
    // calls that finishing the onboarding caused.
    log.calls.clear();

    shell->completeOnboarding();
    settle();
    EXPECT_FALSE(shell->showingOnboarding());
    EXPECT_TRUE(defaults.boolValue(LexoSettingsKeys::aiConsent));
    EXPECT_TRUE(defaults.boolValue(LexoSettingsKeys::onboardingCompleted));
    EXPECT_EQ(capturedLog.count(QStringLiteral("Sentry disabled")), 1); // the start ran (no DSN here)
    // Compared whole, so a changed order, a second bootstrap or an additional load fails here. The
    // timeline's two lines stand together because no gate is set.
    EXPECT_EQ(log.calls,
        (QStringList { QStringLiteral("account.bootstrap"), QStringLiteral("library.refreshGroups"),
            QStringLiteral("capture.restoreTimeline(50)"), QStringLiteral("capture.restoreTimeline.done") }));
}

TEST_F(ShellWindowControllerTest, TheWindowSeesEveryPartsChangeUnderItsOwnName)
{
    ShellWindowController shell(router, defaults, locale, LexoRegion::intl, true);
    // The spies are attached before the controller is given anything, so the counts below start
    // from zero.
    QSignalSpy ready(&shell, &ShellWindowController::readyChanged);
    QSignalSpy services(&shell, &ShellWindowController::servicesChanged);
    QSignalSpy session(&shell, &ShellWindowController::hasSessionChanged);
    QSignalSpy showing(&shell, &ShellWindowController::showingOnboardingChanged);
    QSignalSpy completed(&shell, &ShellWindowController::onboardingCompletedChanged);
    QSignalSpy ambient(&shell, &ShellWindowController::ambientStyleChanged);
    QSignalSpy launches(&shell, &ShellWindowController::launchCountChanged);
    QSignalSpy links(&shell, &ShellWindowController::linksChanged);
    EXPECT_FALSE(shell.isReady());
    EXPECT_TRUE(shell.agentEnabled());
    EXPECT_FALSE(shell.isChina());

    // Without roles there is no library to take the slug, so nothing is logged. The same link
    // works further down, once the roles are in.
    shell.handleLaunchArguments({ QStringLiteral("lexo://share/abcdEFGH1234") });
    EXPECT_TRUE(log.calls.isEmpty()) << "no library yet";
    shell.contentAppeared();
    EXPECT_TRUE(shell.showingOnboarding());
    EXPECT_EQ(showing.count(), 1);

    FakeIdentitySession identity(LexoAuthState::anonymous(QStringLiteral("u1")));
    // The second argument, the services object, is left out: the roles alone make the shell ready,
    // while servicesChanged stays silent.
    shell.setServices({ &library, &capture, &account, nullptr, &identity });
    settle();
    EXPECT_TRUE(shell.isReady());
    EXPECT_EQ(ready.count(), 1);
    EXPECT_EQ(services.count(), 0) << "no services object was given";
    // An anonymous user already counts as a session.
    EXPECT_TRUE(shell.hasSession());
    EXPECT_EQ(session.count(), 1);
    EXPECT_EQ(shell.launchCount(), 1) << "the content shown before the roles launched with them";
    EXPECT_EQ(launches.count(), 1);

    shell.handleLaunchArguments({ QStringLiteral("lexo://share/abcdEFGH1234") });
    EXPECT_EQ(router.selectedSidebar(), AppSidebar::library);
    // Written straight to the user defaults, past the shell, to show that the shell hears of it.
    defaults.setValue(LexoSettingsKeys::practiceAmbientStyle, QStringLiteral("breath"));
    EXPECT_EQ(shell.ambientStyle(), u"breath");
    EXPECT_EQ(ambient.count(), 1);
    shell.storeOnboardingConsent();
    EXPECT_TRUE(shell.onboardingCompleted());
    // A lower bound: storing the consent has to notify, but the number of signals is left open.
    EXPECT_GE(completed.count(), 1);
    shell.setLinks({ QStringLiteral("disclosure"), {}, {}, QUrl(QStringLiteral("https://apps.example/lexo?id=1 2")) });
    EXPECT_EQ(links.count(), 1);
    // The space in the query comes out percent-encoded, so id=1 2 reads id=1%202.
    EXPECT_EQ(shell.appStoreLink(), u"https://apps.example/lexo?id=1%202");
}

// The menu's and the sidebar's manual check: the updater's own check, whose answer the window
// hears from the shell; with no updater the answer is a failure, before the call returns.
TEST_F(ShellWindowControllerTest, TheUpdateCheckAsksTheUpdaterOrAnswersAFailureWithoutOne)
{
    ShellWindowController shell(router, defaults, locale, LexoRegion::intl, false);
    QSignalSpy answers(&shell, &ShellWindowController::updateCheckFinished);
    shell.checkForUpdates();
    // Checked without running the event loop in between, because the answer has to be given inside
    // the call.
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.at(0).at(0).value<LexoUpdater::CheckResult>(), LexoUpdater::CheckResult::failed);

    // A services object that lacks an updater has to be answered like no services object at all.
    AppServices withoutUpdater { AppServices::Parts {} };
    shell.setServices({}, &withoutUpdater);
    shell.checkForUpdates();
    ASSERT_EQ(answers.count(), 2);
    EXPECT_EQ(answers.at(1).at(0).value<LexoUpdater::CheckResult>(), LexoUpdater::CheckResult::failed);

    // The reply is queued before the check is asked for. The feed offers 2.0.0 and the
    // configuration below gives the running version as 1.0.0, which makes the answer newer.
    LoopbackServer feed;
    feed.enqueue(LoopbackServer::Response::text(200,
        R"(<?xml version="1.0"?><rss xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"><channel><item><title>Lexo</title><link>https://lexo.example/download/2.0.0</link><sparkle:shortVersionString>2.0.0</sparkle:shortVersionString><enclosure url="https://lexo.example/lexo.tar.gz" sparkle:os="linux"/></item></channel></rss>)",
        "application/rss+xml"));
    const LexoConfig updaterConfig(
        ConfigSources({ { QStringLiteral("LEXO_APPCAST_URL"), feed.url(QStringLiteral("/appcast.xml")).toString() } },
            { { QStringLiteral("CFBundleShortVersionString"), QStringLiteral("1.0.0") } }));
    // The URL callback just returns true, so nothing outside the test is opened through it.
    LexoUpdater updater { updaterConfig, [](const QUrl &) { return true; } };
    AppServices::Parts parts;
    parts.updater = &updater;
    AppServices withUpdater { parts };
    ShellWindowController updating(router, defaults, locale, LexoRegion::intl, false);
    QSignalSpy updatingAnswers(&updating, &ShellWindowController::updateCheckFinished);
    updating.setServices({}, &withUpdater);
    updating.checkForUpdates();
    // Still nothing right after the call, because the reply has to come in through the event loop,
    // which waitFor runs below.
    EXPECT_EQ(updatingAnswers.count(), 0) << "the answer waits for the feed";
    ASSERT_TRUE(waitFor([&] { return updatingAnswers.count() == 1; }));
    // One check makes one request.
    EXPECT_EQ(feed.requestCount(), 1);
    EXPECT_EQ(updatingAnswers.at(0).at(0).value<LexoUpdater::CheckResult>(), LexoUpdater::CheckResult::newer);
    EXPECT_EQ(updater.availableUpdateVersionText(), QStringLiteral("2.0.0"));
}

} // namespace
} // namespace lexo
