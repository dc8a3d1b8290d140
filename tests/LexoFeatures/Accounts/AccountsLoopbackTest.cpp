/*
 * Drives the account view models through real services and HTTP clients, with a loopback server in
 * place of the backends, so that request bodies, headers and resulting auth state are checked
 * together. Each test scripts the server's replies, builds client, token storage and auth service,
 * then runs a model's send step, followed in the two login tests by its verify step. Those login
 * tests first establish an anonymous session, because the later verify request carries its uid or
 * access token. The fixture's server, in-memory key store, clock and log capture are shared by the
 * pieces of a test, and the recorded requests are examined at the end.
 */
#include "LexoFeatures/Accounts/CnLoginViewModel.h"
#include "LexoFeatures/Accounts/OTPLoginViewModel.h"

#include "LexoServices/api/ApiClient.h"
#include "LexoServices/china/CnAuthService.h"
#include "LexoServices/china/CnKeychainTokenStore.h"
#include "LexoServices/china/CnOtpClient.h"
#include "LexoServices/identity/AuthHeaderInjector.h"
#include "LexoServices/identity/FirebaseAuthService.h"
#include "LexoServices/identity/OTPService.h"

#include "support/fakes/IdentityFakes.h"

#include "LexoPlatform/GoogleOAuthSignIn.h"
#include "LexoPlatform/RestIdentitySdk.h"
#include "LexoPlatform/SettingsUserDefaults.h"

#include "support/Await.h"
#include "support/FakeJwt.h"
#include "support/InMemorySecretStore.h"
#include "support/LogCapture.h"
#include "support/LoopbackServer.h"
#include "support/ManualClock.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using test::LoopbackServer;
using Response = LoopbackServer::Response;

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A malformed or non-object body yields an empty object, so a bad request shows up as a failed
// comparison and not as a crash.
QJsonObject bodyOf(const LoopbackServer::Request &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// Test locals keep references to these members; the fixture outlives the test body, so the members
// are still there when the locals are destroyed.
class AccountsLoopbackTest : public ::testing::Test {
protected:
    test::LogCapture log;
    LoopbackServer server;
    test::InMemorySecretStore keychain;
    test::ManualClock clock;

    // Matching by suffix lets a caller omit the service prefix: "accounts:signInWithCustomToken"
    // finds a request under /identitytoolkit/v1/. Order of arrival is kept.
    QList<LoopbackServer::Request> requestsTo(const QByteArray &suffix) const
    {
        QList<LoopbackServer::Request> found;
        for (const auto &request : server.requests())
            if (request.path.endsWith(suffix))
                found.append(request);
        return found;
    }
};

QString idTokenFor(const QString &uid, const QString &provider)
{
    return test::fakeJwt({ { "user_id", uid }, { "sub", uid }, { "email", "Me@X.io" },
        { "firebase", QJsonObject { { "sign_in_provider", provider } } } });
}

// The lifetime is a string of seconds, as the Google identity REST API sends it, unlike the
// numeric expiresIn of the China replies below.
Response identitySession(const QString &uid, const QString &provider)
{
    return Response::json(200,
        json({ { "localId", uid }, { "idToken", idTokenFor(uid, provider) },
            { "refreshToken", QString("refresh-" + uid) }, { "expiresIn", "3600" } }));
}

TEST_F(AccountsLoopbackTest, EmailSignupMovesTheAnonymousUserToTheNewAccount)
{
    // Both sessions carry the uid "anon-1", so the signed-in account keeps the anonymous user's
    // identity. Any path not listed gets a 404, which makes an unplanned call surface as an error.
    server.setHandler([](const LoopbackServer::Request &request) {
        if (request.path.endsWith("accounts:signUp"))
            return identitySession("anon-1", "anonymous");
        if (request.path == "/api/auth/send-otp")
            return Response::json(200, R"({"success":true,"data":{"expiresAt":"2026-01-01T00:10:00Z"}})");
        if (request.path == "/api/auth/verify-otp-signup")
            return Response::json(
                200, R"({"success":true,"data":{"customToken":"custom-token-1","uid":"anon-1","email":"me@x.io"}})");
        if (request.path.endsWith("accounts:signInWithCustomToken"))
            return identitySession("anon-1", "custom");
        return Response::json(404, R"({"error":"unexpected"})");
    });
    const IdentityConfig config { server.url("/identitytoolkit/v1/"), server.url("/securetoken/v1/"), "api-key-1",
        "client-1", std::nullopt, QUrl("https://accounts.example.test/auth"), server.url("/oauth2/token") };
    test::TempSettings settings;
    SettingsUserDefaults defaults { settings.settings() };
    test::FakeCrashReporter reporter;
    // The SDK gets a fixed time, so token lifetimes don't depend on the day the test runs.
    RestIdentitySdk sdk(config, keychain, [] { return QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC); });
    GoogleOAuthSignIn google(
        { config.googleAuthUrl, config.googleTokenUrl, config.googleClientSecret }, [](const QUrl &) { return true; });
    FirebaseAuthService auth(sdk, google, reporter);
    AuthHeaderInjector injector(auth, defaults);
    ApiClient api(server.baseUrl(), injector, ApiClient::makeShortSession());
    OTPService otp(api);
    // Must precede the model's steps: it creates the anonymous user whose uid the signup request
    // later sends as anonymousUid.
    test::await(auth.bootstrap());
    ASSERT_EQ(auth.state(), LexoAuthState::anonymous("anon-1"));

    auto model = std::make_unique<OTPLoginViewModel>(otp, auth, clock);
    model->setEmail(" Me@X.io ");
    test::await(model->runSendCode());
    ASSERT_FALSE(model->hasError()) << model->lastErrorState().code.toStdString();
    EXPECT_EQ(model->step(), OTPLoginViewModel::Step::code);
    // Full-width digits, as a Chinese input method may type them; the server must receive
    // "123456".
    model->setCode("１２３４５６");
    test::await(model->runVerify());
    ASSERT_FALSE(model->hasError()) << model->lastErrorState().code.toStdString();
    EXPECT_TRUE(model->didSucceed());
    EXPECT_EQ(auth.state(), LexoAuthState::signedIn("anon-1", QString("Me@X.io")));

    const auto sent = requestsTo("/api/auth/send-otp");
    ASSERT_EQ(sent.size(), 1);
    // The test never picks a purpose; "signup" is what the flow arrives at with an anonymous user
    // present.
    EXPECT_EQ(bodyOf(sent[0]), (QJsonObject { { "email", "Me@X.io" }, { "purpose", "signup" } }));
    const auto verified = requestsTo("/api/auth/verify-otp-signup");
    ASSERT_EQ(verified.size(), 1);
    EXPECT_EQ(bodyOf(verified[0]),
        (QJsonObject { { "email", "Me@X.io" }, { "code", "123456" }, { "anonymousUid", "anon-1" } }));
    const auto signedIn = requestsTo("accounts:signInWithCustomToken");
    ASSERT_EQ(signedIn.size(), 1);
    EXPECT_EQ(bodyOf(signedIn[0]).value("token").toString(), "custom-token-1");
    // The one-time code and the custom token are credentials, so neither may appear in the
    // captured log.
    EXPECT_FALSE(log.contains("123456"));
    EXPECT_FALSE(log.contains("custom-token-1"));
}

TEST_F(AccountsLoopbackTest, SmsLoginSignsTheChinaSessionIn)
{
    // Both tokens have an expiry far ahead, so they don't lapse during the test. Only this one
    // names the anonymous provider; the user's token leaves that claim out.
    const QString anonymousAccess
        = test::fakeJwt({ { "sub", "anon-cn" }, { "sign_in_provider", "anonymous" }, { "exp", qint64(4102444800) } });
    const QString userAccess = test::fakeJwt({ { "sub", "user-cn" }, { "exp", qint64(4102444800) } });
    // The tokens are captured by reference and must stay alive for as long as the server answers
    // requests.
    server.setHandler([&](const LoopbackServer::Request &request) {
        const auto pair = [](const QString &access, const QString &refresh) {
            return Response::json(200,
                json({ { "success", true },
                    { "data",
                        QJsonObject {
                            { "accessToken", access }, { "refreshToken", refresh }, { "expiresIn", 7200 } } } }));
        };
        if (request.path == "/api/auth/cn/anonymous")
            return pair(anonymousAccess, "anon-refresh");
        if (request.path == "/api/auth/cn/sms/send")
            return Response::json(200, R"({"success":true,"data":{"sent":true}})");
        if (request.path == "/api/auth/cn/sms/verify")
            return pair(userAccess, "user-refresh");
        return Response::json(404, R"({"error":"unexpected"})");
    });
    CnOtpClient client(server.baseUrl(), ApiClient::makeShortSession());
    CnKeychainTokenStore store(keychain);
    CnAuthService auth(client, store, server.baseUrl());
    // Stores the anonymous token pair first; the verify request is later expected to present that
    // access token.
    test::await(auth.ensureSession());
    ASSERT_EQ(auth.state(), LexoAuthState::anonymous("anon-cn"));

    CnLoginViewModel model(client, auth, clock);
    // Mixes full-width and ASCII digits; the request must hold the plain form, 15900001111.
    model.setPhone("１５９0000１１１１");
    model.setAgreedToTerms(true);
    test::await(model.runSendCode());
    ASSERT_FALSE(model.hasError()) << model.lastError().message.toStdString();
    // The notice keeps the first three and last four digits, so 15900001111 shows as 159****1111.
    EXPECT_EQ(model.codeSentNotice(), "验证码已发送到 159****1111 · 10 分钟内有效");
    model.setCode("654321");
    test::await(model.runVerify());
    ASSERT_FALSE(model.hasError()) << model.lastError().message.toStdString();
    // A phone login has no e-mail, and the state holds the masked number, not the full one.
    EXPECT_EQ(auth.state(), LexoAuthState::signedIn("user-cn", std::nullopt, QString("159****1111")));

    const auto sent = requestsTo("/api/auth/cn/sms/send");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(bodyOf(sent[0]), (QJsonObject { { "phoneNumber", "15900001111" } }));
    const auto verified = requestsTo("/api/auth/cn/sms/verify");
    ASSERT_EQ(verified.size(), 1);
    EXPECT_EQ(bodyOf(verified[0]), (QJsonObject { { "phoneNumber", "15900001111" }, { "code", "654321" } }));
    // Verification goes out under the anonymous session, which lets the backend link the guest to
    // the phone account.
    EXPECT_EQ(verified[0].header("Authorization"), "Bearer " + anonymousAccess.toUtf8());
    EXPECT_FALSE(log.contains("15900001111"));
}

TEST_F(AccountsLoopbackTest, SmsBackendMessageReachesTheScreen)
{
    // One queued reply is enough: no session is set up here, so the send request is the first to
    // reach the server and takes it.
    server.enqueue(Response::json(400, R"({"error":"该号码已停用","meta":{"code":"blocked"}})"));
    CnOtpClient client(server.baseUrl(), ApiClient::makeShortSession());
    CnKeychainTokenStore store(keychain);
    CnAuthService auth(client, store, server.baseUrl());
    CnLoginViewModel model(client, auth, clock);
    model.setPhone("15900001111");
    model.setAgreedToTerms(true);
    test::await(model.runSendCode());
    // The backend's own text is shown unchanged and without a hint. After the refusal the model
    // stays on the phone step with no cooldown, so the user can try again at once.
    EXPECT_EQ(model.lastError().message, "该号码已停用");
    EXPECT_EQ(model.lastError().hint, QString());
    EXPECT_EQ(model.step(), CnLoginViewModel::Step::phone);
    EXPECT_EQ(model.resendCooldownSeconds(), 0);
}

} // namespace
} // namespace lexo
