/*
 * Checks when the onboarding gate shows itself, what it stores, and what finishing it starts in
 * each region. The gate reads and writes the settings defaults, and work it starts shows up either
 * in the fakes' call log or in the captured log lines. Each test builds its own gate, because the
 * region is fixed at construction.
 */
#include "LexoFeatures/Shell/OnboardingGate.h"
#include "LexoFeatures/Shell/ShellLaunchFakes.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoServices/config/LexoConfig.h"
#include "LexoServices/reporting/SentryService.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "support/LogCapture.h"
#include "support/Settle.h"
#include "support/TempFolder.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using namespace test;

class OnboardingGateTest : public ::testing::Test {
protected:
    TempSettings temp;
    SettingsUserDefaults defaults { temp.settings() };
    ShellCallLog log;
    FakeLibraryLaunch library { log };
    FakeCaptureLaunch capture { log };
    FakeAccountLaunch account { log };
    // The config comes before the crash reporter built from it, and both before the roles, which
    // hold plain pointers to the members above.
    LexoConfig config { ConfigSources({ { QStringLiteral("LEXO_REGION"), QStringLiteral("cn") } }, {}) };
    SentryService sentry { config, QStringLiteral("I"), {} };
    ShellLaunchRoles roles { &library, &capture, &account, &sentry, nullptr };
};

TEST_F(OnboardingGateTest, GlobalFinishingStartsNothing)
{
    // Capturing starts before the gate exists, so a crash report line from any step of the test
    // would be seen.
    LogCapture capturedLog;
    OnboardingGate gate(defaults, LexoRegion::intl);
    gate.setShowing(true);
    gate.finish(roles);
    settle();
    EXPECT_FALSE(gate.showing());
    EXPECT_TRUE(log.calls.isEmpty());
    EXPECT_FALSE(capturedLog.contains(QStringLiteral("Sentry")));
}

TEST_F(OnboardingGateTest, ItComesInFrontOnlyUntilItIsCompleted)
{
    OnboardingGate gate(defaults, LexoRegion::intl);
    QSignalSpy completed(&gate, &OnboardingGate::completedChanged);
    QSignalSpy showing(&gate, &OnboardingGate::showingChanged);
    gate.presentIfNeeded();
    EXPECT_TRUE(gate.showing());
    EXPECT_EQ(showing.count(), 1);

    // Storing the consent sets both the completion and the AI consent, but does not hide the
    // sheet.
    gate.storeConsent();
    EXPECT_TRUE(gate.completed());
    EXPECT_TRUE(defaults.boolValue(LexoSettingsKeys::aiConsent));
    EXPECT_GE(completed.count(), 1) << "the stored completion notifies";
    EXPECT_TRUE(gate.showing()) << "storing the consent alone leaves the sheet to its owner";

    gate.setShowing(false);
    // Completion is stored by now, so this call changes nothing: one signal for showing and one
    // for hiding make the total of 2 below.
    gate.presentIfNeeded();
    EXPECT_FALSE(gate.showing());
    EXPECT_EQ(showing.count(), 2);
}

TEST_F(OnboardingGateTest, ChinasFinishWithoutTheRolesOnlyStartsCrashReports)
{
    LogCapture capturedLog;
    OnboardingGate gate(defaults, LexoRegion::cn);
    // Only the crash reporter is passed; complete has to cope with null for the other roles and
    // still store the completion.
    gate.complete({ nullptr, nullptr, nullptr, &sentry, nullptr });
    settle();
    EXPECT_TRUE(gate.completed());
    EXPECT_EQ(capturedLog.count(QStringLiteral("Sentry disabled")), 1);
    EXPECT_TRUE(log.calls.isEmpty());
}

} // namespace
} // namespace lexo
