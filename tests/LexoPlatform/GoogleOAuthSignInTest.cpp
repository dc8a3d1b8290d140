/*
 * Runs the Google sign-in from the authorization address to the token exchange, with no real
 * browser or Google server. A callback records the address to open, browse plays the browser
 * returning to the local redirect listener, and a LoopbackServer stands in for the token endpoint.
 * signIn has to run first, since the redirect address and state a test sends back are read from
 * the recorded address. The outcome comes from awaiting the task, as a user or an AuthError. The
 * last tests check the listener's address and the PKCE functions without a sign-in.
 */
#include "LexoPlatform/GoogleOAuthSignIn.h"
#include "LexoPlatform/OAuthRedirectListener.h"
#include "domain/errors/AuthError.h"

#include "support/Await.h"
#include "support/Browser.h"
#include "support/LoopbackServer.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using test::browse;
using test::LoopbackServer;

// Builds the address a browser would be sent to after the consent page. It takes redirect_uri out
// of the authorization query, decoded because it was nested there in percent-encoded form, and
// gives it the items as its query.
QUrl redirectWith(const QUrl &authorization, const QList<QPair<QString, QString>> &items)
{
    const QUrlQuery sent(authorization);
    QUrl target(sent.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
    QUrlQuery query;
    // Encoding comes first because QUrlQuery leaves a plus sign as it is, and a form decoder may
    // read that as a space. The value 4/auth+code goes in as 4%2Fauth%2Bcode.
    for (const auto &[key, value] : items)
        query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    target.setQuery(query);
    return target;
}

// A redirect is accepted only with this exact value, so tests of real endings must echo it.
QString stateOf(const QUrl &authorization)
{
    return QUrlQuery(authorization).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
}

// The open callback captures the fixture, so a sign-in made here must not outlive it. The tests
// keep theirs in local variables.
class GoogleOAuthSignInTest : public ::testing::Test {
protected:
    LoopbackServer server;
    // Addresses passed to the open callback, in order. A test that signs in repeatedly clears the
    // list, because it expects exactly one entry each time.
    QList<QUrl> opened;

    // The one-minute default keeps the time limit from ending a test that waits for something
    // else. The client id is set here too, since a sign-in without one fails before anything is
    // opened.
    std::unique_ptr<GoogleOAuthSignIn> makeSignIn(std::chrono::milliseconds limit = std::chrono::minutes(1))
    {
        auto signIn = std::make_unique<GoogleOAuthSignIn>(
            GoogleOAuthSignIn::Endpoints { QUrl(QStringLiteral("https://accounts.example.test/o/auth")),
                server.url(QStringLiteral("/token")), QStringLiteral("desktop-secret") },
            [this](const QUrl &url) {
                opened.append(url);
                return true;
            },
            limit);
        signIn->configure(QStringLiteral("client-1.apps.example.test"));
        return signIn;
    }

    // The AuthError the sign-in ended with.
    static std::optional<AuthError> failureOf(QCoro::Task<GoogleSignIn::GoogleUser> &&task)
    {
        // Only AuthError is caught, so an exception of another type escapes and fails the test. A
        // sign-in that succeeds is recorded as a failure and gives nullopt.
        try {
            test::await(std::move(task));
        } catch (const AuthError &error) {
            return error;
        }
        ADD_FAILURE() << "the sign-in succeeded";
        return std::nullopt;
    }
    static AuthError::Kind failureCode(QCoro::Task<GoogleSignIn::GoogleUser> &&task)
    {
        const std::optional<AuthError> failure = failureOf(std::move(task));
        // With no error to read, unknown is returned. The test has already been marked as failed
        // by then.
        return failure ? failure->kind() : AuthError::Kind::unknown;
    }
};

TEST_F(GoogleOAuthSignInTest, CodeWithTheRightStateIsExchangedWithItsVerifier)
{
    // Queued before the sign-in starts, so the answer is ready when the code is exchanged.
    server.enqueue(LoopbackServer::Response::json(
        200, R"({"access_token":"g-access","id_token":"g-id","expires_in":3599,"token_type":"Bearer"})"));
    auto signIn = makeSignIn();
    // The task runs up to its first wait at once, which is why the address is already recorded on
    // the next line.
    auto task = signIn->signIn();
    ASSERT_EQ(opened.size(), 1);
    const QUrl authorization = opened.front();
    const QUrlQuery sent(authorization);
    EXPECT_EQ(authorization.host(), "accounts.example.test");
    EXPECT_EQ(sent.queryItemValue("client_id"), "client-1.apps.example.test");
    EXPECT_EQ(sent.queryItemValue("response_type"), "code");
    EXPECT_EQ(sent.queryItemValue("code_challenge_method"), "S256");
    EXPECT_EQ(sent.queryItemValue("scope", QUrl::FullyDecoded), "openid email profile");
    const QUrl redirectUri(sent.queryItemValue("redirect_uri", QUrl::FullyDecoded));
    EXPECT_EQ(redirectUri.host(), "127.0.0.1");
    EXPECT_GE(stateOf(authorization).size(), 32);

    // Another page guessing at the listener gets nowhere.
    EXPECT_EQ(browse(redirectWith(authorization, { { "code", "forged" }, { "state", "guess" } })), 400);
    // A wrong state and a missing one are both answered with 400 and do not end the sign-in: the
    // genuine redirect below still succeeds. No forged code reaches the token endpoint.
    EXPECT_EQ(browse(redirectWith(authorization, { { "code", "forged" } })), 400);
    EXPECT_EQ(server.requestCount(), 0);

    // The code holds a slash and a plus so that lost encoding would show, both in the redirect and
    // in the token form.
    EXPECT_EQ(
        browse(redirectWith(authorization, { { "code", "4/auth+code" }, { "state", stateOf(authorization) } })), 200);
    const GoogleSignIn::GoogleUser user = test::await(std::move(task));
    EXPECT_EQ(user.idToken, QString("g-id"));
    EXPECT_EQ(user.accessToken, "g-access");

    ASSERT_EQ(server.requestCount(), 1);
    const auto exchange = server.requests().front();
    const QUrlQuery form(QString::fromLatin1(exchange.body));
    EXPECT_EQ(form.queryItemValue("grant_type"), "authorization_code");
    EXPECT_EQ(form.queryItemValue("code", QUrl::FullyDecoded), "4/auth+code");
    // OAuth requires the exchange to repeat the redirect address of the authorization request
    // exactly.
    EXPECT_EQ(form.queryItemValue("redirect_uri", QUrl::FullyDecoded), redirectUri.toString());
    EXPECT_EQ(form.queryItemValue("client_secret"), "desktop-secret");
    const QString verifier = form.queryItemValue("code_verifier");
    EXPECT_GE(verifier.size(), 43);
    // Ties the two requests together: hashing the verifier sent now must give the challenge sent
    // with the authorization address.
    EXPECT_EQ(GoogleOAuthSignIn::codeChallenge(verifier), sent.queryItemValue("code_challenge"));
}

TEST_F(GoogleOAuthSignInTest, EndingsWithoutACodeAreCancelsOrFailures)
{
    struct Case {
        const char *name;
        // What happens while the sign-in waits. It gets the opened address, so a case can answer
        // with the right state.
        std::function<void(GoogleOAuthSignIn &, const QUrl &)> act;
        std::chrono::milliseconds limit;
        AuthError::Kind code;
    };
    // Cancelling, running out of time and access_denied all count as the user's cancel. Another
    // provider error, such as invalid_scope, is a failure.
    const QList<Case> cases {
        { "cancel action", [](GoogleOAuthSignIn &s, const QUrl &) { s.cancel(); }, std::chrono::minutes(1),
            AuthError::Kind::googleSignInCancelled },
        { "time limit", [](GoogleOAuthSignIn &, const QUrl &) {}, std::chrono::milliseconds(30),
            AuthError::Kind::googleSignInCancelled },
        { "denied in the browser",
            [](GoogleOAuthSignIn &, const QUrl &url) {
                browse(redirectWith(url, { { "error", "access_denied" }, { "state", stateOf(url) } }));
            },
            std::chrono::minutes(1), AuthError::Kind::googleSignInCancelled },
        { "provider error",
            [](GoogleOAuthSignIn &, const QUrl &url) {
                browse(redirectWith(url, { { "error", "invalid_scope" }, { "state", stateOf(url) } }));
            },
            std::chrono::minutes(1), AuthError::Kind::googleSignInFailed },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        auto signIn = makeSignIn(c.limit);
        auto task = signIn->signIn();
        ASSERT_EQ(opened.size(), 1);
        c.act(*signIn, opened.front());
        EXPECT_EQ(failureCode(std::move(task)), c.code);
    }
    // Checked after the loop, so it covers all the cases: without a code nothing is exchanged.
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(GoogleOAuthSignInTest, ASecondSignInCancelsTheOneStillWaiting)
{
    auto signIn = makeSignIn();
    auto first = signIn->signIn();
    auto second = signIn->signIn();
    EXPECT_EQ(failureCode(std::move(first)), AuthError::Kind::googleSignInCancelled);
    // The second sign-in is still waiting and would otherwise end only at its one-minute limit.
    signIn->cancel();
    EXPECT_EQ(failureCode(std::move(second)), AuthError::Kind::googleSignInCancelled);
}

TEST_F(GoogleOAuthSignInTest, WithoutAClientIdNothingIsOpened)
{
    // Built directly because makeSignIn sets a client id every time.
    GoogleOAuthSignIn signIn({ QUrl(QStringLiteral("https://accounts.example.test/o/auth")), server.url("/token"), {} },
        [this](const QUrl &url) {
            opened.append(url);
            return true;
        });
    EXPECT_FALSE(signIn.hasConfiguration());
    const std::optional<AuthError> failure = failureOf(signIn.signIn());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), AuthError::Kind::googleSignInFailed);
    EXPECT_EQ(failure->detail(), "Google sign-in not configured");
    EXPECT_TRUE(opened.isEmpty());
}

TEST(OAuthRedirectListener, ListensOnlyOn127001)
{
    OAuthRedirectListener listener(QStringLiteral("state-1"));
    ASSERT_TRUE(listener.listen());
    EXPECT_EQ(listener.redirectUri().host(), "127.0.0.1");

    // Other addresses of this machine, other loopback addresses and IPv6 loopback are all refused.
    for (const QHostAddress &address :
        { QHostAddress(QStringLiteral("127.0.0.2")), QHostAddress(QHostAddress::LocalHostIPv6) }) {
        SCOPED_TRACE(address.toString().toStdString());
        QTcpSocket socket;
        socket.connectToHost(address, listener.port());
        EXPECT_FALSE(socket.waitForConnected(2000));
    }
    // Proves that the listener was reachable all along, so the refusals above come from the
    // address.
    QTcpSocket allowed;
    allowed.connectToHost(QHostAddress(QHostAddress::LocalHost), listener.port());
    EXPECT_TRUE(allowed.waitForConnected(2000));
}

TEST(OAuthRedirectListener, PkceChallengeIsTheRfc7636Example)
{
    // RFC 7636 appendix B.
    EXPECT_EQ(GoogleOAuthSignIn::codeChallenge(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
        "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    // RFC 7636 allows 43 to 128 characters. Two calls must differ, since a repeated verifier would
    // protect nothing.
    const QString verifier = GoogleOAuthSignIn::makeCodeVerifier();
    EXPECT_GE(verifier.size(), 43);
    EXPECT_LE(verifier.size(), 128);
    EXPECT_NE(verifier, GoogleOAuthSignIn::makeCodeVerifier());
}

} // namespace
} // namespace lexo
