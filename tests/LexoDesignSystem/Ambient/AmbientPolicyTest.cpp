/*
 * Runs the policy, the background state and the responder together over fake system signals and
 * fake accessibility settings. A test changes a fake, the policy takes over the new value, and the
 * backgrounds attached to it derive their style, pause and opacity anew. Control also runs the
 * other way: whether an attached background animates decides if the policy asks the system to poll
 * for heat.
 */
#include "LexoDesignSystem/Ambient/AmbientPolicy.h"
#include "LexoDesignSystem/Ambient/AmbientBackgroundState.h"
#include "LexoDesignSystem/Ambient/AmbientResponder.h"

#include "LexoDesignSystem/Ambient/FakeSystemSignals.h"
#include "support/FakeAccessibilitySettings.h"
#include "support/ManualClock.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using namespace std::chrono_literals;

class AmbientPolicyTest : public ::testing::Test {
protected:
    // The fakes come before the policy, which is built from them; members are destroyed in
    // reverse, so the policy goes first.
    test::FakeSystemSignals system;
    test::FakeAccessibilitySettings accessibility;
    AmbientPolicy policy { system, accessibility };
};

TEST_F(AmbientPolicyTest, FlagsFollowTheirSourcesAndNotifyOnlyRealChanges)
{
    QSignalSpy lowPower(&policy, &AmbientPolicy::lowPowerModeChanged);
    QSignalSpy thermal(&policy, &AmbientPolicy::thermalThrottledChanged);
    QSignalSpy occluded(&policy, &AmbientPolicy::appOccludedChanged);
    QSignalSpy inactive(&policy, &AmbientPolicy::appInactiveChanged);
    QSignalSpy contrast(&policy, &AmbientPolicy::increaseContrastChanged);

    system.setLowPower(true);
    // Announces a change while all values stay the same, so the low power count below must remain
    // 1.
    system.ping();
    system.setThermal(true);
    system.setOccluded(true);
    system.setInactive(true);
    accessibility.setIncreaseContrast(true);
    // Reduce motion comes from the same settings object, and the contrast spy must still count a
    // single change.
    accessibility.setReduceMotion(true);

    EXPECT_TRUE(policy.lowPowerMode());
    EXPECT_TRUE(policy.thermalThrottled());
    EXPECT_TRUE(policy.appOccluded());
    EXPECT_TRUE(policy.appInactive());
    EXPECT_TRUE(policy.increaseContrast());
    for (const QSignalSpy *spy : { &lowPower, &thermal, &occluded, &inactive, &contrast })
        EXPECT_EQ(spy->size(), 1);
}

TEST_F(AmbientPolicyTest, PollsHeatWhileAnyBackgroundAnimates)
{
    AmbientBackgroundState first;
    AmbientBackgroundState second;
    first.setPolicy(&policy);
    EXPECT_TRUE(system.isThermalPolling()) << "rain at rest animates";
    second.setPolicy(&policy);
    // A solid background does not animate, but the second one still shows rain, so polling goes
    // on.
    first.setStyle(QStringLiteral("solid"));
    EXPECT_TRUE(system.isThermalPolling());
    system.setOccluded(true);
    EXPECT_FALSE(system.isThermalPolling()) << "every background paused";
    system.setOccluded(false);
    EXPECT_TRUE(system.isThermalPolling());
    second.setPolicy(nullptr);
    EXPECT_FALSE(system.isThermalPolling());
    // On with the first background, off when occluded, on again, off when the second detaches.
    // Attaching the second and turning the first solid do not change the answer, so they cause no
    // call.
    EXPECT_EQ(system.pollingSwitches, 4);
}

TEST_F(AmbientPolicyTest, HeatAndLowPowerThrottleContrastForcesTheSurface)
{
    AmbientBackgroundState state;
    state.setPolicy(&policy);
    // Created after the policy is attached, so that attaching does not count.
    QSignalSpy derived(&state, &AmbientBackgroundState::derivedChanged);
    system.setThermal(true);
    EXPECT_TRUE(state.throttled());
    system.setThermal(false);
    system.setLowPower(true);
    EXPECT_TRUE(state.throttled());
    system.ping();
    EXPECT_EQ(derived.size(), 3) << "heat on, heat off, low power on; a ping changes nothing";
    accessibility.setIncreaseContrast(true);
    EXPECT_EQ(state.effectiveStyle(), AmbientBackgroundState::Style::solid);
    EXPECT_EQ(state.opacity(), 1.0);
}

TEST_F(AmbientPolicyTest, AnEngagedBreathRestsUntilTheResponderOpensAWindow)
{
    // The declaration order makes the state go first at the end, then the responder, then the
    // clock.
    test::ManualClock clock;
    AmbientResponder responder(clock);
    AmbientBackgroundState state;
    state.setPolicy(&policy);
    state.setStyle(QStringLiteral("breath"));
    state.setEngaged(true);
    state.setResponder(&responder);
    EXPECT_TRUE(state.paused());
    EXPECT_EQ(state.opacity(), 0.5);

    responder.emit(AmbientEventKind::milestone);
    EXPECT_FALSE(state.paused());
    EXPECT_EQ(state.stamps().size(), 1);
    // A milestone's window lasts 6.5 s, so this lands exactly on its end and the breath rests
    // again.
    clock.advance(6500ms);
    EXPECT_TRUE(state.paused());

    state.setReduceMotion(true);
    EXPECT_TRUE(state.frozen());
    EXPECT_TRUE(state.stamps().isEmpty()) << "a frozen layer gets no stamps";
}

TEST_F(AmbientPolicyTest, AnEngagedRainKeepsRunningAtFullOpacity)
{
    AmbientBackgroundState state;
    state.setPolicy(&policy);
    // An unknown text falls back to rain. No responder is set either, so the rain runs without any
    // window being open.
    state.setStyle(QStringLiteral("no such style"));
    state.setEngaged(true);
    EXPECT_EQ(state.effectiveStyle(), AmbientBackgroundState::Style::rain);
    EXPECT_FALSE(state.paused());
    EXPECT_EQ(state.opacity(), 1.0);
}

} // namespace
} // namespace lexo
