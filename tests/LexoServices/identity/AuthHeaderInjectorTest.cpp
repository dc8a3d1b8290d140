/*
 * Checks the headers that the two injectors add to an outgoing request: three fixed ones, plus an
 * Authorization header when a token is available. The fixture drives the Firebase injector through
 * a real FirebaseAuthService on top of a fake SDK, while the China injector gets its token from
 * FakeCnTokens. Both are given the same settings store, from which the install and session ids
 * come, so the ids can be compared between injectors.
 */
#include "LexoServices/identity/AuthHeaderInjector.h"
#include "LexoServices/api/HttpRequest.h"
#include "LexoServices/china/CnAccessTokenProviding.h"
#include "LexoServices/china/CnAuthHeaderInjector.h"
#include "LexoServices/identity/FirebaseAuthService.h"

#include "support/fakes/IdentityFakes.h"

#include "LexoPlatform/SettingsUserDefaults.h"

#include "support/Await.h"
#include "support/TempFolder.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace lexo {
namespace {

// Compared as a list, so the tests fix the order of these headers as well as their presence.
const QList<QByteArray> kFixedHeaders { "X-Lexo-Mac-Install-ID", "X-Session-Id", "X-Lexo-Client-Platform" };

// Repeated names are kept, which lets a test notice a header that was added twice.
QList<QByteArray> headerNames(const HttpRequest &request)
{
    QList<QByteArray> names;
    for (const auto &header : request.headers)
        names.append(header.first);
    return names;
}

// Hands out whatever token the test has set and records the forceRefresh flag of each request, so
// a test can check that the flag arrived unchanged.
class FakeCnTokens final : public CnAccessTokenProviding {
public:
    std::optional<QString> token;
    QList<bool> calls;
    QCoro::Task<std::optional<QString>> validAccessToken(bool forceRefresh) override
    {
        calls.append(forceRefresh);
        co_return std::optional<QString>(token);
    }
    // There is a session, whose token may be missing for now.
    [[nodiscard]] std::unique_ptr<LexoError> missingSessionError() const override { return nullptr; }
};

class AuthHeaderInjectorTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse. The injector needs auth and
    // defaults, and auth needs the three fakes, so each must be declared after what it is given.
    test::TempSettings settings;
    SettingsUserDefaults defaults { settings.settings() };
    test::FakeIdentitySdk sdk;
    test::FakeGoogleSignIn google;
    test::FakeCrashReporter reporter;
    FirebaseAuthService auth { sdk, google, reporter };
    AuthHeaderInjector injector { auth, defaults };

    // Takes the interface, so one helper serves both injectors. Each call starts from a new
    // request, so no header is left over from an earlier injection.
    HttpRequest inject(AuthHeaderInjecting &with, bool forceRefresh = false)
    {
        HttpRequest request;
        request.url = QUrl("https://api.example.test/x");
        test::await(with.inject(request, forceRefresh));
        return request;
    }
};

TEST_F(AuthHeaderInjectorTest, WithoutAUserOnlyTheThreeFixedHeadersGoOut)
{
    const HttpRequest request = inject(injector);
    EXPECT_EQ(headerNames(request), kFixedHeaders);
    EXPECT_EQ(request.header("X-Lexo-Client-Platform"), QByteArray("mac"));
    // fromString gives a null UUID for text it cannot parse, so this checks the format without
    // knowing the value.
    EXPECT_FALSE(QUuid::fromString(QString::fromLatin1(*request.header("X-Lexo-Mac-Install-ID"))).isNull());
    EXPECT_FALSE(QUuid::fromString(QString::fromLatin1(*request.header("X-Session-Id"))).isNull());
}

TEST_F(AuthHeaderInjectorTest, TheTokenIsSentAsBearerAndAFailedForcedRefreshIsSwallowed)
{
    sdk.setUser(IdentityUser { "anon-1", {}, {}, {}, true });
    HttpRequest request = inject(injector);
    EXPECT_EQ(request.header("Authorization"), QByteArray("Bearer id-token-1"));

    // Injecting again into the same request leaves one value, the new token.
    sdk.tokenResult = QString("id-token-2");
    test::await(injector.inject(request, true));
    EXPECT_EQ(request.headers.count(HttpRequest::Header { "Authorization", "Bearer id-token-2" }), 1);
    EXPECT_EQ(headerNames(request).count("Authorization"), 1);
    EXPECT_EQ(sdk.calls.last(), "idToken:forced");

    // With a user present but no token to be had, the request still goes out, with the fixed
    // headers and no Authorization. An error from inject would be rethrown by await and fail the
    // test.
    sdk.tokenResult = AuthError::unknown("network error: timed out");
    EXPECT_EQ(headerNames(inject(injector, true)), kFixedHeaders);
}

TEST_F(AuthHeaderInjectorTest, InstallAndSessionIdsStayTheSameAcrossInjectionsAndARelaunch)
{
    const HttpRequest first = inject(injector);
    const HttpRequest second = inject(injector);
    EXPECT_EQ(first.header("X-Lexo-Mac-Install-ID"), second.header("X-Lexo-Mac-Install-ID"));
    EXPECT_EQ(first.header("X-Session-Id"), second.header("X-Session-Id"));
    EXPECT_NE(first.header("X-Lexo-Mac-Install-ID"), first.header("X-Session-Id"));

    // The relaunch uses the other injector on purpose: matching ids show that they belong to the
    // settings store and not to one kind of injector.
    const auto reopened = settings.reopen();
    SettingsUserDefaults relaunchedDefaults(*reopened);
    FakeCnTokens tokens;
    CnAuthHeaderInjector relaunched(tokens, relaunchedDefaults);
    const HttpRequest third = inject(relaunched);
    EXPECT_EQ(third.header("X-Lexo-Mac-Install-ID"), first.header("X-Lexo-Mac-Install-ID"));
    EXPECT_EQ(third.header("X-Session-Id"), first.header("X-Session-Id"));
}

TEST_F(AuthHeaderInjectorTest, ChinaInjectorPassesTheFlagAndSendsEvenAnEmptyToken)
{
    FakeCnTokens tokens;
    CnAuthHeaderInjector cn(tokens, defaults);
    EXPECT_EQ(headerNames(inject(cn)), kFixedHeaders);

    // No token and an empty token differ: std::nullopt leaves the header out, while an empty
    // string is sent as "Bearer " with nothing after the space.
    tokens.token = QString("");
    EXPECT_EQ(inject(cn, true).header("Authorization"), QByteArray("Bearer "));
    tokens.token = QString("access-1");
    EXPECT_EQ(inject(cn).header("Authorization"), QByteArray("Bearer access-1"));
    // Three injections, three requests for a token: the first is recorded although it returned
    // none.
    EXPECT_EQ(tokens.calls, (QList<bool> { false, true, false }));
}

} // namespace
} // namespace lexo
