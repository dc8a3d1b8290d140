/*
 * Checks that session presence follows an identity's state as a plain yes or no, and signals only
 * when that answer flips. State changes arrive asynchronously, so each one is followed by settle
 * before presence and signal count are read.
 */
#include "LexoFeatures/Shell/SessionPresence.h"
#include "support/Settle.h"
#include "support/fakes/FakeIdentitySession.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using namespace test;

TEST(SessionPresenceTest, FollowsTheIdentitysStatesAndNotifiesOnlyWhenPresenceChanges)
{
    FakeIdentitySession identity;
    SessionPresence presence;
    QSignalSpy changed(&presence, &SessionPresence::hasSessionChanged);
    presence.follow(identity);
    settle();
    EXPECT_FALSE(presence.hasSession());
    EXPECT_EQ(changed.count(), 0);

    const struct {
        LexoAuthState state;
        bool hasSession;
        // A running total since the spy was made. Going from u1 to u2 keeps it at 1, as a session
        // is there both times; signed out and then unknown both mean none, so it stays at 2.
        int notifications;
    } steps[] = {
        { LexoAuthState::anonymous(QStringLiteral("u1")), true, 1 },
        { LexoAuthState::anonymous(QStringLiteral("u2")), true, 1 },
        { LexoAuthState::signedOut(), false, 2 },
        { LexoAuthState::unknown(), false, 2 },
        { LexoAuthState::anonymous(QStringLiteral("u3")), true, 3 },
    };
    for (const auto &step : steps) {
        identity.setState(step.state);
        settle();
        EXPECT_EQ(presence.hasSession(), step.hasSession);
        EXPECT_EQ(changed.count(), step.notifications);
    }
}

TEST(SessionPresenceTest, ANewIdentityReplacesTheOneFollowed)
{
    FakeIdentitySession first(LexoAuthState::anonymous(QStringLiteral("u1")));
    FakeIdentitySession second;
    SessionPresence presence;
    presence.follow(first);
    settle();
    EXPECT_TRUE(presence.hasSession());
    presence.follow(second);
    settle();
    EXPECT_FALSE(presence.hasSession());
    // This state has a session, so presence would turn true again if the first identity were still
    // heard.
    first.setState(LexoAuthState::anonymous(QStringLiteral("u2")));
    settle();
    EXPECT_FALSE(presence.hasSession()) << "the first identity is no longer followed";
    // Following another identity must also drop the old subscription, not just ignore what it
    // delivers.
    EXPECT_EQ(first.subscriberCount(), 0);
}

} // namespace
} // namespace lexo
