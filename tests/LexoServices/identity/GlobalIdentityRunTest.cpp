/*
 * Runs the identity stack end to end against a loopback server that plays both the identity
 * service and Google's token endpoint. The fixture owns what outlives a launch (keychain,
 * settings, clock, server), so a relaunch is simulated by destroying one Launch and building
 * another over the same stores. The backend numbers its tokens with one rising serial, and the
 * tests rebuild the expected token from that number, which shows whether a token was cached,
 * refreshed or newly issued. Request counts add up over a whole test, so an unchanged sign-up
 * count after a relaunch proves that the stored user was reused.
 */
#include "LexoServices/api/HttpRequest.h"
#include "LexoServices/identity/AuthHeaderInjector.h"
#include "LexoServices/identity/FirebaseAuthService.h"

#include "support/fakes/IdentityFakes.h"

#include "LexoPlatform/GoogleOAuthSignIn.h"
#include "LexoPlatform/RestIdentitySdk.h"
#include "LexoPlatform/SettingsUserDefaults.h"

#include "domain/errors/AuthError.h"

#include "support/Await.h"
#include "support/Browser.h"
#include "support/FakeJwt.h"
#include "support/InMemorySecretStore.h"
#include "support/LogCapture.h"
#include "support/LoopbackServer.h"
#include "support/Settle.h"
#include "support/TempFolder.h"

#include <QJsonDocument>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using test::LoopbackServer;
using GlobalIdentityRunResponse = LoopbackServer::Response;

// Equal arguments must give equal text, because the tests compare a whole Authorization header
// with a token built here a second time. The serial is what tells two tokens of the same user and
// provider apart.
QString idTokenFor(const QString &uid, const QString &provider, int serial)
{
    return test::fakeJwt({ { "user_id", uid }, { "sub", uid }, { "serial", serial },
        { "firebase", QJsonObject { { "sign_in_provider", provider } } } });
}

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The hosted identity service and Google's token endpoint, as far as this run needs them.
class IdentityBackend {
public:
    // Raised once per successful answer and shared by all the endpoints, so a number also gives
    // the place in the run: sign-up takes 1, two refreshes take 2 and 3, Google's token endpoint 4
    // and the linking sign-in 5.
    int serial = 0;
    QStringList issued; // every secret handed out, to look for in the log

    // Endpoints are matched by the end of the path, so the prefixes chosen in launch() don't
    // matter here. A request that fits none of them gets a 400, which makes an unexpected call
    // show up as a failure instead of passing quietly.
    GlobalIdentityRunResponse answer(const LoopbackServer::Request &request)
    {
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        if (request.path.endsWith("accounts:signUp"))
            return session("anon-1", "anonymous", {});
        if (request.path.endsWith("/securetoken/v1/token"))
            return refreshed("anon-1", request.path.contains("google") ? "google.com" : provider);
        if (request.path.endsWith("/oauth2/token"))
            return GlobalIdentityRunResponse::json(200,
                json({ { "access_token", remember("g-access-" + QString::number(++serial)) },
                    { "id_token", remember("g-id-" + QString::number(serial)) }, { "expires_in", 3599 } }));
        // Only a request that carries the current user's ID token is accepted. A plain Google
        // sign-in without it falls through to the 400, so the run can't pass by dropping the
        // anonymous user.
        if (request.path.endsWith("accounts:signInWithIdp") && body.contains("idToken")) {
            // Kept in the member so that tokens refreshed after the link name Google as their
            // provider too.
            provider = "google.com";
            return session("anon-1", "google.com", { { "email", "reader@example.com" }, { "displayName", "Reader" } });
        }
        return GlobalIdentityRunResponse::json(400, R"({"error":{"code":400,"message":"UNEXPECTED"}})");
    }

private:
    QString provider = "anonymous";

    QString remember(const QString &secret)
    {
        issued.append(secret);
        return secret;
    }

    // The provider parameter hides the member of the same name. The ID token is inserted before
    // the refresh token because it raises the serial that both share, as in a token with serial 1
    // beside refresh-1.
    GlobalIdentityRunResponse session(const QString &uid, const QString &provider, QJsonObject extra)
    {
        extra.insert("localId", uid);
        extra.insert("idToken", remember(idTokenFor(uid, provider, ++serial)));
        extra.insert("refreshToken", remember("refresh-" + QString::number(serial)));
        extra.insert("expiresIn", "3600");
        return GlobalIdentityRunResponse::json(200, json(extra));
    }

    GlobalIdentityRunResponse refreshed(const QString &uid, const QString &provider)
    {
        return GlobalIdentityRunResponse::json(200,
            json({ { "id_token", remember(idTokenFor(uid, provider, ++serial)) },
                { "refresh_token",
                    issued.last().startsWith("refresh-") ? issued.last()
                                                         : remember("refresh-" + QString::number(serial)) },
                { "expires_in", "3600" }, { "user_id", uid } }));
    }
};

class GlobalIdentityRunTest : public ::testing::Test {
protected:
    test::LogCapture log;
    LoopbackServer server;
    IdentityBackend backend;
    test::InMemorySecretStore keychain;
    test::TempSettings settings;
    SettingsUserDefaults defaults { settings.settings() };
    test::FakeCrashReporter reporter;
    QDateTime now = QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC);
    QList<QUrl> opened;

    // One launch of the application's identity stack.
    struct Launch {
        // The initialisers follow the declaration order of the members below, and that order
        // matters: auth is built from sdk and google, and injector from auth. Destruction runs the
        // other way round, so the users go before what they refer to.
        Launch(const IdentityConfig &config, SecretStoring &keychain, RestIdentitySdk::Clock clock,
            GoogleOAuthSignIn::OpenUrl openUrl, CrashReporter &reporter, UserDefaults &defaults)
            : sdk(config, keychain, std::move(clock))
            , google({ config.googleAuthUrl, config.googleTokenUrl, config.googleClientSecret }, std::move(openUrl))
            , auth(sdk, google, reporter)
            , injector(auth, defaults)
        {
        }
        RestIdentitySdk sdk;
        GoogleOAuthSignIn google;
        FirebaseAuthService auth;
        AuthHeaderInjector injector;
    };

    GlobalIdentityRunTest()
    {
        server.setHandler([this](const LoopbackServer::Request &request) { return backend.answer(request); });
    }

    std::unique_ptr<Launch> launch()
    {
        const IdentityConfig config { server.url("/identitytoolkit/v1/"), server.url("/securetoken/v1/"), "api-key-1",
            "client-1", std::nullopt, QUrl("https://accounts.example.test/auth"), server.url("/oauth2/token") };
        // The clock reads the fixture's member at each call, so a test moves time by assigning to
        // now, without sleeping. The URL opener only records the address and reports success,
        // which leaves the test to act as the browser.
        auto app = std::make_unique<Launch>(
            config, keychain, [this] { return now; },
            [this](const QUrl &url) {
                opened.append(url);
                return true;
            },
            reporter, defaults);
        app->auth.configureGoogleSignIn(config.googleClientId);
        return app;
    }

    // An absent header and an empty one both come back as an empty array, so comparing with ""
    // means that no token was attached.
    QByteArray bearer(Launch &app)
    {
        HttpRequest request;
        test::await(app.injector.inject(request, false));
        return request.header("Authorization").value_or(QByteArray());
    }

    int requestsTo(const QByteArray &suffix) const
    {
        int n = 0;
        for (const auto &request : server.requests())
            n += request.path.endsWith(suffix) ? 1 : 0;
        return n;
    }
};

TEST_F(GlobalIdentityRunTest, FreshInstallRelaunchTokenExpiryAndGoogleSignIn)
{
    // First launch: an anonymous user is made.
    auto app = launch();
    EXPECT_EQ(bearer(*app), ""); // before bootstrap: no user, no token
    test::await(app->auth.bootstrap());
    EXPECT_EQ(app->auth.state(), LexoAuthState::anonymous("anon-1"));
    EXPECT_EQ(requestsTo("accounts:signUp"), 1);
    EXPECT_EQ(bearer(*app), "Bearer " + idTokenFor("anon-1", "anonymous", 1).toUtf8());

    // Relaunch: the stored user is reused; its first token comes from one refresh.
    app.reset();
    // The old Launch is destroyed before the new one is built, so the user can only come back
    // through the keychain and settings held by the fixture.
    app = launch();
    test::await(app->auth.bootstrap());
    EXPECT_EQ(app->auth.state(), LexoAuthState::anonymous("anon-1"));
    EXPECT_EQ(requestsTo("accounts:signUp"), 1);
    EXPECT_EQ(bearer(*app), "Bearer " + idTokenFor("anon-1", "anonymous", 2).toUtf8());
    // Asking twice shows that the token is cached: a second refresh would have produced serial 3
    // and raised the request count to 2.
    EXPECT_EQ(bearer(*app), "Bearer " + idTokenFor("anon-1", "anonymous", 2).toUtf8());
    EXPECT_EQ(requestsTo("/securetoken/v1/token"), 1);

    // An hour later the token has expired and is refreshed once.
    now = now.addSecs(3600);
    EXPECT_EQ(bearer(*app), "Bearer " + idTokenFor("anon-1", "anonymous", 3).toUtf8());
    EXPECT_EQ(bearer(*app), "Bearer " + idTokenFor("anon-1", "anonymous", 3).toUtf8());
    EXPECT_EQ(requestsTo("/securetoken/v1/token"), 2);

    // Google sign-in: the test plays the browser.
    auto signIn = app->auth.signInWithGoogle();
    ASSERT_EQ(opened.size(), 1);
    const QUrlQuery sent(opened.front());
    QUrl redirect(sent.queryItemValue("redirect_uri", QUrl::FullyDecoded));
    // A redirect with a foreign state is refused before its code is exchanged, and it doesn't end
    // the sign-in: the correct redirect that follows on the same address still succeeds.
    redirect.setQuery("code=4%2Fcode-from-google&state=wrong-state");
    EXPECT_EQ(test::browse(redirect), 400);
    EXPECT_EQ(requestsTo("/oauth2/token"), 0);
    redirect.setQuery("code=4%2Fcode-from-google&state=" + sent.queryItemValue("state"));
    EXPECT_EQ(test::browse(redirect), 200);
    test::await(std::move(signIn));

    EXPECT_EQ(app->auth.state(), LexoAuthState::signedIn("anon-1", QString("reader@example.com"), QString("Reader")));
    ASSERT_EQ(requestsTo("accounts:signInWithIdp"), 1);
    for (const auto &request : server.requests()) {
        if (!request.path.endsWith("accounts:signInWithIdp"))
            continue;
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        EXPECT_EQ(body.value("idToken").toString(), idTokenFor("anon-1", "anonymous", 3)); // linked, not replaced
        // The serial stood at 3 after the last refresh, so the token endpoint handed out g-id-4.
        EXPECT_TRUE(body.value("postBody").toString().contains("id_token=g-id-4"));
    }

    // Nothing secret or personal reached the log.
    const QString text = log.allText();
    QStringList secrets = backend.issued;
    // The code travels percent-encoded as 4%2F, so the decoded form is listed, and the bare tail
    // catches the encoded one as well.
    secrets << "4/code-from-google"
            << "code-from-google"
            << "reader@example.com"
            << "api-key-1"
            << "anon-1";
    for (const QString &secret : secrets)
        EXPECT_FALSE(text.contains(secret)) << secret.toStdString();
    // Guards the loop above against passing on an empty log, and shows that the uid is masked in a
    // line that was really written.
    EXPECT_TRUE(text.contains("Reusing existing Firebase user · uid=<private>"));
}

TEST_F(GlobalIdentityRunTest, ALaunchWhoseKeychainAnswersLateWaitsForItsStoredUserInsteadOfSigningUpAnother)
{
    auto app = launch();
    test::await(app->auth.bootstrap());
    app.reset();

    // Relaunch on a keyring slow to answer: nothing waits on the thread, and nothing acts before it.
    keychain.holding = true;
    app = launch();
    QCoro::Task<> bootstrapping = app->auth.bootstrap();
    // Declared before the task that fills it, since the header is read from this same object once
    // the injection has finished.
    HttpRequest request;
    QCoro::Task<> injecting = app->injector.inject(request, false);
    test::settle();
    EXPECT_FALSE(bootstrapping.isReady());
    EXPECT_FALSE(injecting.isReady());
    EXPECT_EQ(app->auth.state(), LexoAuthState::unknown());
    // Two operations are pending but only one keychain read is, so the injection waits on the load
    // already under way and doesn't start its own.
    EXPECT_EQ(keychain.waiting(), 1);
    EXPECT_EQ(requestsTo("accounts:signUp"), 1);

    keychain.release();
    test::await(std::move(bootstrapping));
    test::await(std::move(injecting));
    EXPECT_EQ(app->auth.state(), LexoAuthState::anonymous("anon-1"));
    EXPECT_EQ(requestsTo("accounts:signUp"), 1);
    // Serial 2 means one refresh after the sign-up of the first launch; a second refresh would
    // have given 3.
    EXPECT_EQ(request.header("Authorization"), "Bearer " + idTokenFor("anon-1", "anonymous", 2).toUtf8());
}

} // namespace
} // namespace lexo
