/*
 * Drives RestIdentitySdk through sign-in, linking, token refresh, sign-out and restart against a
 * loopback HTTP server, an in-memory secret store and a clock set by hand. A test queues the
 * server's answers before the calls that use them, awaits the calls, then reads back the recorded
 * requests by index. Server, store, clock and the list of reported users belong to the fixture, so
 * a second SDK made in the same test finds what the first one stored, as after a relaunch.
 */
#include "LexoPlatform/RestIdentitySdk.h"
#include "domain/errors/AuthError.h"

#include "support/Await.h"
#include "support/FakeJwt.h"
#include "support/InMemorySecretStore.h"
#include "support/LoopbackServer.h"
#include "support/Settle.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using test::LoopbackServer;
using Response = LoopbackServer::Response;

// The key the SDK itself stores under, so that tests can plant, inspect and look for the stored
// user directly.
const QString kKey = QString::fromLatin1(RestIdentitySdk::keychainKey);

QJsonObject bodyOf(const LoopbackServer::Request &request)
{
    // A body that is not JSON gives an empty object, so the comparison in the test fails instead
    // of the parsing.
    return QJsonDocument::fromJson(request.body).object();
}

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Tests call this again with the same arguments to get the token they expect, which relies on
// equal claims giving an equal string. The fixed claims are inserted after the extra ones and win
// over them.
QString idTokenFor(const QString &uid, const QString &provider, const QJsonObject &extra = {})
{
    QJsonObject claims = extra;
    claims.insert(QStringLiteral("user_id"), uid);
    claims.insert(QStringLiteral("sub"), uid);
    claims.insert(QStringLiteral("firebase"), QJsonObject { { QStringLiteral("sign_in_provider"), provider } });
    return test::fakeJwt(claims);
}

Response signUpAnswer(const QString &uid, const QString &refreshToken)
{
    return Response::json(200,
        json({ { "kind", "identitytoolkit#SignupNewUserResponse" }, { "idToken", idTokenFor(uid, "anonymous") },
            { "refreshToken", refreshToken }, { "expiresIn", "3600" }, { "localId", uid } }));
}

// The refresh endpoint spells its fields with underscores, unlike the sign-up answer. The ID token
// is passed in whole, so a test can use a plain marker such as "id-token-2" and see which answer
// was used.
Response refreshAnswer(const QString &uid, const QString &idToken, const QString &refreshToken)
{
    return Response::json(200,
        json({ { "expires_in", "3600" }, { "token_type", "Bearer" }, { "refresh_token", refreshToken },
            { "id_token", idToken }, { "user_id", uid }, { "project_id", "1234" } }));
}

Response serviceError(int status, const QString &message)
{
    return Response::json(status, json({ { "error", QJsonObject { { "code", status }, { "message", message } } } }));
}

// The SDK is given the fixture's store and callbacks that use the fixture's members. Tests keep
// the SDK in a local variable, so it is gone before those members are.
class RestIdentitySdkTest : public ::testing::Test {
protected:
    LoopbackServer server;
    test::InMemorySecretStore store;
    // Stands still until a test moves it, so an hour's token lifetime can run out without waiting.
    QDateTime now = QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC);
    // The listener's calls in order; an empty entry is a sign-out.
    std::vector<std::optional<IdentityUser>> reported;

    IdentityConfig config() const
    {
        return IdentityConfig { server.url(QStringLiteral("/identitytoolkit/v1/")),
            server.url(QStringLiteral("/securetoken/v1/")), QStringLiteral("api-key-1"), QStringLiteral("client-1"),
            std::nullopt, QUrl(QStringLiteral("https://accounts.example.test/auth")),
            server.url(QStringLiteral("/oauth2/token")) };
    }

    // The listener is added after construction. A user the store hands over at once is therefore
    // already current and not reported, while one that arrives later is.
    std::unique_ptr<RestIdentitySdk> makeSdk()
    {
        // The callback reads the member at each call, so moving the time later in a test reaches
        // an SDK already made.
        auto sdk = std::make_unique<RestIdentitySdk>(config(), store, [this] { return now; });
        sdk->addAuthStateListener([this](const std::optional<IdentityUser> &user) { reported.push_back(user); });
        return sdk;
    }

    QList<QByteArray> paths() const
    {
        QList<QByteArray> out;
        for (const auto &request : server.requests())
            out.append(request.path);
        return out;
    }
};

TEST_F(RestIdentitySdkTest, AnonymousSignUpStoresTheUserAndAStartAfterwardReusesIt)
{
    server.enqueue(signUpAnswer("anon-1", "refresh-1"));
    auto sdk = makeSdk();
    ASSERT_FALSE(sdk->currentUser());

    const IdentityUser user = test::await(sdk->signInAnonymously());
    EXPECT_EQ(user.uid, "anon-1");
    EXPECT_TRUE(user.isAnonymous);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported.front(), user);

    const auto request = server.requests().at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/identitytoolkit/v1/accounts:signUp");
    // The whole body is compared, so an extra field fails as well as a missing one.
    EXPECT_EQ(bodyOf(request), (QJsonObject { { "returnSecureToken", true } }));
    EXPECT_EQ(request.header("X-Goog-Api-Key"), "api-key-1");
    EXPECT_TRUE(request.rawQuery.isEmpty()) << "the key must not travel in the URL";

    // The ID token just issued is used as it is.
    EXPECT_EQ(test::await(sdk->idToken(false)), idTokenFor("anon-1", "anonymous"));
    // Still the sign-up alone: had the token been fetched again, the count would be 2.
    EXPECT_EQ(server.requestCount(), 1);

    // Relaunch: the same user comes back from the keychain and gets a fresh ID token by refresh.
    sdk.reset();
    // Cleared so that the check below sees reports from the relaunched SDK alone.
    reported.clear();
    auto relaunched = makeSdk();
    ASSERT_TRUE(relaunched->currentUser());
    EXPECT_EQ(*relaunched->currentUser(), user);
    EXPECT_TRUE(reported.empty());

    server.enqueue(refreshAnswer("anon-1", "id-token-2", "refresh-1"));
    // The clock has not moved since the sign-up, so this refresh comes from the relaunch and not
    // from an expiry.
    EXPECT_EQ(test::await(relaunched->idToken(false)), "id-token-2");
    EXPECT_EQ(paths(), (QList<QByteArray> { "/identitytoolkit/v1/accounts:signUp", "/securetoken/v1/token" }));
    const auto refresh = server.requests().at(1);
    EXPECT_EQ(refresh.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(refresh.body, "grant_type=refresh_token&refresh_token=refresh-1");
}

TEST_F(RestIdentitySdkTest, AnIdTokenNearItsExpiryIsRefreshedOnceForConcurrentCallers)
{
    server.enqueue(signUpAnswer("anon-1", "refresh-1"));
    auto sdk = makeSdk();
    test::await(sdk->signInAnonymously());

    // 3299 s have passed and 301 s are left, just outside the five minutes.
    now = now.addSecs(3600 - 5 * 60 - 1); // still more than five minutes left
    EXPECT_EQ(test::await(sdk->idToken(false)), idTokenFor("anon-1", "anonymous"));
    EXPECT_EQ(server.requestCount(), 1);

    // Now 3301 s have passed and 299 s are left, which makes a refresh due.
    now = now.addSecs(2);
    server.enqueue(refreshAnswer("anon-1", "id-token-2", "refresh-2"));
    // All three calls are started before any is awaited, with one answer queued between them. The
    // forced call must join the refresh under way as well.
    auto first = sdk->idToken(false);
    auto second = sdk->idToken(false);
    auto third = sdk->idToken(true);
    EXPECT_EQ(test::await(std::move(first)), "id-token-2");
    EXPECT_EQ(test::await(std::move(second)), "id-token-2");
    EXPECT_EQ(test::await(std::move(third)), "id-token-2");
    // One sign-up and one refresh for the three callers.
    EXPECT_EQ(server.requestCount(), 2);

    // A rotated refresh token is kept for the next launch.
    EXPECT_TRUE(store.items.value(kKey).contains("refresh-2"));

    // A forced refresh always asks.
    server.enqueue(refreshAnswer("anon-1", "id-token-3", "refresh-2"));
    // The token is fresh, as the clock has not moved since the last refresh, so only the forcing
    // can cause this request.
    EXPECT_EQ(test::await(sdk->idToken(true)), "id-token-3");
    EXPECT_EQ(server.requestCount(), 3);
}

TEST_F(RestIdentitySdkTest, CustomTokenSignInReadsTheUserFromTheIdToken)
{
    // The answer below carries no localId, email or name of its own, so the user checked further
    // down can come only from these claims.
    const QString idToken = idTokenFor("user-7", "custom", { { "email", "reader@example.com" }, { "name", "Reader" } });
    server.enqueue(Response::json(200,
        json({ { "idToken", idToken }, { "refreshToken", "refresh-7" }, { "expiresIn", "3600" },
            { "isNewUser", false } })));
    auto sdk = makeSdk();

    const IdentityUser user = test::await(sdk->signInWithCustomToken(QStringLiteral("custom-token-abc")));
    EXPECT_EQ(user, (IdentityUser { "user-7", QString("reader@example.com"), QString("Reader"), std::nullopt, false }));
    const auto request = server.requests().at(0);
    EXPECT_EQ(request.path, "/identitytoolkit/v1/accounts:signInWithCustomToken");
    EXPECT_EQ(bodyOf(request), (QJsonObject { { "token", "custom-token-abc" }, { "returnSecureToken", true } }));
}

TEST_F(RestIdentitySdkTest, LinkingSendsTheCurrentUsersTokenAndKeepsTheUid)
{
    server.enqueue(signUpAnswer("anon-1", "refresh-1"));
    auto sdk = makeSdk();
    test::await(sdk->signInAnonymously());

    server.enqueue(Response::json(200,
        json({ { "localId", "anon-1" }, { "providerId", "google.com" }, { "email", "reader@example.com" },
            { "displayName", "Reader" }, { "photoUrl", "https://photos.example.test/a.png" },
            { "idToken", idTokenFor("anon-1", "google.com") }, { "refreshToken", "refresh-2" },
            { "expiresIn", "3600" } })));
    // The values hold characters with a meaning in a form body. An ampersand sent unescaped would
    // end the access token at "g-access".
    const IdpCredential credential { QStringLiteral("google.com"), QStringLiteral("g-id+token/="),
        QStringLiteral("g-access&token") };
    const IdentityUser user = test::await(sdk->linkWithCredential(credential));
    EXPECT_EQ(user.uid, "anon-1");
    EXPECT_FALSE(user.isAnonymous);
    EXPECT_EQ(user.photoUrl, QUrl("https://photos.example.test/a.png"));

    const QJsonObject body = bodyOf(server.requests().at(1));
    // The token of the user signed in before the call. It is what tells linking from a plain
    // sign-in, checked at the end of this test.
    EXPECT_EQ(body.value("idToken").toString(), idTokenFor("anon-1", "anonymous"));
    EXPECT_EQ(body.value("requestUri").toString(), "http://localhost");
    const QUrlQuery postBody(body.value("postBody").toString());
    EXPECT_EQ(postBody.queryItemValue("id_token", QUrl::FullyDecoded), "g-id+token/=");
    EXPECT_EQ(postBody.queryItemValue("access_token", QUrl::FullyDecoded), "g-access&token");
    EXPECT_EQ(postBody.queryItemValue("providerId", QUrl::FullyDecoded), "google.com");
    // One report for the sign-up and one for the link: the uid stayed the same, but the user's
    // other details changed.
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported.back(), user);

    // Plain sign-in with a credential sends no user token.
    server.enqueue(Response::json(200,
        json({ { "localId", "google-9" }, { "idToken", idTokenFor("google-9", "google.com") },
            { "refreshToken", "refresh-9" }, { "expiresIn", "3600" } })));
    EXPECT_EQ(test::await(sdk->signInWithCredential(credential)).uid, "google-9");
    EXPECT_FALSE(bodyOf(server.requests().at(2)).contains("idToken"));
}

TEST_F(RestIdentitySdkTest, FailuresBecomeTheSignInsAuthErrorWhoseDetailCarriesNoServiceText)
{
    struct Case {
        const char *name;
        Response response;
        QString detail;
    };
    // From a service message only the code before the colon and the HTTP status may stay; the text
    // after it can name a person, as the first case does. An answer that gives no code becomes
    // UNKNOWN.
    const QList<Case> cases {
        { "service error", serviceError(400, "INVALID_CUSTOM_TOKEN : reader@example.com is not allowed"),
            "INVALID_CUSTOM_TOKEN (HTTP 400)" },
        { "server error without body", Response::text(503, "busy"), "UNKNOWN (HTTP 503)" },
        { "not JSON", Response::text(200, "<html>"), "answer is not a JSON object" },
        { "no refresh token", Response::json(200, json({ { "idToken", idTokenFor("u", "custom") } })),
            "sign-in answer incomplete" },
    };
    // The store is shared by the cases, but a failed sign-in leaves no user in it, so each new SDK
    // starts signed out.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.enqueue(c.response);
        auto sdk = makeSdk();
        try {
            test::await(sdk->signInWithCustomToken(QStringLiteral("custom-token")));
            ADD_FAILURE() << "no error";
        } catch (const AuthError &error) {
            // The kind tells which operation failed and is the same for all cases; the detail
            // alone tells the causes apart.
            EXPECT_EQ(error.kind(), AuthError::Kind::customTokenSignInFailed);
            EXPECT_EQ(error.detail(), c.detail);
        }
        EXPECT_FALSE(sdk->currentUser());
    }
}

TEST_F(RestIdentitySdkTest, AnAnswerCutShortFailsTheSignInAsANetworkError)
{
    Response cut = signUpAnswer("anon-1", "refresh-1");
    // The status is still 200 and the connection ends after 10 bytes of the body, so the failure
    // has to be noticed in the transfer.
    cut.dropAfterBodyBytes = 10;
    server.enqueue(cut);
    auto sdk = makeSdk();
    try {
        test::await(sdk->signInAnonymously());
        ADD_FAILURE() << "no error";
    } catch (const AuthError &error) {
        EXPECT_EQ(error.kind(), AuthError::Kind::anonymousAuthFailed);
        // Only the prefix is fixed, since the rest is the network layer's wording. That wording
        // must not carry the server's address.
        EXPECT_TRUE(error.detail().startsWith("network error: ")) << error.detail().toStdString();
        EXPECT_FALSE(error.detail().contains("127.0.0.1"));
    }
    EXPECT_FALSE(sdk->currentUser());
}

TEST_F(RestIdentitySdkTest, ADeadRefreshTokenSignsTheUserOut)
{
    server.enqueue(signUpAnswer("anon-1", "refresh-1"));
    auto sdk = makeSdk();
    test::await(sdk->signInAnonymously());

    server.enqueue(serviceError(400, "TOKEN_EXPIRED"));
    EXPECT_THROW(test::await(sdk->idToken(true)), AuthError);
    EXPECT_FALSE(sdk->currentUser());
    // The stored copy has to go too, or the next launch would bring back a user whose refresh
    // token is dead.
    EXPECT_FALSE(store.items.contains(kKey));
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported.back(), std::nullopt);

    // A passing fault keeps the user.
    server.enqueue(signUpAnswer("anon-2", "refresh-2"));
    test::await(sdk->signInAnonymously());
    // The same call as above, failing with 503 instead of a rejected token: it throws, but the
    // user stays signed in.
    server.enqueue(serviceError(503, "UNAVAILABLE"));
    EXPECT_THROW(test::await(sdk->idToken(true)), AuthError);
    ASSERT_TRUE(sdk->currentUser());
    EXPECT_EQ(sdk->currentUser()->uid, "anon-2");
}

TEST_F(RestIdentitySdkTest, SignOutForgetsTheStoredUser)
{
    server.enqueue(signUpAnswer("anon-1", "refresh-1"));
    auto sdk = makeSdk();
    test::await(sdk->signInAnonymously());
    ASSERT_TRUE(store.items.contains(kKey));

    sdk->signOut();
    EXPECT_FALSE(sdk->currentUser());
    EXPECT_FALSE(store.items.contains(kKey));
    EXPECT_EQ(reported.back(), std::nullopt);
    // No answer is queued: without a user the call must fail by itself, before any request.
    try {
        test::await(sdk->idToken(false));
        ADD_FAILURE() << "no error";
    } catch (const AuthError &error) {
        EXPECT_EQ(error.kind(), AuthError::Kind::unknown);
        EXPECT_EQ(error.detail(), "no current user");
    }
    // A new SDK on the same store stands for the next launch and must find nobody.
    EXPECT_FALSE(makeSdk()->currentUser());
}

TEST_F(RestIdentitySdkTest, AKeychainThatCannotBeReadIsNeverOverwritten)
{
    store.items.insert(kKey, R"({"uid":"google-1","isAnonymous":false,"refreshToken":"refresh-1"})");
    // Set before the SDK is made, so its first read fails. That has to be told apart from an empty
    // store, which may be written to.
    store.unavailable = true;
    auto sdk = makeSdk();
    EXPECT_FALSE(sdk->currentUser());

    store.unavailable = false; // unlocked later in the session: still leave the unseen account alone
    server.enqueue(signUpAnswer("anon-1", "refresh-2"));
    test::await(sdk->signInAnonymously());
    sdk->signOut();
    // The sign-in and the sign-out after it both stayed in memory, although the store could be
    // written by then.
    EXPECT_EQ(store.writes, 0);
    EXPECT_EQ(store.removals, 0);
    // A later launch that can read the store finds the first account untouched.
    EXPECT_EQ(makeSdk()->currentUser()->uid, "google-1");
}

TEST_F(RestIdentitySdkTest, ACorruptStoredUserIsDropped)
{
    store.items.insert(kKey, "not json");
    EXPECT_FALSE(makeSdk()->currentUser());
    // The unreadable entry is removed, not just ignored, so the next launch starts from an empty
    // store.
    EXPECT_FALSE(store.items.contains(kKey));
}

TEST_F(RestIdentitySdkTest, AStoredUserComesBackWhenTheKeychainAnswersAndOperationsWaitForIt)
{
    store.items.insert(kKey, R"({"uid":"google-1","isAnonymous":false,"refreshToken":"refresh-1"})");
    // The store keeps its answers back until release(), so the SDK exists for a while without
    // knowing its stored user.
    store.holding = true;
    auto sdk = makeSdk();
    server.enqueue(refreshAnswer("google-1", idTokenFor("google-1", "google.com"), "refresh-1"));
    QCoro::Task<> restoring = sdk->restored();
    QCoro::Task<QString> token = sdk->idToken(false);
    // Lets pending work run first; otherwise a task that finishes too early could go unnoticed by
    // the checks below.
    test::settle();
    EXPECT_FALSE(sdk->currentUser());
    EXPECT_FALSE(restoring.isReady());
    EXPECT_FALSE(token.isReady()) << "no user yet must not fail the token: it waits for the stored one";
    EXPECT_EQ(server.requestCount(), 0);

    store.release();
    test::await(std::move(restoring));
    ASSERT_TRUE(sdk->currentUser());
    EXPECT_EQ(sdk->currentUser()->uid, "google-1");
    ASSERT_EQ(reported.size(), 1u) << "the user arriving is a change the listeners hear of";
    EXPECT_EQ(reported.front(), sdk->currentUser());
    EXPECT_EQ(test::await(std::move(token)), idTokenFor("google-1", "google.com"));
    // One refresh and no sign-up: the waiting call went on with the restored user.
    EXPECT_EQ(paths(), (QList<QByteArray> { "/securetoken/v1/token" }));
}

TEST_F(RestIdentitySdkTest, KeychainWritesLandInTheOrderTheyWereMade)
{
    struct Case {
        const char *name;
        bool signOutBeforeTheStoredUserArrives;
    };
    for (const Case c : { Case { "sign-in, then sign-out", false }, Case { "sign-out before the restore", true } }) {
        SCOPED_TRACE(c.name);
        // Both cases share the fixture's store, so its content and counters are set anew for each.
        store.items = { { kKey, R"({"uid":"old-1","isAnonymous":true,"refreshToken":"refresh-0"})" } };
        store.writes = store.removals = 0;
        // In the second case the read itself is held back, so the sign-out comes before the SDK
        // knows whom it signs out.
        store.holding = c.signOutBeforeTheStoredUserArrives;
        auto sdk = makeSdk();
        if (!c.signOutBeforeTheStoredUserArrives) {
            ASSERT_TRUE(sdk->currentUser());
            // Held only after the restore, so it is the write of the new user that waits. The
            // sign-in must complete without it.
            store.holding = true;
            server.enqueue(signUpAnswer("anon-2", "refresh-2"));
            QCoro::Task<IdentityUser> signingIn = sdk->signInAnonymously();
            EXPECT_EQ(test::await(std::move(signingIn)).uid, "anon-2");
        }
        sdk->signOut();
        store.release();
        // Waits for the store work to finish, since checking straight after the release could come
        // too early.
        test::await(sdk->stored());
        // In the second case the stored user arrives after the sign-out and must not become
        // current again.
        EXPECT_FALSE(sdk->currentUser());
        EXPECT_FALSE(store.items.contains(kKey)) << "the removal came last, so it must be the last word";
        EXPECT_EQ(store.removals, 1);
    }
}

} // namespace
} // namespace lexo
