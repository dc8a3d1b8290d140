#include "LexoServices/identity/AuthStateBroadcaster.h"

#include "LexoServices/sync/StreamRecorder.h"
#include "support/Settle.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

using S = LexoAuthState;

// What is no change of user: a state published again (the global session publishes each signed-out
// state), the session becoming known as signed out, a sign-up that keeps the anonymous uid, a new
// profile of the same user. A stream opened later starts with the user of the moment alone.
TEST(AuthStateBroadcasterTest, OnlyAnotherUserOrASessionEndingOrComingIsAChangeOfUser)
{
    AuthStateBroadcaster broadcaster(S::unknown());
    const test::StreamRecorder<UserChange> changes(broadcaster.userChanges());
    const struct {
        S state;
        bool forced;
        bool told;
    } steps[] = {
        { S::signedOut(), false, false },
        { S::signedOut(), true, false },
        { S::anonymous("anon-1"), false, true },
        { S::anonymous("anon-1"), true, false },
        { S::signedIn("anon-1", QString("a@b.c")), false, false },
        { S::signedIn("anon-1", QString("a@b.c"), QString("A")), false, false },
        { S::signedOut(), false, true },
        { S::signedOut(), true, false },
        { S::anonymous("anon-2"), false, true },
    };
    qsizetype expected = 1; // the stream's first: no user yet
    for (const auto &step : steps) {
        SCOPED_TRACE(step.state.uid().value_or("-").toStdString());
        if (step.forced)
            broadcaster.publish(step.state);
        else
            broadcaster.setState(step.state);
        test::settle();
        expected += step.told ? 1 : 0;
        EXPECT_EQ(changes.values().size(), expected);
    }
    EXPECT_EQ(changes.values(),
        (QList<UserChange> { { std::nullopt, std::nullopt }, { S::anonymous("anon-1"), std::nullopt },
            { std::nullopt, QString("anon-1") }, { S::anonymous("anon-2"), QString("anon-1") } }));

    const test::StreamRecorder<UserChange> late(broadcaster.userChanges());
    ASSERT_TRUE(test::waitFor([&] { return late.values().size() == 1; }));
    EXPECT_EQ(late.values().constFirst(), (UserChange { S::anonymous("anon-2"), std::nullopt }));
}

} // namespace
} // namespace lexo
