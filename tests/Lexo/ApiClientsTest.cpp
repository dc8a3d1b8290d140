/*
 * Exercises the clients that ApiClients builds against an emulated backend on a loopback server,
 * checking sessions, the consent gate, identity headers, stored details and cancellation. The
 * fixture signs up one account, lends its token to a bearer stub and passes the gate and identity
 * builder in as callbacks that record their calls. Tests obtain clients through make(), drive them
 * with await, and then compare the server's request log with those records. The log and the
 * counters keep growing within a test, so loops over several cases take a baseline first or clear
 * the record.
 */
#include "Lexo/ApiClients.h"
#include "LexoServices/api/ApiClientFixture.h"
#include "LexoServices/api/AuthHeaderInjecting.h"
#include "LexoServices/api/HttpSession.h"
#include "LexoServices/cache/DetailCacheStore.h"
#include "LexoServices/capture/PreviewStreaming.h"
#include "LexoServices/china/CnOtpClient.h"
#include "domain/errors/DomainError.h"
#include "domain/errors/NetworkError.h"
#include "domain/word/CachedDetailFetch.h"
#include "domain/word/LearnerTrap.h"
#include "domain/word/SimilarPhrase.h"
#include "emulator/BackendEmulator.h"
#include "support/Await.h"
#include "support/LoopbackServer.h"
#include "support/Settle.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace lexo {
namespace {

using namespace test;

// Signs every request with one account of the emulator.
class ApiClientsBearer final : public AuthHeaderInjecting {
public:
    QByteArray token;

    // The token is read when a request is signed, so the stub can be handed out before or after
    // the token is set. The flag makes no difference here, and the coroutine finishes without
    // suspending.
    QCoro::Task<void> inject(HttpRequest &request, bool) override
    {
        request.setHeader("Authorization", "Bearer " + token);
        co_return;
    }
};

class ApiClientsTest : public ::testing::Test {
protected:
    // Declaration order matters: the backend is constructed over the server and so follows it, and
    // the cache comes after the folder it stores into. Destruction runs in reverse, so the cache
    // is gone before its folder.
    LoopbackServer server;
    BackendEmulator backend { server };
    TempFolder folder;
    ApiClientsBearer bearer;
    // The account the clients' requests are made for.
    QString uid;
    // What the identity was built over, once per build.
    QList<CnOtpClient *> identityBuilds;
    int gateRuns = 0;
    bool gateRefuses = false;
    // Owned by the fixture, while the clients get only a raw pointer. Clients made by a test are
    // locals of its body and therefore die first.
    std::unique_ptr<DetailCacheStore> detailCache;

    void SetUp() override
    {
        // The sign-up is put to the emulator directly rather than over HTTP, so no client is
        // needed to get a token and the account's id.
        LoopbackServer::Request signUp;
        signUp.method = "POST";
        signUp.target = signUp.path = "/identitytoolkit/v1/accounts:signUp";
        QByteArray body;
        // The answer comes in chunks, and the JSON can be parsed only once they are joined.
        for (const auto &chunk : backend.answer(signUp).chunks)
            body += chunk.bytes;
        const QJsonObject session = QJsonDocument::fromJson(body).object();
        bearer.token = session.value(QStringLiteral("idToken")).toString().toUtf8();
        uid = session.value(QStringLiteral("localId")).toString();
        // A fatal failure in SetUp keeps the test body from running, so no test starts with an
        // empty token or account id.
        ASSERT_FALSE(bearer.token.isEmpty());
        ASSERT_FALSE(uid.isEmpty());
    }

    std::unique_ptr<ApiClients> make(LexoRegion edition, bool storesDetails = true)
    {
        // Created on first demand and then reused, so clients made later in the same test see the
        // details stored earlier. Passing false leaves an existing cache alone and just withholds
        // it from the clients.
        if (storesDetails && !detailCache)
            detailCache
                = DetailCacheStore::makeIfAvailable({ folder.path(), QStringLiteral("com.fernwick.lexo.test") });
        // ASSERT_TRUE would not compile here, because it returns without a value and this method
        // returns a pointer.
        EXPECT_TRUE(!storesDetails || detailCache);
        return std::make_unique<ApiClients>(ApiClients::Parts { edition, server.baseUrl(), nullptr,
                                                [this] {
                                                    // Counted before the refusal is thrown, so a refused
                                                    // run counts as well.
                                                    ++gateRuns;
                                                    if (gateRefuses)
                                                        throw DomainError::aiConsentRequired();
                                                },
                                                storesDetails ? detailCache.get() : nullptr },
            [this](CnOtpClient *cnOtp) -> AuthHeaderInjecting & {
                // Null is recorded too: an edition without a sign-in code client still adds one
                // entry, which keeps the number of builds checkable.
                identityBuilds.append(cnOtp);
                return bearer;
            });
    }

    // Counts exact path matches since the server started, whatever the method or outcome. For the
    // requests of one step, subtract a count taken before it.
    [[nodiscard]] int requestsTo(const QByteArray &path) const
    {
        int count = 0;
        for (const auto &request : server.requests())
            count += request.path == path ? 1 : 0;
        return count;
    }
};

TEST_F(ApiClientsTest, EveryClientHasASessionOfItsOwnAndOnlyChinaASignInCodeClient)
{
    const struct {
        LexoRegion edition;
        bool signInCodeClient;
    } cases[] = { { LexoRegion::intl, false }, { LexoRegion::cn, true } };
    for (const auto &c : cases) {
        SCOPED_TRACE(rawValue(c.edition).toStdString());
        // The record belongs to the fixture, so without this the second edition would find two
        // builds instead of one.
        identityBuilds.clear();
        const auto clients = make(c.edition);
        EXPECT_EQ(clients->cnOtp() != nullptr, c.signInCodeClient);
        // The identity is built once, over the sign-in code client the clients hold, before the
        // clients that carry its headers.
        ASSERT_EQ(identityBuilds.size(), 1);
        EXPECT_EQ(identityBuilds.first(), clients->cnOtp());
        // A set drops repeated pointers, so its size shows whether sessions are shared: if two of
        // China's three clients had the same one, the size would be 2 instead of 3.
        QSet<HttpSession *> sessions { clients->main().session().get(), clients->warmUp().session().get() };
        if (clients->cnOtp())
            sessions.insert(clients->cnOtp()->session().get());
        EXPECT_EQ(sessions.size(), c.signInCodeClient ? 3 : 2);
    }
}

// The gate stands before AI requests of the main client only: refused there, nothing reaches the
// server; the warm-up client's requests go out without it. The sign-in code client sends no identity.
TEST_F(ApiClientsTest, OnlyTheMainClientAsksTheGateAndOnlyTheSignedClientsCarryTheIdentity)
{
    const auto clients = make(LexoRegion::cn);
    gateRefuses = true;
    const struct {
        const char *client;
        // An accessor rather than a reference, so the client is fetched only when its row runs.
        std::function<ApiClient &()> of;
        bool gated;
    } cases[] = {
        { "main", [&]() -> ApiClient & { return clients->main(); }, true },
        { "warmUp", [&]() -> ApiClient & { return clients->warmUp(); }, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.client);
        const int runs = gateRuns;
        // A path per client keeps the two counts apart, so the warm-up row's expected 1 cannot
        // come from the main client.
        const QByteArray path = "/api/probe/" + QByteArray(c.client);
        try {
            (void)await(c.of().streamLines(HTTPMethod::get, QString::fromLatin1(path)));
        } catch (const LexoError &error) {
            // Only the consent error is told apart. The warm-up request may fail for another
            // reason or succeed, and the counts below show whether it was sent.
            EXPECT_EQ(error.code() == DomainError::aiConsentRequired().code(), c.gated) << error.code().toStdString();
        }
        EXPECT_EQ(gateRuns - runs, c.gated ? 1 : 0);
        EXPECT_EQ(requestsTo(path), c.gated ? 0 : 1);
    }
    (void)await(clients->cnOtp()->sendSMS(QStringLiteral("13800138000")));
    // Compares two truth values: the header has to be missing on the SMS path and present on any
    // other. The refused main request is not in the log.
    for (const auto &request : server.requests()) {
        SCOPED_TRACE(request.path.toStdString());
        EXPECT_EQ(request.header("Authorization").isEmpty(), request.path == "/api/auth/cn/sms/send");
    }
    // Without this the loop above would also pass if the SMS request had never been sent.
    EXPECT_EQ(requestsTo("/api/auth/cn/sms/send"), 1);
}

// With stored details the preview answers from them first: one word's on demand, kept for the next
// look, and a list primed in one batch, which leaves out the ids the account does not hold. Without,
// every look asks the server and priming sends nothing.
TEST_F(ApiClientsTest, ThePreviewAnswersFromTheStoredDetailsWhenThereAreAny)
{
    const QString group = backend.addLibrary(uid, QStringLiteral("水果"), {});
    ASSERT_FALSE(group.isEmpty());
    const QString apple = backend.addWord(group, QStringLiteral("apple"), QStringLiteral("苹果"));
    const QString serendipity = backend.addWord(group, QStringLiteral("serendipity"), QStringLiteral("机缘巧合"));
    const QString quokka = backend.addWord(group, QStringLiteral("quokka"), QStringLiteral("短尾矮袋鼠"));
    const struct {
        bool storesDetails;
        int detailRequestsAfterTwoLooks;
        int batches;
    } cases[] = { { false, 2, 0 }, { true, 1, 1 } };
    // The row without storage runs first and creates no cache, so the second row starts with
    // nothing stored for the apple.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.storesDetails);
        const auto clients = make(LexoRegion::intl, c.storesDetails);
        PreviewStreaming &preview = clients->preview();
        EXPECT_EQ(clients->storedDetails() != nullptr, c.storesDetails);
        const QByteArray applePath = "/api/vocabulary/words/" + apple.toUtf8() + "/detail";
        // The log carries over between rows: the first leaves 2 requests for this path, the second
        // raises it to 3, and 3 - 2 gives the expected 1.
        const int before = requestsTo(applePath);

        const std::optional<CachedDetailFetch> fetched = await(preview.fetchDetail(apple));
        ASSERT_TRUE(fetched && fetched->detail);
        // Refers into the fetched value, which has to stay alive while the bag is read.
        const CachedDetailBag &bag = *fetched->detail;
        EXPECT_EQ(bag.exampleSentence, QStringLiteral("She cut the apple into four pieces."));
        EXPECT_EQ(bag.exampleSentenceTranslation, QStringLiteral("她把苹果切成了四块。"));
        ASSERT_TRUE(bag.learnerTraps && bag.similarPhrases && bag.collocations);
        const QList<LearnerTrap> traps = LearnerTrap::list(*bag.learnerTraps);
        ASSERT_EQ(traps.size(), 1);
        EXPECT_EQ(traps.first().trap, QStringLiteral("a apple"));
        EXPECT_EQ(traps.first().correct, QStringLiteral("an apple"));
        EXPECT_EQ(SimilarPhrase::list(*bag.similarPhrases).size(), 2);
        EXPECT_EQ(requestsTo(applePath) - before, 1);
        ASSERT_TRUE(await(preview.fetchDetail(apple)));
        EXPECT_EQ(requestsTo(applePath) - before, c.detailRequestsAfterTwoLooks);

        const int batchesBefore = requestsTo("/api/vocabulary/words/details/batch");
        preview.prime({ serendipity, quokka, QStringLiteral("u-elsewhere") });
        if (!c.storesDetails) {
            // Priming is not awaited, so a stray request needs time to show up before its absence
            // means anything.
            settle();
            EXPECT_EQ(requestsTo("/api/vocabulary/words/details/batch"), batchesBefore);
            EXPECT_FALSE(await(preview.cachedDetail(quokka)));
            continue;
        }
        // Waits only until the batch request has reached the server; its answer may not be stored
        // yet.
        ASSERT_TRUE(server.waitFor(
            [&] { return requestsTo("/api/vocabulary/words/details/batch") == batchesBefore + c.batches; }));
        // Polled because the details land some time after the request was seen. The result is kept
        // outside the lambda so the successful look can be examined afterwards.
        std::optional<CachedDetailFetch> primed;
        ASSERT_TRUE(waitFor([&] {
            primed = await(preview.cachedDetail(quokka));
            return primed.has_value();
        }));
        ASSERT_TRUE(primed->detail);
        EXPECT_EQ(primed->detail->exampleSentence, QStringLiteral("Say \"quokka\" once more."));
        primed = await(preview.cachedDetail(serendipity));
        ASSERT_TRUE(primed && primed->detail && primed->detail->etymology);
        EXPECT_TRUE(primed->detail->etymology->contains(QStringLiteral("Serendip")));
        EXPECT_FALSE(await(preview.cachedDetail(QStringLiteral("u-elsewhere"))));
        // An absolute zero works here, as neither row looks this word up singly: its detail can
        // only have come from the batch.
        EXPECT_EQ(requestsTo("/api/vocabulary/words/" + serendipity.toUtf8() + "/detail"), 0);
    }
}

// The owner cancels before it destroys the clients' callers: every client's request in flight ends
// at once as cancelled, and so does the first of a warm-up client built only afterwards.
TEST_F(ApiClientsTest, CancellingEndsTheRequestsOfEveryClientAtOnce)
{
    LoopbackServer::Response slow = LoopbackServer::Response::json(200, R"({"success":true,"data":{}})");
    // Held for a minute, so a request that ends promptly was ended by the cancel and not by its
    // answer.
    slow.delayMs = 60'000;
    server.setHandler([slow](const LoopbackServer::Request &) { return slow; });
    const struct {
        const char *client;
        bool builtBeforeTheCancel;
    } cases[] = { { "main", true }, { "warmUp", true }, { "cnOtp", true }, { "warmUp", false } };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.client) + (c.builtBeforeTheCancel ? " before" : " after"));
        // New clients for every row, since a cancel also affects requests made after it and would
        // spoil the next row.
        const auto clients = make(LexoRegion::cn, false);
        const auto request = [&]() -> QCoro::Task<> {
            const QString path = QStringLiteral("/api/held");
            if (QByteArray(c.client) == "cnOtp")
                return clients->cnOtp()->sendSMS(QStringLiteral("13800138000"));
            ApiClient &client = QByteArray(c.client) == "main" ? clients->main() : clients->warmUp();
            // Drops the bytes so that both branches return the same task type. The task is a
            // parameter and moves into the coroutine's frame; a capture would dangle, because the
            // closure dies at the end of this statement.
            return [](QCoro::Task<QByteArray> data) -> QCoro::Task<> { (void)co_await std::move(data); }(
                                                        client.requestData(HTTPMethod::get, path));
        };
        if (!c.builtBeforeTheCancel) {
            // Comes before request() asks for the warm-up client, which is what makes that client
            // a late one in this row.
            clients->cancelInFlight();
            const auto later = errorOf<NetworkError>([&] { await(request()); });
            ASSERT_TRUE(later);
            EXPECT_EQ(later->kind(), NetworkError::Kind::cancelled);
            continue;
        }
        const int sent = int(server.requests().size());
        QCoro::Task<> waiting = request();
        // Makes sure the request is really in flight; cancelling sooner could hit one that had not
        // left yet.
        ASSERT_TRUE(server.waitForRequests(sent + 1));
        ASSERT_FALSE(waiting.isReady());
        clients->cancelInFlight();
        // Checked before anything is awaited, so the cancel itself has to finish the task without
        // another turn of the event loop.
        EXPECT_TRUE(waiting.isReady());
        const auto cancelled = errorOf<NetworkError>([&] { await(std::move(waiting)); });
        ASSERT_TRUE(cancelled);
        EXPECT_EQ(cancelled->kind(), NetworkError::Kind::cancelled);
    }
}

} // namespace
} // namespace lexo
