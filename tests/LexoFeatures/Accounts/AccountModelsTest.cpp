/*
 * Drives the Firebase and the CN account view models through sign-in, sign-out, deletion and the
 * loss of a session. The auth services are the real ones; the SDK, the OTP client, the token store
 * and the clean-up under them are fakes. A call enters through a model or an AccountStack, reaches
 * the fakes through the service and comes back as a state change that the model follows. That way
 * back is asynchronous, so tests settle before they read the state. The fakes record their calls
 * in lists, which lets the tests check order as well as outcome, and a closed clean-up gate holds
 * a sign-out halfway.
 */
#include "LexoFeatures/Accounts/AccountStack.h"
#include "LexoFeatures/Accounts/AccountViewModel.h"
#include "LexoFeatures/Accounts/CnAccountViewModel.h"
#include "LexoServices/china/CnAuthService.h"
#include "LexoServices/identity/FirebaseAuthService.h"

#include "LexoFeatures/Accounts/AccountsFakes.h"
#include "support/fakes/IdentityFakes.h"

#include "domain/errors/AuthError.h"
#include "domain/errors/NetworkError.h"

#include "support/Await.h"
#include "support/FakeJwt.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/Settle.h"
#include "support/WaitFor.h"

#include <QJsonObject>

#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using Kind = LexoAuthState::Kind;

// Fixture for the Firebase edition. Member order matters: the service refers to sdk, google and
// reporter, and the model refers to the service and the other fakes, so each is declared after
// what it uses and destroyed before it. The model sits in a unique_ptr so that a test can end it
// early.
class AccountViewModelTest : public ::testing::Test {
protected:
    test::LogCapture log;
    test::FakeIdentitySdk sdk;
    test::FakeGoogleSignIn google;
    test::FakeCrashReporter reporter;
    FirebaseAuthService auth { sdk, google, reporter };
    test::FakeOtp otp;
    test::FakeAccountService accounts;
    test::FakeSignedOutCleanup cleanup;
    test::ManualClock clock;
    test::ChineseLocale locale;
    std::unique_ptr<AccountViewModel> model
        = std::make_unique<AccountViewModel>(auth, otp, accounts, clock, locale, &cleanup);

    // A started model over a session that is anonymous, then signed in with Google.
    void signInWithGoogle()
    {
        AccountStack(*model).start();
        test::await(auth.bootstrap());
        auth.configureGoogleSignIn("client-1");
        test::await(model->runSignInWithGoogle());
        test::settle();
        ASSERT_EQ(model->state().kind(), Kind::signedIn);
        // Drops the calls made while signing in, so that a test sees only those of its own step.
        sdk.calls.clear();
    }
};

TEST_F(AccountViewModelTest, FollowsTheSessionOnlyAfterStartAndOnlyOnce)
{
    // The session exists before the model is started, which shows that the model does not pick it
    // up by itself.
    test::await(auth.bootstrap()); // anonymous "anon-1"
    test::settle();
    EXPECT_EQ(model->state(), LexoAuthState::unknown());
    EXPECT_FALSE(model->isFollowing());
    EXPECT_EQ(auth.subscriberCount(), 0);

    const AccountStack stack(*model);
    stack.start();
    // A second start must not subscribe again; the count below stays at 1.
    stack.start();
    test::settle();
    EXPECT_EQ(auth.subscriberCount(), 1);
    // Starting also delivers the state reached earlier: "anon-1" dates from the bootstrap above.
    EXPECT_EQ(model->state(), LexoAuthState::anonymous("anon-1"));
    EXPECT_TRUE(stack.hasSession());
    EXPECT_TRUE(stack.isAnonymous());
    EXPECT_EQ(stack.intl(), model.get());
    EXPECT_EQ(stack.cn(), nullptr);

    // Global bootstrap leaves everything to the shell.
    sdk.calls.clear();
    test::await(stack.bootstrap());
    EXPECT_TRUE(sdk.calls.isEmpty());

    // The model's end closes its subscription.
    model.reset();
    // The stack above still refers to the destroyed model, so it must not be used from here on.
    test::settle();
    EXPECT_EQ(auth.subscriberCount(), 0);
}

TEST_F(AccountViewModelTest, ANoSessionWhileIdleRestartsOneAnonymousSessionAndNoneDuringSignOut)
{
    AccountStack(*model).start();
    test::await(auth.bootstrap());
    test::settle();
    sdk.calls.clear();

    sdk.setUser(std::nullopt); // the hosted session ends by itself
    test::settle();
    // Exactly one call: the new session the model asked for must not set off another request when
    // it is reported back.
    EXPECT_EQ(sdk.calls, QStringList { "signInAnonymously" });
    EXPECT_EQ(model->state(), LexoAuthState::anonymous("anon-1"));
    EXPECT_EQ(log.count("Reusing existing Firebase user"), 0); // no second restart on the new session

    // During a sign-out the service restarts the session itself; the model starts none of its own.
    sdk.calls.clear();
    // Holds the sign-out inside its clean-up. By then the service has ended the old session and
    // begun the new one, so the model has had its chance to react to the gap while it is still
    // working.
    cleanup.gate.closed = true;
    QCoro::Task<> signingOut = model->runSignOut();
    test::settle();
    EXPECT_TRUE(model->isWorking());
    EXPECT_EQ(sdk.calls, (QStringList { "signOut", "signInAnonymously" }));
    EXPECT_EQ(log.count("Reusing existing Firebase user"), 0);
    cleanup.gate.open();
    // The task is kept and awaited only after the gate opens; awaited earlier, it could not
    // finish.
    test::await(std::move(signingOut));
    EXPECT_FALSE(model->isWorking());
}

TEST_F(AccountViewModelTest, GoogleSignInReportsFailuresButNotACancel)
{
    // In this order, each case also shows that starting clears the error the one before left.
    const struct {
        // A cancel is the user's own choice: it is logged, but leaves the error code empty. The
        // success row has to come last, because it ends signed in and the loop expects each row to
        // begin anonymous.
        const char *name;
        std::optional<AuthError> failure;
        QString errorCode; // empty: no error shown
        bool cancelLogged;
        Kind stateAfter;
    } cases[] = {
        { "failed", AuthError::googleSignInFailed("denied"), "auth.google_failed", false, Kind::anonymous },
        { "cancelled", AuthError::googleSignInCancelled(), {}, true, Kind::anonymous },
        { "failed again", AuthError::googleSignInFailed("denied"), "auth.google_failed", false, Kind::anonymous },
        { "success", std::nullopt, {}, false, Kind::signedIn },
    };
    auth.configureGoogleSignIn("client-1");
    AccountStack(*model).start();
    test::await(auth.bootstrap());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::settle();
        ASSERT_EQ(model->state().kind(), Kind::anonymous);
        // The log is shared by the rows, so the line from the cancelled one would otherwise still
        // be found in later rows.
        log.clear();
        if (c.failure)
            google.result = *c.failure;
        else
            google.result = GoogleSignIn::GoogleUser { QString("g-id-token"), "g-access-token" };
        test::await(model->runSignInWithGoogle());
        test::settle();
        EXPECT_FALSE(model->isWorking());
        EXPECT_EQ(model->lastErrorState().code, c.errorCode);
        EXPECT_EQ(log.contains("Google sign-in cancelled by user"), c.cancelLogged);
        EXPECT_EQ(model->state().kind(), c.stateAfter);
    }
}

TEST_F(AccountViewModelTest, SignOutCleansUpOnceAfterTheServiceReturnedAndAFailureKeepsEverything)
{
    signInWithGoogle();
    // The clean-up runs this probe and keeps the answer in cleanup.seen, which therefore holds the
    // SDK calls made up to that moment.
    cleanup.probe = [this] { return sdk.calls.join(','); };
    test::await(model->runSignOut());
    test::settle();
    EXPECT_EQ(cleanup.runs, 1);
    // Both calls are already there, so the clean-up runs after the service has finished, including
    // its restart of the anonymous session.
    EXPECT_EQ(cleanup.seen, QStringList { "signOut,signInAnonymously" });
    EXPECT_FALSE(model->hasError());
    EXPECT_EQ(model->state(), LexoAuthState::anonymous("anon-1"));

    signInWithGoogle();
    sdk.signOutError = AuthError::unknown("keychain locked");
    test::await(model->runSignOut());
    test::settle();
    // Still 1 from the first sign-out: when the SDK refuses, the user remains signed in and the
    // local data must remain too.
    EXPECT_EQ(cleanup.runs, 1);
    EXPECT_EQ(model->lastErrorState().code, "auth.unknown");
    EXPECT_FALSE(model->isWorking());
    EXPECT_EQ(model->state().kind(), Kind::signedIn);
}

TEST_F(AccountViewModelTest, ASignOutWhoseAnonymousRestartFailsStillEndsTheAccount)
{
    signInWithGoogle();
    // The SDK's sign-out itself succeeds here; only the anonymous session that should follow it
    // fails.
    sdk.anonymousResult = AuthError::anonymousAuthFailed("offline");
    test::await(model->runSignOut());
    // Compares codes only, so the detail text ("x" here, "offline" above) plays no part.
    EXPECT_EQ(model->lastErrorState().code, AuthError::anonymousAuthFailed("x").code());
    // The account has ended although an error is shown, so its local data is cleaned up all the
    // same.
    EXPECT_EQ(cleanup.runs, 1);
    EXPECT_FALSE(model->isWorking());
    // Once idle, one more attempt at a session.
    test::settle();
    // The service makes the first anonymous attempt and the idle model the second. There is no
    // third: a failed attempt does not start another by itself, so being offline causes no endless
    // loop.
    EXPECT_EQ(sdk.calls, (QStringList { "signOut", "signInAnonymously", "signInAnonymously" }));
    sdk.anonymousResult = IdentityUser { "anon-2", {}, {}, {}, true };
    sdk.notifyListeners(std::nullopt); // a later report of no session while idle restarts it as ever
    test::settle();
    EXPECT_EQ(model->state(), LexoAuthState::anonymous("anon-2"));
}

TEST_F(AccountViewModelTest, DeletionSignsOutOnAcceptanceAndShowsARefusal)
{
    // Once the server accepts, the account is gone, so a failing sign-out neither shows an error
    // nor prevents the clean-up; it only stops before the anonymous restart. A refusal never
    // reaches the SDK.
    const struct {
        const char *name;
        // An exception_ptr can hold a NetworkError as well as a plain std::exception; an empty one
        // lets the deletion succeed.
        std::exception_ptr deletionFailure;
        std::optional<AuthError> signOutFailure;
        bool accepted;
        QString errorCode;
        QString errorDetail;
        QStringList sdkCalls;
    } cases[] = {
        { "accepted", {}, std::nullopt, true, {}, {}, { "signOut", "signInAnonymously" } },
        { "accepted, sign-out fails", {}, AuthError::unknown("locked"), true, {}, {}, { "signOut" } },
        { "refused", test::failureOf(NetworkError::httpStatus(403, "forbidden")), std::nullopt, false,
            "network.http_403", {}, {} },
        { "not a LexoError", std::make_exception_ptr(std::runtime_error("disk on fire")), std::nullopt, false,
            "auth.unknown", "disk on fire", {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        signInWithGoogle();
        accounts.failure = c.deletionFailure;
        sdk.signOutError = c.signOutFailure;
        EXPECT_EQ(test::await(model->runDeleteAccount()), c.accepted);
        EXPECT_FALSE(model->isWorking());
        EXPECT_EQ(model->lastErrorState().code, c.errorCode);
        if (!c.errorDetail.isEmpty()) {
            // An exception that is not a LexoError becomes auth.unknown and keeps its what() text
            // as the detail.
            EXPECT_EQ(model->lastError()->diagnostics().value("detail"), c.errorDetail);
        }
        EXPECT_EQ(sdk.calls, c.sdkCalls);
        // Nothing of a deleted account stays behind.
        EXPECT_EQ(cleanup.runs, c.accepted ? 1 : 0);
        // The fakes live through all rows, so the count goes back to 0 and each row can expect
        // exactly 1 or 0.
        cleanup.runs = 0;
        sdk.signOutError.reset();
    }
}

// Fixture for the CN edition. The service and the model are created by build() and not with the
// fixture, so that a test can fill the token store first. The model is declared last and so is
// destroyed before the service and the fakes it refers to.
class CnAccountViewModelTest : public ::testing::Test {
protected:
    test::LogCapture log;
    test::FakeCnOtpClient client;
    test::MemoryTokenStore store;
    std::unique_ptr<CnAuthService> auth;
    test::FakeAccountService accounts;
    test::FakeSignedOutCleanup cleanup;
    test::ManualClock clock;
    test::ChineseLocale locale;
    std::unique_ptr<CnAccountViewModel> model;

    CnAccountViewModelTest()
    {
        // The service reads the session out of this token: "sub" becomes the user id "anon-cn" and
        // the provider makes it anonymous. "exp" lies far beyond the fixed time of 1,800,000,000
        // that build() gives the service.
        client.anonymousAccessToken = test::fakeJwt(
            { { "sub", "anon-cn" }, { "sign_in_provider", "anonymous" }, { "exp", qint64(4102444800) } });
    }

    void build()
    {
        // The clock is a constant, so token lifetimes do not depend on the day the tests run.
        auth = std::make_unique<CnAuthService>(
            client, store, QUrl("https://api.example.cn"), [] { return 1'800'000'000.0; });
        model = std::make_unique<CnAccountViewModel>(*auth, client, accounts, clock, locale, &cleanup);
        test::settle();
    }

    // A stored SMS login for 15900001111.
    void storeSignedIn()
    {
        // Called before build(), so that the service comes up signed in. The model then shows the
        // number as 159****1111: the first three and the last four digits, with the middle four
        // hidden.
        store.set = CnTokenSet { "access-1", "refresh-1", 1'900'000'000.0, QString("15900001111") };
    }
};

TEST_F(CnAccountViewModelTest, AsksForAnAnonymousSessionOnlyOnceBootstrapped)
{
    build();
    // Unlike the Firebase model, this one follows its service without a call to start().
    EXPECT_TRUE(model->isFollowing());
    EXPECT_EQ(model->state(), LexoAuthState::signedOut());
    EXPECT_TRUE(client.calls.isEmpty());
    EXPECT_FALSE(model->hasBootstrapped());

    // The session ending before onboarding is done asks for nothing either.
    auth->setState(LexoAuthState::unknown());
    // The state was signedOut already; going through unknown makes this a real change that the
    // model gets to see.
    auth->setState(LexoAuthState::signedOut());
    test::settle();
    EXPECT_TRUE(client.calls.isEmpty());

    const AccountStack stack(*model);
    stack.start(); // already following: still one subscription
    test::await(stack.bootstrap());
    test::settle();
    EXPECT_EQ(client.calls, QStringList { "anonymous" });
    EXPECT_TRUE(model->hasBootstrapped());
    EXPECT_EQ(model->state(), LexoAuthState::anonymous("anon-cn"));
    EXPECT_TRUE(stack.hasSession());

    // Bootstrapped, a lost session is replaced inside the follower.
    store.clear();
    auth->setState(LexoAuthState::signedOut());
    test::settle();
    // Nobody called bootstrap() a second time: the model itself asked when it saw signedOut.
    EXPECT_EQ(client.calls, (QStringList { "anonymous", "anonymous" }));
    EXPECT_EQ(model->state(), LexoAuthState::anonymous("anon-cn"));
}

// A screen that needs a session and finds none (the floating panel opened again, as its notice
// asks) has one asked for, each time, but never before onboarding asked for the first.
TEST_F(CnAccountViewModelTest, AScreenNeedingASessionAsksForOneOnlyOnceBootstrapped)
{
    build();
    model->sessionNeeded();
    test::settle();
    EXPECT_TRUE(client.calls.isEmpty());

    // The bootstrap runs and counts as done, but leaves no session behind, which is the situation
    // a screen then finds.
    client.anonymousFailure = std::make_exception_ptr(NetworkError::httpStatus(503));
    test::await(model->bootstrap());
    test::settle();
    ASSERT_EQ(client.calls, QStringList { "anonymous" });
    ASSERT_FALSE(model->hasSession());
    // The bootstrap made call 1, so "opening" is also the total number of calls expected after
    // each round. One request per opening, with no retries in between.
    for (int opening = 2; opening <= 3; ++opening) {
        model->sessionNeeded();
        test::settle();
        EXPECT_EQ(client.calls.size(), opening);
        EXPECT_FALSE(model->hasSession());
    }
    client.anonymousFailure = nullptr;
    model->sessionNeeded();
    ASSERT_TRUE(test::waitFor([&] { return model->hasSession(); }));
    // The bootstrap, two failed openings and the one that succeeded.
    EXPECT_EQ(client.calls.size(), 4);
}

TEST_F(CnAccountViewModelTest, DerivedValuesFollowTheState)
{
    build();
    const AccountStack stack(*model);
    const struct {
        LexoAuthState state;
        bool hasSession;
        bool isAnonymous;
        std::optional<QString> maskedPhone;
    } cases[] = {
        { LexoAuthState::unknown(), false, false, std::nullopt },
        { LexoAuthState::signedOut(), false, false, std::nullopt },
        { LexoAuthState::anonymous("a"), true, true, std::nullopt },
        { LexoAuthState::signedIn("u", std::nullopt, QString("159****1111")), true, false, QString("159****1111") },
    };
    for (const auto &c : cases) {
        // The model has not bootstrapped here, so signedOut stays as it is and is not replaced by
        // an anonymous session.
        auth->setState(c.state);
        test::settle();
        ASSERT_EQ(model->state(), c.state);
        EXPECT_EQ(stack.hasSession(), c.hasSession);
        EXPECT_EQ(stack.isAnonymous(), c.isAnonymous);
        EXPECT_EQ(model->maskedPhone(), c.maskedPhone);
        // The text form turns a missing number into an empty string.
        EXPECT_EQ(model->maskedPhoneText(), c.maskedPhone.value_or(QString()));
    }
}

TEST_F(CnAccountViewModelTest, SignOutCleansUpThenStartsAnAnonymousSessionAndKeepsAnEarlierError)
{
    storeSignedIn();
    build();
    ASSERT_EQ(model->maskedPhone(), QString("159****1111"));
    // The refused deletion leaves an error behind, which the sign-out below must not clear.
    accounts.failure = test::failureOf(NetworkError::httpStatus(500));
    EXPECT_FALSE(test::await(model->runDeleteAccount()));
    ASSERT_EQ(model->lastErrorState().code, "network.http_500");

    cleanup.probe = [this] { return store.set ? QString("stored") : QString("cleared"); };
    // With the gate closed the order can be observed: tokens cleared, then the clean-up, and only
    // then the new anonymous session. The Firebase edition differs, since its service restarts the
    // session before the clean-up.
    cleanup.gate.closed = true;
    QCoro::Task<> signingOut = model->runSignOut();
    test::settle();
    EXPECT_TRUE(model->isWorking());
    EXPECT_EQ(cleanup.seen, QStringList { "cleared" });
    EXPECT_TRUE(client.calls.isEmpty()); // the new session waits for the clean-up
    cleanup.gate.open();
    test::await(std::move(signingOut));
    EXPECT_EQ(client.calls, QStringList { "anonymous" });
    EXPECT_FALSE(model->isWorking());
    // bootstrap() was never called in this test; a sign-out that asks for a new session counts as
    // one.
    EXPECT_TRUE(model->hasBootstrapped());
    EXPECT_EQ(model->lastErrorState().code, "network.http_500");
    test::settle();
    EXPECT_EQ(model->state(), LexoAuthState::anonymous("anon-cn"));
    EXPECT_EQ(cleanup.runs, 1);
}

TEST_F(CnAccountViewModelTest, AcceptedDeletionEndsTheSessionBeforeItReturns)
{
    storeSignedIn();
    build();
    cleanup.probe = [this] { return store.set ? QString("stored") : QString("cleared"); };
    // There is no settle between this and the checks: sign-out, clean-up and the request for a new
    // session must all be over when the task ends.
    EXPECT_TRUE(test::await(model->runDeleteAccount()));
    EXPECT_EQ(accounts.deletions, 1);
    EXPECT_EQ(cleanup.seen, QStringList { "cleared" });
    EXPECT_EQ(client.calls, QStringList { "anonymous" });
    EXPECT_FALSE(model->hasError());
    EXPECT_FALSE(model->isWorking());
    EXPECT_TRUE(model->hasBootstrapped());
}

} // namespace
} // namespace lexo
