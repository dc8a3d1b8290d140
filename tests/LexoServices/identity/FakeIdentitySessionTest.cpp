/*
 * Holds the fake identity session to the same contract as the real service, so that tests built on
 * the fake can rely on it, and checks how its sign-out fails on demand.
 */
#include "LexoServices/identity/IdentitySessionContract.h"

#include "support/fakes/FakeIdentitySession.h"

#include <stdexcept>

namespace lexo {
namespace {

using S = LexoAuthState;

TEST(FakeIdentitySession, KeepsTheIdentitySessionContract)
{
    test::FakeIdentitySession session(S::signedIn("u-1", QString("a@example.com")));
    test::expectIdentitySessionContract(session);
    EXPECT_EQ(session.signOuts, 1);
}

TEST(FakeIdentitySession, AFailingSignOutThrowsAndPublishesNothing)
{
    test::FakeIdentitySession session(S::anonymous("anon-1"));
    test::StateRecorder recorder;
    recorder.start(session.stateStream());
    session.signOutFailure = std::make_exception_ptr(std::runtime_error("refused"));
    EXPECT_THROW(test::await(session.signOut()), std::runtime_error);
    // A later state marks the end of the recording: had the failed sign-out published anything, it
    // would sit between these two.
    session.setState(S::signedIn("u-2"));
    ASSERT_TRUE(test::waitFor([&] { return recorder.states.size() == 2; }));
    test::settle();
    EXPECT_EQ(recorder.states, (QList<S> { S::anonymous("anon-1"), S::signedIn("u-2") }));
    EXPECT_EQ(session.subscriberCount(), 1);
}

} // namespace
} // namespace lexo
