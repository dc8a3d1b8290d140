#include "LexoServices/china/CnAuthService.h"
#include "LexoServices/api/HttpRequest.h"
#include "LexoServices/china/CnAuthHeaderInjector.h"
#include "LexoServices/china/CnKeychainTokenStore.h"
#include "LexoServices/china/CnOtpClient.h"
#include "LexoServices/china/CnTokenStoring.h"

#include "LexoServices/api/ApiClientFixture.h"
#include "LexoServices/identity/IdentitySessionContract.h"
#include "LexoServices/sync/StreamRecorder.h"
#include "support/fakes/FakeConnectivity.h"
#include "support/fakes/IdentityFakes.h"

#include "LexoPlatform/SettingsUserDefaults.h"

#include "domain/errors/AuthError.h"
#include "domain/errors/NetworkError.h"

#include "support/Await.h"
#include "support/FakeJwt.h"
#include "support/InMemorySecretStore.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/Settle.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <coroutine>
#include <memory>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using S = LexoAuthState;

class MemoryTokenStore final : public CnTokenStoring {
public:
    std::optional<CnTokenSet> set;
    int saves = 0;
    int clears = 0;
    QCoro::Task<std::optional<CnTokenSet>> load() override { co_return std::optional<CnTokenSet>(set); }
    QCoro::Task<> save(CnTokenSet next) override
    {
        ++saves;
        set = next;
        co_return;
    }
    QCoro::Task<> clear() override
    {
        ++clears;
        set.reset();
        co_return;
    }
};

// An OTP client whose answers the test releases one request at a time.
class HeldOtpClient final : public CnOtpClienting {
public:
    struct Call {
        QString operation;
        QString argument;
        std::optional<QString> bearer;
        std::function<CnTokenPairResponse()> answer;
        std::coroutine_handle<> waiter;
    };
    QList<std::shared_ptr<Call>> calls;

    QCoro::Task<> sendSMS(QString) override { co_return; }
    QCoro::Task<CnTokenPairResponse> verifySMS(QString phone, QString, std::optional<QString> bearer) override
    {
        return hold("verify", phone, bearer);
    }
    QCoro::Task<CnTokenPairResponse> refreshToken(QString refreshToken) override
    {
        return hold("refresh", refreshToken, std::nullopt);
    }
    QCoro::Task<CnTokenPairResponse> signInAnonymously() override { return hold("anonymous", {}, std::nullopt); }

    int count(const QString &operation) const
    {
        return int(std::count_if(calls.begin(), calls.end(), [&](const auto &c) { return c->operation == operation; }));
    }
    void release(int index, std::function<CnTokenPairResponse()> answer)
    {
        const auto call = calls.at(index);
        call->answer = std::move(answer);
        if (call->waiter)
            std::exchange(call->waiter, nullptr).resume();
    }
    void answerWith(int index, const QString &access, const QString &refresh, double expiresIn = 3600)
    {
        release(index, [=] { return CnTokenPairResponse { access, refresh, expiresIn }; });
    }
    void fail(int index, NetworkError error)
    {
        release(index, [=]() -> CnTokenPairResponse { throw error; });
    }

private:
    struct Answered {
        Call *call;
        bool await_ready() const noexcept { return bool(call->answer); }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { call->waiter = waiter; }
        void await_resume() const noexcept { }
    };

    QCoro::Task<CnTokenPairResponse> hold(QString operation, QString argument, std::optional<QString> bearer)
    {
        auto call = std::make_shared<Call>(Call { operation, argument, bearer, {}, {} });
        calls.append(call);
        co_await Answered { call.get() };
        co_return call->answer();
    }
};

QString anonymousToken(const QString &uid)
{
    return test::fakeJwt({ { "sub", uid }, { "sign_in_provider", "anonymous" } });
}

QString phoneToken(const QString &uid)
{
    return test::fakeJwt({ { "sub", uid }, { "sign_in_provider", "phone" } });
}

class CnAuthServiceTest : public ::testing::Test {
protected:
    test::LogCapture log;
    MemoryTokenStore store;
    HeldOtpClient client;
    double now = 1'740'000'000;

    QRandomGenerator random { 86 };

    std::unique_ptr<CnAuthService> makeService(Clock *clock = nullptr, ConnectivityWatching *network = nullptr)
    {
        return std::make_unique<CnAuthService>(
            client, store, QUrl("https://api.example.test"), [this] { return now; }, clock, network, &random);
    }

    // The wait before the next anonymous attempt, as the last such line of the log names it; -1 without one.
    [[nodiscard]] qint64 loggedWait() const
    {
        static const QRegularExpression line(QStringLiteral("next try in (\\d+) ms"));
        qint64 wait = -1;
        for (QRegularExpressionMatchIterator it = line.globalMatch(log.allText()); it.hasNext();)
            wait = it.next().captured(1).toLongLong();
        return wait;
    }

    // A service on `clock` whose first asked-for session was refused: its retry now waits.
    std::unique_ptr<CnAuthService> refusedOnce(Clock &clock)
    {
        auto service = makeService(&clock);
        auto asked = service->ensureSession();
        refuseTheAttemptOut();
        test::await(std::move(asked));
        return service;
    }

    // Answers the anonymous request still out with a refusal.
    void refuseTheAttemptOut(int status = 503)
    {
        for (qsizetype index = client.calls.size() - 1; index >= 0; --index) {
            if (client.calls.at(index)->operation == "anonymous" && !client.calls.at(index)->answer) {
                client.fail(int(index), NetworkError::httpStatus(status));
                test::settle();
                return;
            }
        }
        ADD_FAILURE() << "no anonymous request is out";
    }
};

// Each wait is drawn from the upper half of its step: 1 s doubling to a minute.
void expectWaitOfStep(qint64 wait, qint64 step)
{
    const qint64 cap = std::min<qint64>(60000, 1000LL << step);
    EXPECT_GE(wait, cap / 2) << "step " << step;
    EXPECT_LE(wait, cap) << "step " << step;
}

TEST_F(CnAuthServiceTest, StartsFromTheStoredSetAndDropsOneWithoutAUser)
{
    EXPECT_EQ(makeService()->state(), S::signedOut());

    store.set = CnTokenSet { "h.%%%.s", "r", now + 3600, QString("13812345678") };
    EXPECT_EQ(makeService()->state(), S::signedIn("13812345678", std::nullopt, QString("138****5678")));

    store.set = CnTokenSet { "no-claims", "r", now + 3600, std::nullopt };
    EXPECT_EQ(makeService()->state(), S::signedOut());
    EXPECT_EQ(store.set, std::nullopt);
    EXPECT_TRUE(client.calls.isEmpty());
}

TEST_F(CnAuthServiceTest, ConcurrentEnsureSessionCallsShareOneAnonymousRequest)
{
    auto service = makeService();
    test::StateRecorder recorder;
    recorder.start(service->stateStream());
    auto first = service->ensureSession();
    auto second = service->ensureSession();
    ASSERT_EQ(client.count("anonymous"), 1);
    client.answerWith(0, anonymousToken("anon-1"), "r-1");
    test::await(std::move(first));
    test::await(std::move(second));
    EXPECT_EQ(service->state(), S::anonymous("anon-1"));
    EXPECT_EQ(store.set, (CnTokenSet { anonymousToken("anon-1"), "r-1", now + 3600, std::nullopt }));
    ASSERT_TRUE(test::waitFor([&] { return recorder.states.size() == 2; }));
    EXPECT_EQ(recorder.states, (QList<S> { S::signedOut(), S::anonymous("anon-1") }));

    test::await(service->ensureSession()); // a set is stored: nothing more
    EXPECT_EQ(client.count("anonymous"), 1);
}

TEST_F(CnAuthServiceTest, AnUnreachableServerLeavesSignedOutAndTheNextCallTriesAgain)
{
    auto service = makeService();
    auto attempt = service->ensureSession();
    client.fail(0, NetworkError::timeout(QString("https://api.example.test/api/auth/cn/anonymous")));
    test::await(std::move(attempt));
    EXPECT_EQ(service->state(), S::signedOut());
    EXPECT_TRUE(log.contains("CN anonymous sign-in unreachable · will retry · network.timeout", "lexo.auth"));

    auto again = service->ensureSession();
    client.fail(1, NetworkError::httpStatus(503));
    test::await(std::move(again));
    EXPECT_TRUE(
        log.contains("CN anonymous sign-in failed · network.http_503 · apiBase=https://api.example.test", "lexo.auth"));
    EXPECT_EQ(client.count("anonymous"), 2);
}

// One refused anonymous sign-in (the backend answered 503) does not leave the application without a
// session: once a session was asked for, the service tries again by itself after 1 s, then twice as
// long after each failure, up to a minute. Within the wait a request that needs the session gets none
// and sends nothing; a request at the retry shares it. The session ends the retries; after a
// sign-out the back-off begins anew.
TEST_F(CnAuthServiceTest, OnceASessionWasAskedForTheServiceTriesAgainByItselfBackingOffToAMinute)
{
    using std::chrono::milliseconds;
    test::ManualClock clock;
    auto service = makeService(&clock);
    // Before a session was asked for (onboarding not finished), nothing asks for one.
    EXPECT_EQ(test::await(service->validAccessToken(false)), std::nullopt);
    clock.advance(std::chrono::minutes(10));
    EXPECT_EQ(client.count("anonymous"), 0);

    auto asked = service->ensureSession();
    client.fail(0, NetworkError::httpStatus(503));
    test::await(std::move(asked));
    ASSERT_EQ(service->state(), S::signedOut());

    for (qint64 step = 0; step < 8; ++step) {
        SCOPED_TRACE(step);
        const int before = client.count("anonymous");
        const qint64 wait = loggedWait();
        expectWaitOfStep(wait, step);
        clock.advance(milliseconds(wait - 1));
        EXPECT_EQ(test::await(service->validAccessToken(false)), std::nullopt);
        EXPECT_EQ(client.count("anonymous"), before);
        clock.advance(milliseconds(1));
        ASSERT_EQ(client.count("anonymous"), before + 1);
        auto sharing = service->validAccessToken(true);
        EXPECT_EQ(client.count("anonymous"), before + 1);
        log.clear();
        client.fail(before, NetworkError::httpStatus(503));
        EXPECT_EQ(test::await(std::move(sharing)), std::nullopt);
    }

    // The backend answers again: the next retry brings the session, and no attempt follows it.
    const int answered = client.count("anonymous");
    clock.advance(std::chrono::minutes(1));
    ASSERT_EQ(client.count("anonymous"), answered + 1);
    client.answerWith(answered, anonymousToken("anon-2"), "r-2");
    ASSERT_TRUE(test::waitFor([&] { return service->state() == S::anonymous("anon-2"); }));
    clock.advance(std::chrono::minutes(10));
    EXPECT_EQ(client.count("anonymous"), answered + 1);

    test::await(service->signOut());
    auto again = service->ensureSession();
    ASSERT_EQ(client.count("anonymous"), answered + 2);
    client.fail(answered + 1, NetworkError::timeout(QString("https://api.example.test/api/auth/cn/anonymous")));
    test::await(std::move(again));
    const qint64 first = loggedWait();
    expectWaitOfStep(first, 0);
    clock.advance(milliseconds(first - 1));
    EXPECT_EQ(client.count("anonymous"), answered + 2);
    clock.advance(milliseconds(1));
    EXPECT_EQ(client.count("anonymous"), answered + 3);
}

// A user's action within the wait (a screen shown, Return pressed, the notice's retry) asks at once,
// and its failure leaves the retry the service waits for where it was: however often the user asks,
// the automatic attempts come at the back-off's own pace, so the session comes within the step the
// refusals reached, not at the cap.
TEST_F(CnAuthServiceTest, AUsersAskWithinTheWaitGoesAtOnceAndLeavesTheRetryWhereItWas)
{
    using std::chrono::milliseconds;
    test::ManualClock clock;
    const auto service = refusedOnce(clock);
    for (qint64 step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        const qint64 wait = loggedWait();
        expectWaitOfStep(wait, step);
        log.clear();
        // Three asks in a row within the wait, each refused.
        for (int ask = 0; ask < 3; ++ask) {
            clock.advance(milliseconds(wait / 4));
            const int before = client.count("anonymous");
            auto again = service->ensureSession();
            ASSERT_EQ(client.count("anonymous"), before + 1) << "an ask goes at once";
            refuseTheAttemptOut();
            test::await(std::move(again));
            EXPECT_EQ(loggedWait(), -1) << "an ask sets no wait of its own";
        }
        // The retry comes when its wait is over, not later.
        const int before = client.count("anonymous");
        clock.advance(milliseconds(wait - 3 * (wait / 4) - 1));
        EXPECT_EQ(client.count("anonymous"), before);
        clock.advance(milliseconds(1));
        ASSERT_EQ(client.count("anonymous"), before + 1);
        refuseTheAttemptOut();
    }

    // The backend answers a user's ask: the session comes and no retry follows.
    const qint64 wait = loggedWait();
    clock.advance(milliseconds(wait / 2));
    auto again = service->ensureSession();
    client.answerWith(int(client.calls.size()) - 1, anonymousToken("anon-1"), "r-1");
    test::await(std::move(again));
    EXPECT_EQ(service->state(), S::anonymous("anon-1"));
    const int answered = client.count("anonymous");
    clock.advance(std::chrono::minutes(10));
    EXPECT_EQ(client.count("anonymous"), answered);
}

// A request made while a user's ask is under way within the wait (the tutor's retry asks, then sends)
// shares that attempt: refused, it is answered with none at its end; answered, it carries the new
// session's token. Neither sends an attempt of its own.
TEST_F(CnAuthServiceTest, ARequestWithinTheWaitSharesTheUsersAskUnderWay)
{
    using std::chrono::milliseconds;
    test::ManualClock clock;
    const auto service = refusedOnce(clock);
    for (const bool answered : { false, false, true }) {
        SCOPED_TRACE(answered);
        clock.advance(milliseconds(100));
        const int before = client.count("anonymous");
        auto ask = service->ensureSession();
        auto request = service->validAccessToken(false);
        test::settle();
        ASSERT_EQ(client.count("anonymous"), before + 1);
        EXPECT_FALSE(request.isReady()) << "the request waits for the ask's answer";
        if (answered)
            client.answerWith(int(client.calls.size()) - 1, anonymousToken("anon-1"), "r-1");
        else
            refuseTheAttemptOut();
        test::await(std::move(ask));
        EXPECT_EQ(test::await(std::move(request)),
            answered ? std::optional<QString>(anonymousToken("anon-1")) : std::nullopt);
        EXPECT_EQ(client.count("anonymous"), before + 1);
    }
}

// Clients refused together do not all come back together: the same step's waits differ from one
// installation to the next (each its own generator), each within the step's bounds.
TEST_F(CnAuthServiceTest, TheRetriesOfServicesRefusedTogetherSpreadOverTheirStep)
{
    QSet<qint64> waits;
    for (quint32 seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        random.seed(seed);
        log.clear();
        client.calls.clear();
        test::ManualClock clock;
        auto service = makeService(&clock);
        auto asked = service->ensureSession();
        refuseTheAttemptOut();
        test::await(std::move(asked));
        // Three automatic refusals: the wait of step 3 (4 to 8 s).
        for (int retry = 0; retry < 3; ++retry) {
            clock.advance(std::chrono::milliseconds(loggedWait()));
            refuseTheAttemptOut();
        }
        const qint64 wait = loggedWait();
        expectWaitOfStep(wait, 3);
        waits.insert(wait);
    }
    EXPECT_GE(waits.size(), 6);
}

// The network coming back ends the wait for the next anonymous attempt: it goes at once, and the
// back-off begins anew. Going offline, or a change of the network while a session is stored or before
// one was asked for, sends nothing.
TEST_F(CnAuthServiceTest, TheNetworkComingBackTriesAtOnceWithTheBackOffBegunAnew)
{
    using std::chrono::milliseconds;
    test::ManualClock clock;
    test::FakeConnectivity network;
    auto service = makeService(&clock, &network);
    network.setOffline(true);
    network.setOffline(false);
    test::settle();
    EXPECT_EQ(client.count("anonymous"), 0);

    auto asked = service->ensureSession();
    client.fail(0, NetworkError::noConnection());
    test::await(std::move(asked));
    for (int retry = 0; retry < 2; ++retry) {
        clock.advance(milliseconds(loggedWait()));
        const int last = client.count("anonymous") - 1;
        client.fail(last, NetworkError::noConnection());
        test::settle();
    }
    ASSERT_EQ(client.count("anonymous"), 3);
    expectWaitOfStep(loggedWait(), 2);

    // A report of the network that was never away (another interface, say) changes nothing.
    log.clear();
    network.setOffline(false);
    test::settle();
    EXPECT_EQ(client.count("anonymous"), 3);
    EXPECT_EQ(loggedWait(), -1);

    network.setOffline(true);
    test::settle();
    EXPECT_EQ(client.count("anonymous"), 3);
    network.setOffline(false);
    test::settle();
    ASSERT_EQ(client.count("anonymous"), 4);
    client.fail(3, NetworkError::httpStatus(503));
    test::settle();
    const qint64 wait = loggedWait();
    expectWaitOfStep(wait, 0);
    clock.advance(milliseconds(wait - 1));
    EXPECT_EQ(client.count("anonymous"), 4);
    clock.advance(milliseconds(1));
    ASSERT_EQ(client.count("anonymous"), 5);
    client.answerWith(4, anonymousToken("anon-1"), "r-1");
    ASSERT_TRUE(test::waitFor([&] { return service->state() == S::anonymous("anon-1"); }));

    network.setOffline(true);
    network.setOffline(false);
    clock.advance(std::chrono::minutes(10));
    EXPECT_EQ(client.count("anonymous"), 5);
}

// A request that finds no session is not sent, and what it meets says why: no session was given or
// the user signed out (the service cannot be reached for now, no sign-in is needed), or the server
// ended the session (it expired). A session whose token cannot be had for now still lets the request
// go, without a token, as before.
TEST_F(CnAuthServiceTest, WithoutASessionTheInjectionFailsSayingWhy)
{
    test::TempSettings settings;
    SettingsUserDefaults defaults(settings.settings());
    const CnTokenSet phoneSet { phoneToken("user-1"), "r-1", now + 3600, QString("13812345678") };
    CnTokenSet expiringSet = phoneSet;
    expiringSet.accessExpiresAt = now + 10;
    struct Case {
        const char *name;
        std::optional<CnTokenSet> stored;
        // What happened to the session before the request.
        std::function<void(CnAuthService &)> before;
        // The refresh the request itself starts is answered with this status.
        std::optional<int> refreshAnswer;
        // None: the request goes, with `authorization`.
        std::optional<AuthError::Kind> failure;
        std::optional<QByteArray> authorization;
    };
    const auto refused = [this](CnAuthService &service) {
        auto asked = service.ensureSession();
        client.fail(int(client.calls.size()) - 1, NetworkError::httpStatus(503));
        test::await(std::move(asked));
    };
    const auto rejectRefresh = [this](CnAuthService &service) {
        auto refreshing = service.validAccessToken(true);
        client.fail(int(client.calls.size()) - 1, NetworkError::httpStatus(401));
        test::await(std::move(refreshing));
    };
    const QList<Case> cases {
        { "no session was given", std::nullopt, refused, std::nullopt, AuthError::Kind::sessionUnavailable,
            std::nullopt },
        { "the user signed out", phoneSet, [](CnAuthService &service) { test::await(service.signOut()); }, std::nullopt,
            AuthError::Kind::sessionUnavailable, std::nullopt },
        { "the server ended it as the request asked for a token", expiringSet, {}, 401, AuthError::Kind::tokenExpired,
            std::nullopt },
        { "the server ended it before the request", phoneSet, rejectRefresh, std::nullopt,
            AuthError::Kind::tokenExpired, std::nullopt },
        { "the server ended one, the next one was signed out", phoneSet,
            [&](CnAuthService &service) {
                rejectRefresh(service);
                auto asked = service.ensureSession();
                client.answerWith(int(client.calls.size()) - 1, anonymousToken("anon-2"), "r-2");
                test::await(std::move(asked));
                test::await(service.signOut());
            },
            std::nullopt, AuthError::Kind::sessionUnavailable, std::nullopt },
        { "the token cannot be had for now", expiringSet, {}, 500, std::nullopt, std::nullopt },
        { "a session", phoneSet, {}, std::nullopt, std::nullopt,
            QByteArray("Bearer " + phoneToken("user-1").toUtf8()) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store.set = c.stored;
        client.calls.clear();
        test::ManualClock clock;
        auto service = makeService(&clock);
        test::await(service->restored());
        if (c.before)
            c.before(*service);
        CnAuthHeaderInjector injector(*service, defaults);
        HttpRequest request;
        auto injecting = injector.inject(request, false);
        if (c.refreshAnswer) {
            ASSERT_EQ(client.calls.constLast()->operation, "refresh");
            client.fail(int(client.calls.size()) - 1, NetworkError::httpStatus(*c.refreshAnswer));
        }
        // A request that finds no session asks for one outside the back-off: the backend refuses it.
        if (!client.calls.isEmpty() && client.calls.constLast()->operation == "anonymous"
            && !client.calls.constLast()->answer)
            client.fail(int(client.calls.size()) - 1, NetworkError::httpStatus(503));
        if (c.failure) {
            const std::optional<AuthError> failure
                = test::errorOf<AuthError>([&] { test::await(std::move(injecting)); });
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->kind(), *c.failure);
            continue;
        }
        test::await(std::move(injecting));
        EXPECT_EQ(request.header("Authorization"), c.authorization);
        EXPECT_EQ(request.header("X-Lexo-Client-Platform"), QByteArray("mac"));
    }
}

TEST_F(CnAuthServiceTest, AnAnonymousAnswerArrivingAfterALoginIsDropped)
{
    auto service = makeService();
    auto anonymous = service->ensureSession();
    auto login = service->login("13812345678", "123456");
    ASSERT_EQ(client.calls.size(), 2);
    EXPECT_EQ(client.calls[1]->bearer, std::nullopt); // signedOut: no bearer
    client.answerWith(1, phoneToken("user-1"), "r-login");
    test::await(std::move(login));
    client.answerWith(0, anonymousToken("anon-1"), "r-anon");
    test::await(std::move(anonymous));

    EXPECT_EQ(service->state(), S::signedIn("user-1", std::nullopt, QString("138****5678")));
    EXPECT_EQ(store.set->refreshToken, "r-login");
    EXPECT_TRUE(log.contains("CN anonymous result discarded · session appeared mid-flight", "lexo.auth"));
}

TEST_F(CnAuthServiceTest, LoginFromAnAnonymousSessionSendsItsTokenAsBearer)
{
    store.set = CnTokenSet { anonymousToken("anon-1"), "r-anon", now + 3600, std::nullopt };
    auto service = makeService();
    auto login = service->login("13812345678", "123456");
    EXPECT_EQ(client.calls.at(0)->bearer, anonymousToken("anon-1"));
    client.answerWith(0, phoneToken("user-1"), "r-login");
    test::await(std::move(login));
    EXPECT_EQ(store.set->phoneNumber, QString("13812345678"));
    EXPECT_TRUE(log.contains("CN login succeeded · uid=<private>", "lexo.auth"));

    auto rejected = service->login("13812345678", "000000");
    client.fail(1, NetworkError::httpStatus(400, QString("bad code")));
    EXPECT_TRUE(test::errorOf<NetworkError>([&] { test::await(std::move(rejected)); }));
    EXPECT_EQ(store.set->refreshToken, "r-login");
}

TEST_F(CnAuthServiceTest, TokensAreRefreshedSixtySecondsBeforeExpiryOnceForConcurrentCallers)
{
    store.set = CnTokenSet { phoneToken("user-1"), "r-1", now + 61, QString("13812345678") };
    auto service = makeService();
    EXPECT_EQ(test::await(service->validAccessToken(false)), phoneToken("user-1"));
    EXPECT_TRUE(client.calls.isEmpty());

    store.set->accessExpiresAt = now + 59;
    auto a = service->validAccessToken(false);
    auto b = service->validAccessToken(true);
    auto c = service->validAccessToken(true);
    ASSERT_EQ(client.count("refresh"), 1);
    EXPECT_EQ(client.calls[0]->argument, "r-1");
    client.answerWith(0, "access-2", "r-2");
    EXPECT_EQ(test::await(std::move(a)), QString("access-2"));
    EXPECT_EQ(test::await(std::move(b)), QString("access-2"));
    EXPECT_EQ(test::await(std::move(c)), QString("access-2"));
    EXPECT_EQ(store.set, (CnTokenSet { "access-2", "r-2", now + 3600, QString("13812345678") }));
    EXPECT_EQ(service->state(), S::signedIn("user-1", std::nullopt, QString("138****5678")));

    // The next forced call makes a new request.
    auto d = service->validAccessToken(true);
    EXPECT_EQ(client.count("refresh"), 2);
    client.answerWith(1, "access-3", "r-3");
    EXPECT_EQ(test::await(std::move(d)), QString("access-3"));
}

TEST_F(CnAuthServiceTest, ARefreshAnswered500KeepsTheSetAnd401SignsOutOnce)
{
    store.set = CnTokenSet { phoneToken("user-1"), "r-1", now + 3600, QString("13812345678") };
    auto service = makeService();
    test::StateRecorder recorder;
    recorder.start(service->stateStream());

    auto transient = service->validAccessToken(true);
    client.fail(0, NetworkError::httpStatus(500));
    EXPECT_EQ(test::await(std::move(transient)), std::nullopt);
    EXPECT_EQ(store.set->refreshToken, "r-1");
    EXPECT_TRUE(log.contains("CN refresh transient failure · keep tokens · network.http_500", "lexo.auth"));

    auto rejected = service->validAccessToken(true);
    client.fail(1, NetworkError::httpStatus(401));
    EXPECT_EQ(test::await(std::move(rejected)), std::nullopt);
    EXPECT_EQ(store.set, std::nullopt);
    EXPECT_TRUE(log.contains("CN refresh rejected · status=401 · signing out", "lexo.auth"));
    ASSERT_TRUE(test::waitFor([&] { return recorder.states.size() == 2; }));
    test::settle();
    EXPECT_EQ(
        recorder.states, (QList<S> { S::signedIn("user-1", std::nullopt, QString("138****5678")), S::signedOut() }));
}

TEST_F(CnAuthServiceTest, AStale401DoesNotSignOutTheLoginThatReplacedItsSet)
{
    store.set = CnTokenSet { phoneToken("user-1"), "r-old", now + 10, QString("13812345678") };
    auto service = makeService();
    auto refresh = service->validAccessToken(false); // expiring: a refresh goes out
    auto login = service->login("13900000000", "123456"); // signed in already: no bearer to wait for
    ASSERT_EQ(client.calls.size(), 2);
    EXPECT_EQ(client.calls[1]->bearer, std::nullopt);
    client.answerWith(1, phoneToken("user-2"), "r-login");
    test::await(std::move(login));

    client.fail(0, NetworkError::httpStatus(401));
    EXPECT_EQ(test::await(std::move(refresh)), std::nullopt);
    EXPECT_EQ(store.set->refreshToken, "r-login");
    EXPECT_EQ(store.clears, 0);
    EXPECT_EQ(service->state(), S::signedIn("user-2", std::nullopt, QString("139****0000")));
    EXPECT_TRUE(log.contains("CN refresh result discarded · session changed mid-flight", "lexo.auth"));
    EXPECT_FALSE(log.contains("signing out"));

    // A successful answer to a refresh that a sign-out overtook is dropped the same way.
    store.set->accessExpiresAt = now + 10;
    auto overtaken = service->validAccessToken(false);
    test::await(service->signOut());
    client.answerWith(2, "access-3", "r-3");
    EXPECT_EQ(test::await(std::move(overtaken)), std::nullopt);
    EXPECT_EQ(store.set, std::nullopt);
    EXPECT_EQ(service->state(), S::signedOut());
}

// The application's store over a keyring that answers one call at a time, in order, when the test
// lets it.
class CnAuthOverKeychainTest : public CnAuthServiceTest {
protected:
    test::InMemorySecretStore keychain;
    CnKeychainTokenStore tokens { keychain };
    const QString key = QString::fromLatin1(CnKeychainTokenStore::account);

    std::unique_ptr<CnAuthService> makeKeychainService()
    {
        return std::make_unique<CnAuthService>(
            client, tokens, QUrl("https://api.example.test"), [this] { return now; });
    }
    std::optional<CnTokenSet> stored() const
    {
        if (!keychain.items.contains(key))
            return std::nullopt;
        return CnTokenSet::fromJson(QJsonDocument::fromJson(keychain.items.value(key)).object());
    }
};

TEST_F(CnAuthOverKeychainTest, TheStateIsUnknownUntilTheKeychainAnswersAndRequestsWaitForIt)
{
    const CnTokenSet set { phoneToken("user-1"), "r-1", now + 3600, QString("13812345678") };
    keychain.items.insert(key, QJsonDocument(set.toJson()).toJson(QJsonDocument::Compact));
    keychain.holding = true;
    auto service = makeKeychainService();
    auto token = service->validAccessToken(false);
    auto ensuring = service->ensureSession();
    test::settle();
    EXPECT_EQ(service->state(), S::unknown());
    EXPECT_FALSE(token.isReady());
    EXPECT_FALSE(ensuring.isReady());

    keychain.release();
    EXPECT_EQ(test::await(std::move(token)), std::optional<QString>(set.accessToken));
    test::await(std::move(ensuring));
    EXPECT_EQ(service->state(), S::signedIn("user-1", std::nullopt, QString("138****5678")));
    EXPECT_TRUE(client.calls.isEmpty()) << "a stored set needs no anonymous session";
}

TEST_F(CnAuthOverKeychainTest, ALoginSavedWhileARejectedRefreshAwaitsTheKeychainIsNeitherClearedNorSignedOut)
{
    const CnTokenSet old { phoneToken("user-1"), "r-old", now + 10, QString("13812345678") };
    keychain.items.insert(key, QJsonDocument(old.toJson()).toJson(QJsonDocument::Compact));
    auto service = makeKeychainService();
    test::await(service->restored());
    auto refresh = service->validAccessToken(false); // expiring: a refresh goes out
    auto login = service->login("13900000000", "123456");
    ASSERT_EQ(client.calls.size(), 2);

    // The refresh is refused and looks at the stored set; the login's answer arrives meanwhile.
    keychain.holding = true;
    client.fail(0, NetworkError::httpStatus(401));
    client.answerWith(1, phoneToken("user-2"), "r-login");
    keychain.release();
    EXPECT_EQ(test::await(std::move(refresh)), std::nullopt);
    test::await(std::move(login));

    ASSERT_TRUE(stored());
    EXPECT_EQ(stored()->refreshToken, "r-login");
    EXPECT_EQ(service->state(), S::signedIn("user-2", std::nullopt, QString("139****0000")));
}

TEST_F(CnAuthServiceTest, SignOutClearsAndPublishesOnce)
{
    store.set = CnTokenSet { anonymousToken("anon-1"), "r", now + 3600, std::nullopt };
    auto service = makeService();
    test::StateRecorder recorder;
    recorder.start(service->stateStream());
    test::await(service->signOut());
    test::await(service->signOut());
    EXPECT_EQ(store.set, std::nullopt);
    ASSERT_TRUE(test::waitFor([&] { return recorder.states.size() == 2; }));
    test::settle();
    EXPECT_EQ(recorder.states, (QList<S> { S::anonymous("anon-1"), S::signedOut() }));
    EXPECT_EQ(log.count("CN signed out", "lexo.auth"), 2);
}

// Ten changes of user in a row, by every road the edition has: each reaches a subscriber once, with
// the user before it; a token renewed for the same user between them, and a sign-up that keeps the
// anonymous uid, are no change.
TEST_F(CnAuthServiceTest, EachChangeOfUserIsToldOnceAndARenewedTokenNever)
{
    enum class Road { login, signOut, anonymous, refusedRefresh };
    const struct {
        Road road;
        const char *uid; // the user the road brings; none for a road that ends the session
        bool anonymous;
        // The user before, in the change told; none for a road that changes no user.
        std::optional<const char *> previous;
    } steps[] = {
        { Road::login, "user-1", false, "anon-1" }, // a sign-in over the anonymous session
        { Road::signOut, nullptr, false, "user-1" },
        { Road::anonymous, "anon-2", true, "user-1" }, // the anonymous session after it
        { Road::login, "anon-2", false, std::nullopt }, // a sign-up keeping the session's uid
        { Road::login, "user-2", false, "anon-2" }, // another account over it
        { Road::refusedRefresh, nullptr, false, "user-2" }, // the server ended the session
        { Road::anonymous, "anon-3", true, "user-2" }, // and another replaced it
        { Road::login, "user-1", false, "anon-3" }, { Road::signOut, nullptr, false, "user-1" },
        { Road::login, "user-1", false, "user-1" }, // the same user's session again
        { Road::login, "user-3", false, "user-1" }, // another account over a signed-in one
    };
    store.set = CnTokenSet { anonymousToken("anon-1"), "r-0", now + 3600, std::nullopt };
    auto service = makeService();
    const test::StreamRecorder<UserChange> changes(service->userChanges());
    ASSERT_TRUE(test::waitFor([&] { return changes.values().size() == 1; }));
    EXPECT_EQ(changes.values().constFirst(), (UserChange { S::anonymous("anon-1"), std::nullopt }));
    const auto answerLast = [this](const QString &access, const QString &refresh) {
        client.answerWith(int(client.calls.size()) - 1, access, refresh);
    };
    std::optional<QString> user = QString("anon-1");
    bool userIsAnonymous = true;
    int renewals = 0;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.uid ? step.uid : "no session");
        const qsizetype told = changes.values().size();
        // The session's token renewed twice before the change: nothing told.
        for (int renewal = 0; user && renewal < 2; ++renewal) {
            auto renewing = service->validAccessToken(true);
            const QString token = userIsAnonymous ? anonymousToken(*user) : phoneToken(*user);
            answerLast(token, QString("r-%1").arg(++renewals));
            EXPECT_EQ(test::await(std::move(renewing)), token);
        }
        switch (step.road) {
        case Road::login: {
            auto login = service->login("13812345678", "123456");
            answerLast(phoneToken(step.uid), QString("r-%1").arg(++renewals));
            test::await(std::move(login));
            break;
        }
        case Road::signOut:
            test::await(service->signOut());
            break;
        case Road::anonymous: {
            auto asking = service->ensureSession();
            answerLast(anonymousToken(step.uid), QString("r-%1").arg(++renewals));
            test::await(std::move(asking));
            break;
        }
        case Road::refusedRefresh: {
            auto refused = service->validAccessToken(true);
            client.fail(int(client.calls.size()) - 1, NetworkError::httpStatus(401));
            EXPECT_EQ(test::await(std::move(refused)), std::nullopt);
            break;
        }
        }
        user = step.uid ? std::optional<QString>(QString(step.uid)) : std::nullopt;
        userIsAnonymous = step.anonymous;
        ASSERT_EQ(service->state().uid(), user);
        if (!step.previous) {
            test::settle();
            EXPECT_EQ(changes.values().size(), told);
            continue;
        }
        ASSERT_TRUE(test::waitFor([&] { return changes.values().size() > told; }));
        test::settle();
        ASSERT_EQ(changes.values().size(), told + 1);
        const UserChange &change = changes.values().constLast();
        EXPECT_EQ(change.uid(), user);
        EXPECT_EQ(change.user.has_value(), user.has_value());
        EXPECT_EQ(change.previousUid, std::optional<QString>(*step.previous));
    }
    EXPECT_EQ(changes.values().size(), 11);
}

TEST_F(CnAuthServiceTest, KeepsTheIdentitySessionContract)
{
    store.set = CnTokenSet { phoneToken("user-1"), "r-1", now + 3600, QString("13812345678") };
    auto service = makeService();
    test::expectIdentitySessionContract(*service);
    EXPECT_EQ(store.set, std::nullopt);
}

TEST_F(CnAuthServiceTest, TheChinaInjectorCarriesTheSessionToken)
{
    test::TempSettings settings;
    SettingsUserDefaults defaults(settings.settings());
    store.set = CnTokenSet { phoneToken("user-1"), "r-1", now + 3600, QString("13812345678") };
    auto service = makeService();
    CnAuthHeaderInjector injector(*service, defaults);
    HttpRequest request;
    test::await(injector.inject(request, false));
    EXPECT_EQ(request.header("Authorization"), "Bearer " + phoneToken("user-1").toUtf8());

    test::await(service->signOut());
    HttpRequest signedOut;
    const std::optional<AuthError> failure
        = test::errorOf<AuthError>([&] { test::await(injector.inject(signedOut, false)); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), AuthError::Kind::sessionUnavailable);
    EXPECT_FALSE(signedOut.header("Authorization"));

    // No token or phone number ever reaches the log in the clear.
    const QString text = log.allText();
    for (const QString &secret : { phoneToken("user-1"), QString("r-1"), QString("13812345678"), QString("user-1") })
        EXPECT_FALSE(text.contains(secret)) << secret.toStdString();
}

} // namespace
} // namespace lexo
