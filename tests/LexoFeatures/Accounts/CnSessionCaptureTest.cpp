// The China edition's translate screen model over the real SMS-login session, its token requests and
// the translation stream, against a loopback backend that refuses the anonymous sign-in.
#include "LexoFeatures/Accounts/AccountsFakes.h"
#include "LexoFeatures/Accounts/CnAccountViewModel.h"
#include "LexoFeatures/Accounts/SignedOutCleaning.h"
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
#include <optional>
#include <string>

namespace lexo {
namespace {

using test::LoopbackServer;
using Response = LoopbackServer::Response;

const QByteArray translatePath = "/api/vocabulary/quick-translate/stream";
const QByteArray anonymousPath = "/api/auth/cn/anonymous";
const QByteArray timelinePath = "/api/capture/timeline";
const QByteArray verifyPath = "/api/auth/cn/sms/verify";
const QByteArray refreshPath = "/api/auth/cn/token/refresh";

QByteArray tokenPair(const QString &access, const QString &refresh)
{
    const QJsonObject data { { "accessToken", access }, { "refreshToken", refresh }, { "expiresIn", 7200 } };
    return QJsonDocument(QJsonObject { { "success", true }, { "data", data } }).toJson(QJsonDocument::Compact);
}

// The sign-out clean-up as the application runs it for the translate screen, held at `gate` until the
// test opens it.
class CaptureSignOut final : public SignedOutCleaning {
public:
    explicit CaptureSignOut(CaptureViewModel &model)
        : m_model(model)
    {
    }

    test::Gate gate;
    int runs = 0;

    QCoro::Task<> signedOutCleanup() override
    {
        ++runs;
        co_await gate.pass();
        QCoro::Task<> resetting = m_model.resetForSignOut();
        co_await std::move(resetting);
    }

private:
    CaptureViewModel &m_model;
};

class CnSessionCaptureTest : public ::testing::Test {
protected:
    CnSessionCaptureTest()
    {
        server.setHandler([this](const LoopbackServer::Request &request) {
            if (request.path == anonymousPath) {
                if (refuseAnonymous)
                    return Response::json(503, R"({"error":"unavailable"})");
                return Response::json(200, tokenPair(anonymousAccess, QStringLiteral("anon-refresh")));
            }
            if (request.path == verifyPath)
                return Response::json(200, tokenPair(smsAccess, QStringLiteral("sms-refresh")));
            // The signed-in session's refresh token is revoked; the anonymous one's is renewed.
            if (request.path == refreshPath) {
                if (request.body.contains("sms-refresh"))
                    return Response::json(401, R"({"error":"revoked"})");
                return Response::json(200, tokenPair(anonymousAccess, QStringLiteral("anon-refresh")));
            }
            // A request without the anonymous session's token is refused, as the backend does once the
            // signed-in session is ended; the refusal waits for the test where it holds refusals.
            const bool withSession = request.header("Authorization") == "Bearer " + anonymousAccess.toUtf8();
            if (!withSession && holdRefusals) {
                Response refusal = Response::json(401, R"({"error":"unauthorized"})");
                refusal.heldUntilReleased = true;
                return refusal;
            }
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
    const QString smsAccess
        = test::fakeJwt({ { "sub", "sms-cn" }, { "sign_in_provider", "phone" }, { "exp", qint64(4102444800) } });
    std::atomic<bool> refuseAnonymous = true;
    std::atomic<bool> holdRefusals = false;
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
    CaptureSignOut cleanup { model };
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

// The server ends the signed-in session (its refresh token revoked, the sign-out following another
// request's refresh) while "hello" is asked for with the session's last token. The request's refusal
// (401, whose forced refresh brings the next anonymous session at once) and the translate screen's
// sign-out clean-up come in either order; in each the text is neither lost nor translated twice: it is
// translated once under the next session. The field is empty then, or still holds what the user typed
// into it while "hello" was out, which is not sent.
struct SessionEndOrder {
    bool refusalFirst;
    bool typedSince;
};

class CnSessionEndCaptureTest : public CnSessionCaptureTest, public ::testing::WithParamInterface<SessionEndOrder> { };

TEST_P(CnSessionEndCaptureTest, ATextWhoseRequestMeetsTheSessionsEndIsTranslatedOnceUnderTheNextSession)
{
    const auto [refusalFirst, typedSince] = GetParam();
    const QString typed = typedSince ? QStringLiteral("world") : QString();
    refuseAnonymous = false;
    test::await(account.bootstrap());
    ASSERT_TRUE(test::waitFor([&] { return account.isAnonymous(); }));
    test::await(auth.login(QStringLiteral("13800138000"), QStringLiteral("123456")));
    ASSERT_TRUE(test::waitFor([&] { return account.isSignedIn(); }));

    holdRefusals = true;
    cleanup.gate.closed = true;
    model.setInputText(QStringLiteral("hello"));
    model.queue().submit(CaptureEntryPoint::main);
    ASSERT_TRUE(test::waitFor([&] { return server.heldAnswerCount() == 1; }));
    model.setInputText(typed);
    // Another request's refresh is refused: the account is signed out, its clean-up held.
    QCoro::Task<std::optional<QString>> refreshing = auth.validAccessToken(true);
    EXPECT_EQ(test::await(std::move(refreshing)), std::nullopt);
    ASSERT_TRUE(test::waitFor([&] { return cleanup.runs == 1 && !account.hasSession(); }));

    const int sessionsIssued = 2;
    if (refusalFirst) {
        server.releaseAnswers();
        ASSERT_TRUE(test::waitFor([&] {
            return log.count(QStringLiteral("CN anonymous session issued")) == sessionsIssued
                && !model.state().isBusy();
        }));
        test::settle();
        cleanup.gate.open();
    } else {
        cleanup.gate.open();
        ASSERT_TRUE(test::waitFor([&] { return requestsTo(translatePath) == 2; }));
        server.releaseAnswers();
    }

    ASSERT_TRUE(test::waitFor([&] { return model.state().kind() == CaptureState::Kind::finalized; }))
        << int(model.state().kind()) << " " << model.inputText().toStdString();
    // Both requests are over, the refused one too (its forced refresh may still have run).
    ASSERT_TRUE(test::waitFor([&] { return log.count(QStringLiteral("signpost end · quickTranslate")) == 2; }));
    test::settle();
    EXPECT_EQ(model.state().queryText(), QStringLiteral("hello"));
    EXPECT_TRUE(account.isAnonymous());
    EXPECT_EQ(log.count(QStringLiteral("CN anonymous session issued")), sessionsIssued);
    EXPECT_EQ(model.inputText(), typed);
    EXPECT_FALSE(model.isAwaitingSession());
    QList<QByteArray> bearers;
    for (const LoopbackServer::Request &request : server.requests()) {
        if (request.path == translatePath) {
            EXPECT_EQ(request.queryValue(QStringLiteral("q")), u"hello");
            bearers.append(request.header("Authorization"));
        }
    }
    EXPECT_EQ(bearers, (QList<QByteArray> { "Bearer " + smsAccess.toUtf8(), "Bearer " + anonymousAccess.toUtf8() }));
}

INSTANTIATE_TEST_SUITE_P(Orders, CnSessionEndCaptureTest,
    ::testing::Values(SessionEndOrder { true, false }, SessionEndOrder { false, false }, SessionEndOrder { true, true },
        SessionEndOrder { false, true }),
    [](const ::testing::TestParamInfo<SessionEndOrder> &info) {
        return std::string(info.param.refusalFirst ? "theRefusalBeforeTheCleanUp" : "theCleanUpBeforeTheRefusal")
            + (info.param.typedSince ? "_anotherTextTypedMeanwhile" : "");
    });

} // namespace
} // namespace lexo
