// The China edition's translate screen model over the real SMS-login session, its token requests and
// the translation stream, against a loopback backend that refuses the anonymous sign-in.
#include "LexoFeatures/Accounts/AccountsFakes.h"
#include "LexoFeatures/Accounts/CnAccountViewModel.h"
#include "LexoFeatures/Capture/CaptureViewModel.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoServices/api/ApiClient.h"
#include "LexoServices/capture/CaptureSyncService.h"
#include "LexoServices/capture/TranslationStreamService.h"
#include "LexoServices/china/CnAuthHeaderInjector.h"
#include "LexoServices/china/CnAuthService.h"
#include "LexoServices/china/CnKeychainTokenStore.h"
#include "LexoServices/china/CnOtpClient.h"
#include "support/Await.h"
#include "support/FakeJwt.h"
#include "support/InMemorySecretStore.h"
#include "support/LogCapture.h"
#include "support/LoopbackServer.h"
#include "support/ManualClock.h"
#include "support/Settle.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"
#include "support/fakes/IdentityFakes.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <atomic>

namespace lexo {
namespace {

using test::LoopbackServer;
using Response = LoopbackServer::Response;

const QByteArray translatePath = "/api/vocabulary/quick-translate/stream";
const QByteArray anonymousPath = "/api/auth/cn/anonymous";
const QByteArray timelinePath = "/api/capture/timeline";

class CnSessionCaptureTest : public ::testing::Test {
protected:
    CnSessionCaptureTest()
    {
        server.setHandler([this](const LoopbackServer::Request &request) {
            if (request.path == anonymousPath) {
                if (refuseAnonymous)
                    return Response::json(503, R"({"error":"unavailable"})");
                const QJsonObject data { { "accessToken", anonymousAccess }, { "refreshToken", "anon-refresh" },
                    { "expiresIn", 7200 } };
                return Response::json(200,
                    QJsonDocument(QJsonObject { { "success", true }, { "data", data } })
                        .toJson(QJsonDocument::Compact));
            }
            // A request without the session's token is refused, as the backend does.
            const bool withSession = request.header("Authorization") == "Bearer " + anonymousAccess.toUtf8();
            if (request.path == timelinePath) {
                if (!withSession)
                    return Response::json(401, R"({"error":"unauthorized"})");
                return Response::json(200, R"({"success":true,"turns":[]})");
            }
            if (request.path == translatePath) {
                if (!withSession)
                    return Response::json(401, R"({"error":"unauthorized"})");
                return Response::stream({ R"({"type":"partial","partial":{"word":"hello","translation":"你好"}})"
                                          "\n",
                    R"({"type":"done","result":{"content":"hello","partOfSpeech":"int.","pronunciation":"","source":"ai","translation":"你好","word":"hello"}})"
                    "\n" });
            }
            return Response::json(404, R"({"error":"unexpected"})");
        });
        // Wired as the composition root wires them.
        model.queue().setSessionGate(&account);
        QObject::connect(&account, &AccountModel::stateChanged, &model, &CaptureViewModel::sessionChanged);
    }

    [[nodiscard]] int requestsTo(const QByteArray &path) const
    {
        int count = 0;
        for (const LoopbackServer::Request &request : server.requests())
            count += request.path == path ? 1 : 0;
        return count;
    }

    test::LogCapture log;
    const QString anonymousAccess
        = test::fakeJwt({ { "sub", "anon-cn" }, { "sign_in_provider", "anonymous" }, { "exp", qint64(4102444800) } });
    std::atomic<bool> refuseAnonymous = true;
    LoopbackServer server;
    test::TempSettings temp;
    SettingsUserDefaults defaults { temp.settings() };
    test::InMemorySecretStore keychain;
    test::ManualClock clock;
    CnOtpClient otp { server.baseUrl(), ApiClient::makeShortSession() };
    CnKeychainTokenStore store { keychain };
    CnAuthService auth { otp, store, server.baseUrl(), {}, &clock };
    CnAuthHeaderInjector injector { auth, defaults };
    ApiClient client { server.baseUrl(), injector, ApiClient::makeShortSession() };
    test::FakeCrashReporter reporter;
    TranslationStreamService translation { client, reporter };
    CaptureSyncService captureSync { client };
    CaptureViewModel model { translation, &captureSync, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        reporter, clock };
    test::FakeAccountService accounts;
    test::FakeSignedOutCleanup cleanup;
    test::ChineseLocale locale;
    CnAccountViewModel account { auth, otp, accounts, clock, locale, &cleanup };
};

// The backend refuses the anonymous sign-in (503): text submitted then stays in the field, no
// translation request goes out (it could only be refused), the screen is told that the service
// cannot be reached, not that a sign-in expired, and each submission asks for the session again.
// Once the backend gives the session, the text waiting for it is translated with its token.
TEST_F(CnSessionCaptureTest, TextSubmittedWithoutASessionStaysUntilTheSessionComesAndIsThenTranslated)
{
    test::await(account.bootstrap());
    ASSERT_TRUE(test::waitFor([&] { return account.isKnown(); }));
    ASSERT_FALSE(account.hasSession());
    ASSERT_EQ(requestsTo(anonymousPath), 1);

    for (int submission = 1; submission <= 2; ++submission) {
        SCOPED_TRACE(submission);
        model.setInputText(QStringLiteral("hello"));
        model.queue().submit(CaptureEntryPoint::main);
        // The refusal has reached the session before the next submission.
        ASSERT_TRUE(
            test::waitFor([&] { return log.count(QStringLiteral("CN anonymous sign-in failed")) == 1 + submission; }));
        test::settle();
        EXPECT_EQ(requestsTo(anonymousPath), 1 + submission);
        EXPECT_FALSE(account.hasSession());
        EXPECT_EQ(requestsTo(translatePath), 0);
        EXPECT_EQ(model.inputText(), QStringLiteral("hello"));
        EXPECT_TRUE(model.isAwaitingSession());
        EXPECT_EQ(model.state().kind(), CaptureState::Kind::idle);
    }

    refuseAnonymous = false;
    model.queue().retry();
    ASSERT_TRUE(test::waitFor([&] { return model.state().kind() == CaptureState::Kind::finalized; }));
    EXPECT_EQ(model.state().queryText(), QStringLiteral("hello"));
    EXPECT_TRUE(account.hasSession());
    EXPECT_EQ(model.inputText(), QString());
    EXPECT_FALSE(model.isAwaitingSession());
    EXPECT_EQ(requestsTo(anonymousPath), 4);
    ASSERT_EQ(requestsTo(translatePath), 1);
    for (const LoopbackServer::Request &request : server.requests()) {
        if (request.path == translatePath) {
            EXPECT_EQ(request.queryValue(QStringLiteral("q")), u"hello");
        }
    }
}

// The backend refuses the anonymous sign-in at a first start: the timeline's restore sends nothing
// and tells that the service cannot be reached and no sign-in is needed, never that a sign-in
// expired. Waiting is enough: once the backend answers again, the next retry brings the session and
// the restore runs again with its token.
TEST_F(CnSessionCaptureTest, ATimelineRestoredWithoutASessionSaysSoAndIsRestoredOnceTheRetryBringsTheSession)
{
    test::await(account.bootstrap());
    ASSERT_TRUE(test::waitFor([&] { return account.isKnown(); }));
    ASSERT_FALSE(account.hasSession());

    test::await(model.timeline().restore());
    EXPECT_EQ(requestsTo(timelinePath), 0);
    ASSERT_TRUE(model.hasTimelineError());
    EXPECT_EQ(model.timelineError().message, QStringLiteral("暂时无法连接"));
    EXPECT_EQ(model.timelineError().hint, QStringLiteral("检查网络后重试即可 · 不需要登录"));
    EXPECT_TRUE(model.timelineError().retryable);

    refuseAnonymous = false;
    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(test::waitFor([&] { return requestsTo(timelinePath) == 1 && !model.isLoadingTimeline(); }));
    EXPECT_TRUE(account.isAnonymous());
    EXPECT_FALSE(model.hasTimelineError());
    EXPECT_EQ(requestsTo(anonymousPath), 2);
    for (const LoopbackServer::Request &request : server.requests()) {
        if (request.path == timelinePath) {
            EXPECT_EQ(request.header("Authorization"), "Bearer " + anonymousAccess.toUtf8());
        }
    }
}

} // namespace
} // namespace lexo
