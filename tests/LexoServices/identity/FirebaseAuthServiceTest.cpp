/*
 * Drives FirebaseAuthService against a fake SDK, a fake Google sign-in, a recording crash reporter
 * and a clock moved by hand. A test sets the result the SDK will give, awaits one service call,
 * then checks the resulting state, the SDK calls made, the log lines and what was reported. State
 * streams deliver asynchronously, so tests wait for an expected count and then let things settle
 * before they claim that nothing more came. The back-off tests depend on the exact order of clock
 * steps and requests.
 */
#include "LexoServices/identity/FirebaseAuthService.h"

#include "LexoServices/identity/IdentitySessionContract.h"
#include "LexoServices/sync/StreamRecorder.h"
#include "support/fakes/IdentityFakes.h"

#include "domain/errors/AuthError.h"

#include "support/Await.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/Settle.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

using test::FakeIdentitySdk;
using S = LexoAuthState;

// The last field marks an anonymous user. The uid "anon-1" is also what the fake SDK gives for an
// anonymous sign-in when a test sets no other result.
const IdentityUser kAnonymous { "anon-1", {}, {}, {}, true };
const IdentityUser kNamed { "user-1", QString("a@example.com"), QString("A"), {}, false };

// The service comes last because it is built from the fakes and the clock above it, and so it is
// also destroyed before them. The log capture comes first, so it covers the service's whole life.
class FirebaseAuthServiceTest : public ::testing::Test {
protected:
    test::LogCapture log;
    FakeIdentitySdk sdk;
    test::FakeGoogleSignIn google;
    test::FakeCrashReporter reporter;
    test::ManualClock clock;
    FirebaseAuthService service { sdk, google, reporter, &clock };

    // Runs `task` and returns the AuthError it throws.
    AuthError::Kind authErrorOf(QCoro::Task<> &&task)
    {
        // Other exception types pass through and fail the test. When nothing is thrown, the
        // failure is recorded before returning, so a caller that expects Kind::unknown cannot pass
        // by accident.
        try {
            test::await(std::move(task));
        } catch (const AuthError &error) {
            return error.kind();
        }
        ADD_FAILURE() << "no AuthError";
        return AuthError::Kind::unknown;
    }
};

TEST_F(FirebaseAuthServiceTest, BootstrapWithoutAUserSignsInAnonymouslyOnce)
{
    // Subscribing before bootstrap and waiting for the first delivery makes sure that the initial
    // unknown state is seen and not overtaken by the anonymous one.
    test::StateRecorder recorder;
    recorder.start(service.stateStream());
    ASSERT_TRUE(test::waitFor([&] { return recorder.states.size() == 1; }));
    EXPECT_EQ(recorder.states.front(), S::unknown());

    test::await(service.bootstrap());
    EXPECT_EQ(service.state(), S::anonymous("anon-1"));
    EXPECT_TRUE(log.contains("No Firebase user · starting anonymous sign-in", "lexo.auth"));
    ASSERT_EQ(reporter.breadcrumbs.size(), 1);
    EXPECT_EQ(reporter.breadcrumbs[0].category, "auth");
    EXPECT_EQ(reporter.breadcrumbs[0].message, "anonymous sign-in succeeded");
    EXPECT_EQ(reporter.breadcrumbs[0].data, (QMap<QString, QString> { { "uid", "anon-1" } }));

    // A second start reuses the user, adds no listener and publishes nothing new.
    test::await(service.bootstrap());
    EXPECT_EQ(sdk.calls.count("signInAnonymously"), 1);
    EXPECT_EQ(sdk.listenerCount(), 1);
    EXPECT_TRUE(log.contains("Reusing existing Firebase user · uid=<private>", "lexo.auth"));
    ASSERT_TRUE(test::waitFor([&] { return recorder.states.size() >= 2; }));
    // A surplus state would arrive late, so the test settles before comparing the whole list.
    test::settle();
    EXPECT_EQ(recorder.states, (QList<S> { S::unknown(), S::anonymous("anon-1") }));
}

TEST_F(FirebaseAuthServiceTest, AnonymousFailureWithAUserAfterwardsIsNoError)
{
    // The SDK reports an error yet leaves a user behind. The service must look at the current user
    // before giving up: it takes over that user, logs the event and reports no crash.
    sdk.anonymousResult = AuthError::anonymousAuthFailed("KEYCHAIN_ERROR (HTTP 500)");
    sdk.userAfterAnonymousFailure = kAnonymous;
    test::await(service.bootstrap());
    EXPECT_EQ(service.state(), S::anonymous("anon-1"));
    EXPECT_TRUE(log.contains("Anonymous sign-in keychain error · but user is set · uid=<private>", "lexo.auth"));
    EXPECT_TRUE(reporter.captures.isEmpty());
}

TEST_F(FirebaseAuthServiceTest, AnonymousFailureWithoutAUserIsReportedAndThrown)
{
    sdk.anonymousResult = AuthError::anonymousAuthFailed("network error: timed out");
    EXPECT_EQ(authErrorOf(service.bootstrap()), AuthError::Kind::anonymousAuthFailed);
    EXPECT_TRUE(log.contains("Anonymous sign-in failed · network error: timed out", "lexo.auth"));
    ASSERT_EQ(reporter.captures.size(), 1);
    EXPECT_EQ(reporter.captures[0].code, "auth.anon_failed");
    EXPECT_EQ(reporter.captures[0].hint, std::nullopt);
    EXPECT_EQ(reporter.captures[0].diagnostics.value("detail"), "network error: timed out");
    // A failed start leaves the state at unknown instead of moving it to signedOut, so a session
    // that never started can be told from one that ended.
    EXPECT_EQ(service.state(), S::unknown());
}

TEST_F(FirebaseAuthServiceTest, IdTokenErrorsDependOnTheForceFlag)
{
    // No user: notSignedIn, and nothing logged.
    EXPECT_EQ(authErrorOf([](FirebaseAuthService &s) -> QCoro::Task<> { co_await s.idToken(false); }(service)),
        AuthError::Kind::notSignedIn);
    EXPECT_TRUE(log.entries("lexo.auth").isEmpty());

    sdk.setUser(kAnonymous);
    EXPECT_EQ(test::await(service.idToken(false)), "id-token-1");

    // The same SDK error reaches the caller in two forms: after a forced refresh it becomes
    // tokenExpired, and without force it arrives as the SDK gave it, detail included.
    sdk.tokenResult = AuthError::unknown("network error: timed out");
    EXPECT_EQ(authErrorOf([](FirebaseAuthService &s) -> QCoro::Task<> { co_await s.idToken(true); }(service)),
        AuthError::Kind::tokenExpired);
    EXPECT_TRUE(log.contains("getIDToken failed · forceRefresh=true · network error: timed out", "lexo.auth"));
    clock.advance(std::chrono::seconds(1)); // past the back-off
    try {
        test::await(service.idToken(false));
        ADD_FAILURE() << "no error";
    } catch (const AuthError &error) {
        EXPECT_EQ(error.kind(), AuthError::Kind::unknown);
        EXPECT_EQ(error.detail(), "network error: timed out");
    }
    // Three entries for four requests: the first one, made with no user, did not reach the SDK.
    EXPECT_EQ(sdk.calls, (QStringList { "idToken", "idToken:forced", "idToken" }));
}

// Offline, every request asks for a token: the identity service is asked again only when the
// back-off step (1 s, doubling) has passed, with one log line per step; a token resets it.
TEST_F(FirebaseAuthServiceTest, FailedTokenRequestsBackOffWithOneLogLinePerStep)
{
    sdk.setUser(kAnonymous);
    sdk.tokenResult = AuthError::unknown("network error: offline");
    const auto failsWith = [this](AuthError::Kind kind) {
        EXPECT_EQ(
            authErrorOf([](FirebaseAuthService &s) -> QCoro::Task<> { co_await s.idToken(false); }(service)), kind);
    };
    // Each row is the wait in ms, then the total of SDK requests and of log lines afterwards. The
    // clock runs through 0, 500, 1000, 2000, 3000, 6999 and 7000 ms. Attempts fall at 0, 1000,
    // 3000 and 7000, after steps of 1, 2 and 4 s; 6999 shows that one millisecond too early is
    // still refused, and 7000 that the limit itself is allowed.
    for (const auto &[wait, asked, lines] :
        { std::tuple { 0, 1, 1 }, std::tuple { 500, 1, 1 }, std::tuple { 500, 2, 2 }, std::tuple { 1000, 2, 2 },
            std::tuple { 1000, 3, 3 }, std::tuple { 3999, 3, 3 }, std::tuple { 1, 4, 4 } }) {
        SCOPED_TRACE(clock.now().count());
        clock.advance(std::chrono::milliseconds(wait));
        // Five requests per step: at most the first may reach the SDK. The others must fail with
        // the same kind of error, without a call or a log line.
        for (int request = 0; request < 5; ++request)
            failsWith(AuthError::Kind::unknown);
        EXPECT_EQ(sdk.calls.count("idToken"), asked);
        EXPECT_EQ(log.count("getIDToken failed", "lexo.auth"), lines);
    }
    EXPECT_TRUE(log.contains("network error: offline · next try in 8000 ms", "lexo.auth"));
    // The fourth failure set a step of 8000 ms, so this is the earliest moment at which the SDK is
    // asked again.
    clock.advance(std::chrono::seconds(8));
    sdk.tokenResult = QString("id-token-2");
    EXPECT_EQ(test::await(service.idToken(false)), "id-token-2");
    // Reset: the next failure waits one second again.
    sdk.tokenResult = AuthError::unknown("network error: offline");
    failsWith(AuthError::Kind::unknown);
    EXPECT_TRUE(log.contains("network error: offline · next try in 1000 ms", "lexo.auth"));
}

// The session's start failed once (the backend answered 503): a request that needs a session starts
// it again, backing off (1 s, doubling) while those starts fail, logged but not reported each time; a
// user ends the back-off. Before any start was asked for, a request starts none.
TEST_F(FirebaseAuthServiceTest, ARequestFindingNoUserAfterAFailedStartStartsTheSessionAgainWithBackOff)
{
    // The service is passed as a parameter and not captured, because the inner lambda is gone by
    // the time the returned task is awaited. A capture would live in that lambda, while the
    // parameter is kept by the coroutine itself.
    const auto token
        = [this] { return [](FirebaseAuthService &s) -> QCoro::Task<> { co_await s.idToken(false); }(service); };
    EXPECT_EQ(authErrorOf(token()), AuthError::Kind::notSignedIn);
    EXPECT_TRUE(sdk.calls.isEmpty());

    sdk.anonymousResult = AuthError::anonymousAuthFailed("HTTP 503");
    EXPECT_EQ(authErrorOf(service.bootstrap()), AuthError::Kind::anonymousAuthFailed);
    ASSERT_EQ(reporter.captures.size(), 1);
    // The count of starts includes the one from bootstrap. The first need tries at once, which
    // makes 2. That failure sets a step of 1 s, so 999 ms is too early and one more gives 3; the
    // next step is 2 s, so 1999 ms is too early and one more gives 4.
    const struct {
        int wait;
        int starts;
    } needs[] = { { 0, 2 }, { 999, 2 }, { 1, 3 }, { 1999, 3 }, { 1, 4 } };
    for (const auto &need : needs) {
        SCOPED_TRACE(need.starts);
        clock.advance(std::chrono::milliseconds(need.wait));
        EXPECT_EQ(authErrorOf(token()), AuthError::Kind::notSignedIn);
        EXPECT_EQ(sdk.calls.count("signInAnonymously"), need.starts);
    }
    // Still the single report from bootstrap: the three restarts made on demand failed without
    // adding one.
    EXPECT_EQ(reporter.captures.size(), 1);
    EXPECT_TRUE(log.contains("Anonymous sign-in · next try when needed, in 4000 ms", "lexo.auth"));

    clock.advance(std::chrono::seconds(4));
    // The request that restarts the session also gets its token from it, so the caller does not
    // have to ask twice.
    sdk.anonymousResult = kAnonymous;
    EXPECT_EQ(test::await(service.idToken(false)), "id-token-1");
    EXPECT_EQ(sdk.calls.count("signInAnonymously"), 5);
    EXPECT_EQ(service.state(), S::anonymous("anon-1"));

    // The user ended the back-off: after the next failed start, the first need tries at once.
    sdk.setUser(std::nullopt);
    sdk.anonymousResult = AuthError::anonymousAuthFailed("HTTP 503");
    EXPECT_EQ(authErrorOf(token()), AuthError::Kind::notSignedIn);
    // The clock has not moved since the last start. Had the step of the earlier failures survived,
    // this request would have been refused and the count would have stayed at 5.
    EXPECT_EQ(sdk.calls.count("signInAnonymously"), 6);
}

TEST_F(FirebaseAuthServiceTest, GoogleSignInLinksAnAnonymousUserAndFallsBackToSignIn)
{
    google.clientId = "client-1";
    struct Case {
        const char *name;
        std::optional<IdentityUser> before;
        bool linkFails;
        QStringList calls;
        S after;
    };
    // Linking keeps the uid "anon-1", so the anonymous user becomes the named one. When linking
    // fails, the same Google credential is used to sign in, which ends in another uid, "google-1".
    // An account that is already named is not linked at all.
    const QList<Case> cases {
        { "anonymous: link", kAnonymous, false, { "linkWithCredential:g-id-token" },
            S::signedIn("anon-1", QString("a@example.com"), QString("A")) },
        { "anonymous, link fails: sign in", kAnonymous, true,
            { "linkWithCredential:g-id-token", "signInWithCredential:g-id-token" },
            S::signedIn("google-1", QString("a@example.com"), QString("A")) },
        { "named account: sign in directly", kNamed, false, { "signInWithCredential:g-id-token" },
            S::signedIn("google-1", QString("a@example.com"), QString("A")) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own SDK, reporter and service, so the calls compared below belong to
        // that case alone. Bootstrap finds the user already set and adds no call to the list.
        FakeIdentitySdk freshSdk;
        freshSdk.setUser(c.before);
        if (c.linkFails)
            freshSdk.linkResult = AuthError::googleSignInFailed("FEDERATED_USER_ID_ALREADY_LINKED (HTTP 400)");
        test::FakeCrashReporter freshReporter;
        FirebaseAuthService fresh(freshSdk, google, freshReporter);
        test::await(fresh.bootstrap());
        test::await(fresh.signInWithGoogle());
        EXPECT_EQ(freshSdk.calls, c.calls);
        EXPECT_EQ(fresh.state(), c.after);
        ASSERT_FALSE(freshReporter.breadcrumbs.isEmpty());
        EXPECT_EQ(freshReporter.breadcrumbs.back().message, "Google sign-in succeeded");
    }
    EXPECT_TRUE(log.contains(
        "Google link failed · falling back to signIn · FEDERATED_USER_ID_ALREADY_LINKED (HTTP 400)", "lexo.auth"));
}

TEST_F(FirebaseAuthServiceTest, GoogleSignInFailuresReportNothingToTheCrashReporter)
{
    struct Case {
        const char *name;
        bool configured;
        std::variant<GoogleSignIn::GoogleUser, AuthError> result;
        AuthError::Kind kind;
        QString logLine;
    };
    // The unconfigured case still has a usable Google user prepared, so its error must come from
    // the missing client id. In the last case Google succeeds but gives no ID token, which counts
    // as a failure too, with its own log line.
    const QList<Case> cases {
        { "cancelled", true, AuthError::googleSignInCancelled(), AuthError::Kind::googleSignInCancelled,
            "Google sign-in cancelled or failed · auth.google_cancelled" },
        { "not configured", false, GoogleSignIn::GoogleUser { QString("g"), "a" }, AuthError::Kind::googleSignInFailed,
            "Google sign-in cancelled or failed · auth.google_failed · Google 登录未初始化" },
        { "provider error", true, AuthError::googleSignInFailed("invalid_scope"), AuthError::Kind::googleSignInFailed,
            "Google sign-in cancelled or failed · auth.google_failed · invalid_scope" },
        { "no ID token", true, GoogleSignIn::GoogleUser { std::nullopt, "a" }, AuthError::Kind::googleSignInFailed,
            "Google idToken nil after sign-in" },
    };
    // Starting from an anonymous user means that linking would be the next step, so a failure that
    // was not stopped in time would show up as a link call.
    sdk.setUser(kAnonymous);
    test::await(service.bootstrap());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        google.clientId = c.configured ? std::optional<QString>("client-1") : std::nullopt;
        google.result = c.result;
        EXPECT_EQ(authErrorOf(service.signInWithGoogle()), c.kind);
        EXPECT_TRUE(log.contains(c.logLine, "lexo.auth"));
    }
    EXPECT_TRUE(reporter.captures.isEmpty());
    // "g" is the ID token of the unconfigured case: this call would appear if the service went on
    // to use it.
    EXPECT_FALSE(sdk.calls.contains("linkWithCredential:g"));
    EXPECT_EQ(service.state(), S::anonymous("anon-1"));
}

TEST_F(FirebaseAuthServiceTest, SignOutPublishesSignedOutThenTheNewAnonymousUser)
{
    sdk.setUser(kNamed);
    test::await(service.bootstrap());
    test::StateRecorder recorder;
    // Started after bootstrap, the stream opens with the named user, the state of the moment, and
    // not with unknown.
    recorder.start(service.stateStream());

    // A uid other than the default makes the restored user recognisable as the result of this
    // sign-out.
    sdk.anonymousResult = IdentityUser { "anon-2", {}, {}, {}, true };
    test::await(service.signOut());
    ASSERT_TRUE(test::waitFor([&] { return recorder.states.size() == 3; }));
    EXPECT_EQ(recorder.states,
        (QList<S> {
            S::signedIn("user-1", QString("a@example.com"), QString("A")), S::signedOut(), S::anonymous("anon-2") }));
    EXPECT_TRUE(log.contains("Signed out · restoring anonymous", "lexo.auth"));

    // A failing sign-out publishes nothing and starts no anonymous sign-in.
    sdk.signOutError = AuthError::unknown("store refused");
    // Cleared so that the comparison below shows the failing sign-out alone: one signOut and no
    // signInAnonymously after it.
    sdk.calls.clear();
    EXPECT_EQ(authErrorOf(service.signOut()), AuthError::Kind::unknown);
    EXPECT_EQ(sdk.calls, QStringList { "signOut" });
    EXPECT_TRUE(log.contains("signOut failed · store refused", "lexo.auth"));
    test::settle();
    EXPECT_EQ(recorder.states.size(), 3);
}

TEST_F(FirebaseAuthServiceTest, KeepsTheIdentitySessionContract)
{
    sdk.setUser(kNamed);
    test::await(service.bootstrap());
    test::expectIdentitySessionContract(service);
    // The contract signs the session out once, and this service then restores an anonymous user,
    // so the final state is anonymous and not signedOut.
    EXPECT_EQ(service.state(), S::anonymous("anon-1"));
}

TEST_F(FirebaseAuthServiceTest, ListenerReportsOfNoUserArePublishedEveryTime)
{
    sdk.setUser(kAnonymous);
    test::await(service.bootstrap());
    test::StateRecorder recorder;
    recorder.start(service.stateStream());
    test::StateRecorder stopping;
    // This reader ends by itself after two states, which lets the test see the service drop a
    // subscriber.
    stopping.start(service.stateStream(), 2);
    // Both readers must have received their opening state before the SDK reports anything, or the
    // recorded lists would depend on timing.
    ASSERT_TRUE(test::waitFor([&] { return recorder.states.size() == 1 && stopping.states.size() == 1; }));
    EXPECT_EQ(service.subscriberCount(), 2);

    sdk.notifyListeners(kAnonymous); // the same user again: nothing
    sdk.setUser(std::nullopt);
    ASSERT_TRUE(test::waitFor([&] { return stopping.states.size() == 2; }));
    EXPECT_EQ(service.subscriberCount(), 1); // the second reader stopped after two states

    // Every report of no user is published, also when the state is already signedOut.
    sdk.notifyListeners(std::nullopt);
    sdk.notifyListeners(std::nullopt);
    // Four states: the opening one, one from setUser and one from each of the two reports that
    // follow. The repeated anonymous user added none.
    ASSERT_TRUE(test::waitFor([&] { return recorder.states.size() == 4; }));
    test::settle();
    EXPECT_EQ(recorder.states, (QList<S> { S::anonymous("anon-1"), S::signedOut(), S::signedOut(), S::signedOut() }));
    EXPECT_EQ(stopping.states, (QList<S> { S::anonymous("anon-1"), S::signedOut() }));
}

// Ten changes of user in a row as the SDK reports them: each reaches a subscriber once, with the user
// before it; the SDK's reports of the same user between them (a token renewed), every report of no
// user while there is none, and a sign-up that links the anonymous uid are no change.
TEST_F(FirebaseAuthServiceTest, EachChangeOfUserIsToldOnceAndARenewedTokenNever)
{
    const auto anonymous = [](const char *uid) { return IdentityUser { uid, {}, {}, {}, true }; };
    const auto named = [](const char *uid) { return IdentityUser { uid, QString("a@example.com"), {}, {}, false }; };
    const struct {
        std::optional<IdentityUser> user;
        // The user before, in the change told; none for a report that changes no user.
        std::optional<const char *> previous;
    } steps[] = {
        { named("user-1"), "anon-1" },
        { std::nullopt, "user-1" },
        { anonymous("anon-2"), "user-1" },
        { named("anon-2"), std::nullopt }, // a sign-up that links the anonymous uid
        { named("user-2"), "anon-2" },
        { std::nullopt, "user-2" },
        { anonymous("anon-3"), "user-2" },
        { named("user-1"), "anon-3" },
        { std::nullopt, "user-1" },
        { named("user-1"), "user-1" }, // the same user's session again
        { named("user-3"), "user-1" },
    };
    sdk.setUser(kAnonymous);
    test::await(service.bootstrap());
    const test::StreamRecorder<UserChange> changes(service.userChanges());
    ASSERT_TRUE(test::waitFor([&] { return changes.values().size() == 1; }));
    EXPECT_EQ(changes.values().constFirst(), (UserChange { S::anonymous("anon-1"), std::nullopt }));
    // The user the SDK last reported, repeated before each step as a token renewal would do.
    std::optional<IdentityUser> reported = kAnonymous;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.user ? step.user->uid.toStdString() : "no user");
        // Counted before the renewals, so a change wrongly told for one of them also breaks the
        // expected count of this step.
        const qsizetype told = changes.values().size();
        for (int renewal = 0; renewal < 2; ++renewal)
            sdk.notifyListeners(reported);
        sdk.setUser(step.user);
        reported = step.user;
        test::settle();
        // No previous uid in the table means that nothing may be told for this step.
        if (!step.previous) {
            EXPECT_EQ(changes.values().size(), told);
            continue;
        }
        ASSERT_EQ(changes.values().size(), told + 1);
        const UserChange &change = changes.values().constLast();
        EXPECT_EQ(change.uid(), step.user ? std::optional<QString>(step.user->uid) : std::nullopt);
        // The previous uid is that of the last user, even with a signed-out stretch between: when
        // "anon-2" arrives after "user-1" signed out, it is "user-1" and not none.
        EXPECT_EQ(change.previousUid, std::optional<QString>(*step.previous));
    }
    // The opening value plus ten changes; of the eleven steps, the linking of "anon-2" is not
    // told.
    EXPECT_EQ(changes.values().size(), 11);
}

TEST_F(FirebaseAuthServiceTest, CustomTokenSignInAndItsFailure)
{
    sdk.setUser(kAnonymous);
    test::await(service.bootstrap());
    test::await(service.signInWithCustomToken("custom-token-secret"));
    EXPECT_EQ(service.state(), S::signedIn("user-1", QString("a@example.com"), std::nullopt));
    EXPECT_EQ(reporter.breadcrumbs.back().message, "customToken sign-in succeeded");
    EXPECT_EQ(reporter.breadcrumbs.back().data.value("uid"), "user-1");
    EXPECT_TRUE(log.contains("customToken sign-in succeeded · uid=<private>", "lexo.auth"));

    sdk.customTokenResult = AuthError::customTokenSignInFailed("INVALID_CUSTOM_TOKEN (HTTP 400)");
    EXPECT_EQ(
        authErrorOf(service.signInWithCustomToken("custom-token-secret")), AuthError::Kind::customTokenSignInFailed);
    // Unlike a failed Google sign-in, a refused custom token is reported, once and with its own
    // code.
    ASSERT_EQ(reporter.captures.size(), 1);
    EXPECT_EQ(reporter.captures[0].code, "auth.custom_token_failed");
    EXPECT_TRUE(log.contains("customToken sign-in failed · INVALID_CUSTOM_TOKEN (HTTP 400)", "lexo.auth"));
    // Searches the whole captured log, covering both the successful and the failed attempt, since
    // the token is a credential and must not be written out.
    EXPECT_FALSE(log.allText().contains("custom-token-secret"));
}

TEST_F(FirebaseAuthServiceTest, CurrentUserInfoReadsTheSdkUser)
{
    EXPECT_EQ(service.currentUserInfo(), std::nullopt);
    // The photo address holds a space, which must reach the sync data percent-encoded, as
    // "a%20b.png". With no user set, the result is std::nullopt rather than an empty record.
    sdk.setUser(IdentityUser {
        "anon-1", QString("a@example.com"), QString("A"), QUrl("https://photos.example.test/a b.png"), true });
    EXPECT_EQ(service.currentUserInfo(),
        (UserSyncInfo { "anon-1", QString("a@example.com"), QString("A"),
            QString("https://photos.example.test/a%20b.png"), true }));
}

TEST_F(FirebaseAuthServiceTest, ConfiguringGoogleSignInTwiceKeepsTheFirstClientId)
{
    service.configureGoogleSignIn("client-1");
    service.configureGoogleSignIn("client-2");
    EXPECT_EQ(google.clientId, QString("client-1"));
    // The second call is ignored without a trace: the client id stays and no further line is
    // logged.
    EXPECT_EQ(log.count("Google sign-in configuration set", "lexo.auth"), 1);
}

} // namespace
} // namespace lexo
