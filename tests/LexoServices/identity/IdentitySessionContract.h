#pragma once

#include "LexoServices/identity/IdentitySessioning.h"

#include "support/Await.h"
#include "support/Settle.h"
#include "support/WaitFor.h"
#include "support/fakes/IdentityFakes.h"

#include <gtest/gtest.h>

namespace lexo::test {

// What every identity session promises a screen, checked through the role on a session with a
// signed-in user: each new stream starts with the current state; the states of a sign-out reach
// every subscriber in the same order, pass through signedOut and end with the state the session
// then reports, which no longer has the signed-in user.
inline void expectIdentitySessionContract(IdentitySessioning &session)
{
    const LexoAuthState before = session.state();
    ASSERT_EQ(before.kind(), LexoAuthState::Kind::signedIn);
    StateRecorder first;
    StateRecorder second;
    first.start(session.stateStream());
    second.start(session.stateStream());
    ASSERT_TRUE(waitFor([&] { return first.states.size() == 1 && second.states.size() == 1; }));
    EXPECT_EQ(first.states.front(), before);

    await(session.signOut());
    const LexoAuthState after = session.state();
    EXPECT_NE(after.kind(), LexoAuthState::Kind::signedIn);
    ASSERT_TRUE(waitFor([&] { return first.states.back() == after && second.states.size() == first.states.size(); }));
    settle();
    EXPECT_EQ(second.states, first.states);
    EXPECT_TRUE(first.states.contains(LexoAuthState::signedOut()));

    StateRecorder late;
    late.start(session.stateStream(), 1);
    ASSERT_TRUE(waitFor([&] { return late.states.size() == 1; }));
    EXPECT_EQ(late.states.front(), after);
}

} // namespace lexo::test
