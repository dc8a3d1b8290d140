/*
 * Checks the OTP, user-sync and account clients by the requests they send and by how they treat
 * the replies. The clients share one API client from the base fixture, which talks to a loopback
 * server, while the signed-in user comes from a fake SDK. Replies are queued or produced by a
 * handler, then the recorded requests are compared by path, body and headers. The recovery test
 * joins the parts: a rejected account deletion triggers a user sync, after which the deletion is
 * sent again.
 */
#include "LexoServices/identity/AccountService.h"
#include "LexoServices/identity/FirebaseAuthService.h"
#include "LexoServices/identity/OTPService.h"
#include "LexoServices/identity/UserSyncService.h"

#include "LexoServices/api/ApiClientFixture.h"
#include "support/fakes/IdentityFakes.h"

#include "domain/errors/AuthError.h"
#include "domain/errors/NetworkError.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using test::errorOf;

QJsonObject identityClientsBodyOf(const test::LoopbackServer::Request &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// Declaration order carries the wiring: auth needs the three fakes above it, and userSync needs
// auth.
class IdentityClientsTest : public test::ApiClientTest {
protected:
    test::FakeIdentitySdk sdk;
    test::FakeGoogleSignIn google;
    test::FakeCrashReporter reporter;
    FirebaseAuthService auth { sdk, google, reporter };
    OTPService otp { client };
    UserSyncService userSync { client, auth };
    AccountService account { client };
};

// Trimming touches only the ends of the email and the code: " 12 34\t" becomes "12 34" with its
// inner space, and the case of the address is kept. The anonymous uid is passed on as given,
// spaces included, and its key is left out when there is none.
TEST_F(IdentityClientsTest, OtpBodiesAreTrimmedAndLeaveOutAnAbsentAnonymousUid)
{
    server.enqueue(Response::json(200, R"({"success":true,"data":{"expiresAt":"2025-03-01T09:10:00Z"}})"));
    const auto sent = test::await(otp.sendOTP(" Reader@Example.com\n", OTPPurpose::signup));
    EXPECT_EQ(sent.expiresAt, "2025-03-01T09:10:00Z");

    // The success flag is false on purpose of the check: with status 200 and complete data, the
    // reply is still decoded and returned, so the flag doesn't decide the outcome.
    const QByteArray verified = R"({"success":false,"data":{"customToken":"ct","uid":"u-1","email":"r@e.com"}})";
    server.enqueue(Response::json(200, verified));
    server.enqueue(Response::json(200, verified));
    server.enqueue(Response::json(200, verified));
    EXPECT_EQ(test::await(otp.verifySignup("r@e.com", " 12 34\t", std::nullopt)),
        (VerifyOTPResponse { "ct", "u-1", "r@e.com" }));
    test::await(otp.verifySignup("r@e.com", "123456", QString(" anon-1 ")));
    test::await(otp.verifyLogin(" r@e.com", "654321 "));

    const auto requests = server.requests();
    // Fatal, because the loop below indexes the list up to 3.
    ASSERT_EQ(requests.size(), 4);
    const QList<std::pair<QByteArray, QJsonObject>> expected {
        { "/api/auth/send-otp", { { "email", "Reader@Example.com" }, { "purpose", "signup" } } },
        { "/api/auth/verify-otp-signup", { { "email", "r@e.com" }, { "code", "12 34" } } },
        { "/api/auth/verify-otp-signup",
            { { "email", "r@e.com" }, { "code", "123456" }, { "anonymousUid", " anon-1 " } } },
        { "/api/auth/verify-otp-login", { { "email", "r@e.com" }, { "code", "654321" } } },
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(requests[i].method, "POST");
        EXPECT_EQ(requests[i].path, expected[i].first);
        EXPECT_EQ(identityClientsBodyOf(requests[i]), expected[i].second);
        // The bearer number rises by one with each request, so index 0 expects token-1 and index 3
        // expects token-4.
        EXPECT_EQ(requests[i].header("Authorization"), "Bearer token-" + QByteArray::number(i + 1));
    }
}

TEST_F(IdentityClientsTest, OtpFailuresPassThroughUnchanged)
{
    // customToken is missing, so a 200 reply still fails, and the error detail names the envelope
    // type that could not be decoded.
    server.enqueue(Response::json(200, R"({"success":true,"data":{"uid":"u-1","email":"r@e.com"}})"));
    const auto decoding = errorOf<NetworkError>([&] { test::await(otp.verifyLogin("r@e.com", "123456")); });
    ASSERT_TRUE(decoding);
    EXPECT_EQ(decoding->kind(), NetworkError::Kind::decodingFailed);
    EXPECT_TRUE(decoding->detail().startsWith("ApiEnvelope<VerifyOTPResponse>: ")) << decoding->detail().toStdString();

    server.enqueue(Response::json(400, R"({"error":"cooldown active"})"));
    const auto rejected = errorOf<NetworkError>([&] { test::await(otp.sendOTP("r@e.com", OTPPurpose::login)); });
    ASSERT_TRUE(rejected);
    // Status and body must survive as received, so that a caller can still read the server's
    // reason. The address was in the request as well as in the first reply, yet must not be
    // logged.
    EXPECT_EQ(rejected->status(), 400);
    EXPECT_EQ(rejected->body(), QString(R"({"error":"cooldown active"})"));
    EXPECT_FALSE(log.allText().contains("r@e.com"));
}

// The anonymous case has an email, name and photo set and still sends the uid alone, so it is the
// anonymous flag that decides, not which fields are empty. For a named user, a missing name or
// photo drops its key instead of sending null.
TEST_F(IdentityClientsTest, SyncUserSendsOnlyTheUidForAnAnonymousUser)
{
    struct Case {
        const char *name;
        IdentityUser user;
        QJsonObject body;
    };
    const QList<Case> cases {
        { "anonymous", { "anon-1", QString("a@e.com"), QString("A"), QUrl("https://p.example.test/a.png"), true },
            { { "uid", "anon-1" } } },
        { "named without name or photo", { "user-1", QString("a@e.com"), {}, {}, false },
            { { "uid", "user-1" }, { "email", "a@e.com" } } },
        { "named", { "user-2", QString("b@e.com"), QString("B"), QUrl("https://p.example.test/b.png"), false },
            { { "uid", "user-2" }, { "email", "b@e.com" }, { "name", "B" },
                { "avatar", "https://p.example.test/b.png" } } },
    };
    // A body that can't be parsed must not matter: a sync succeeds on the status alone.
    server.setFallback(Response::text(200, "not json at all"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sdk.setUser(c.user);
        test::await(userSync.syncUser());
        const auto request = server.requests().last();
        EXPECT_EQ(request.path, "/api/auth/sync-user");
        EXPECT_EQ(identityClientsBodyOf(request), c.body);
    }
    // One anonymous and two named cases ran, hence counts of 1 and 2, with the uid masked in each
    // line.
    EXPECT_EQ(log.count("sync-user OK · uid=<private> · anon=true", "lexo.auth"), 1);
    EXPECT_EQ(log.count("sync-user OK · uid=<private> · anon=false", "lexo.auth"), 2);

    sdk.setUser(std::nullopt);
    const auto error = errorOf<AuthError>([&] { test::await(userSync.syncUser()); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), AuthError::Kind::notSignedIn);
    // Still the three requests of the cases above, so a missing user is reported before anything
    // is sent.
    EXPECT_EQ(server.requestCount(), 3);
}

// A USER_NOT_SYNCED reply to the deletion makes the client call the handler, which posts the sync,
// and then repeat the deletion. The sync is refused with the same code both times, which must
// neither call the handler again, as that would recurse, nor stop the deletion from being
// repeated.
TEST_F(IdentityClientsTest, AsRecoveryHandlerItRegistersTheUserAndTheRequestIsRetried)
{
    client.setRecoveryHandler(userSync.recoveryHandler());
    sdk.setUser(IdentityUser { "anon-1", {}, {}, {}, true });
    server.setHandler([](const test::LoopbackServer::Request &request) {
        static int deletes = 0;
        if (request.path == "/api/auth/sync-user")
            return Response::json(401, R"({"code":"USER_NOT_SYNCED"})"); // must not heal itself again
        // Sync requests have returned above, so only deletions are counted: the first gets the 401
        // and the second the result.
        if (++deletes == 1)
            return Response::json(401, R"({"code":"USER_NOT_SYNCED"})");
        return Response::json(200, R"({"deletedAt":"2025-03-01","purgeAt":"2025-03-31","extra":1})");
    });
    EXPECT_EQ(test::await(account.deleteAccount()), (AccountDeletionResult { "2025-03-01", "2025-03-31" }));

    QList<QByteArray> paths;
    for (const auto &request : server.requests())
        paths.append(request.path);
    // The registration got a 401 of its own: one forced refresh and retry, no second registration.
    EXPECT_EQ(paths,
        (QList<QByteArray> {
            "/api/account/delete", "/api/auth/sync-user", "/api/auth/sync-user", "/api/account/delete" }));
}

// Strict means that both keys must be present and hold strings; their content isn't checked, so an
// empty string and "whenever" pass as dates. Unlike the OTP replies, the object isn't wrapped in a
// data envelope.
TEST_F(IdentityClientsTest, AccountDeletionPostsNothingAndDecodesTheBareObjectStrictly)
{
    server.enqueue(Response::json(200, R"({"deletedAt":"","purgeAt":"whenever"})"));
    EXPECT_EQ(test::await(account.deleteAccount()), (AccountDeletionResult { "", "whenever" }));
    const auto request = server.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/api/account/delete");
    EXPECT_TRUE(request.body.isEmpty());
    EXPECT_FALSE(request.hasHeader("Content-Type"));

    // In turn: a missing key, a null, a number, an object wrapped in data, and no body at all. All
    // come with status 200, so the failure can only come from decoding.
    for (const QByteArray &body : { QByteArray(R"({"deletedAt":"x"})"),
             QByteArray(R"({"deletedAt":null,"purgeAt":"y"})"), QByteArray(R"({"deletedAt":1,"purgeAt":"y"})"),
             QByteArray(R"({"data":{"deletedAt":"x","purgeAt":"y"}})"), QByteArray() }) {
        SCOPED_TRACE(body.toStdString());
        server.enqueue(Response::json(200, body));
        const auto error = errorOf<NetworkError>([&] { test::await(account.deleteAccount()); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), NetworkError::Kind::decodingFailed);
        EXPECT_TRUE(error->detail().startsWith("AccountDeletionResult: ")) << error->detail().toStdString();
    }
}

} // namespace
} // namespace lexo
