/*
 * Calls a LibraryApiClient against a local test server and checks both directions of the traffic:
 * the request it sends, and the value or NetworkError it makes of the answer. An answer is queued
 * on `server` before the call that consumes it, and the recorded requests are read back once the
 * call has been awaited. Normal use is covered by one table of operations that share the canned
 * payloads. The other tests cover what a table row cannot show: raw body text, ids refused before
 * sending, the confirmation a deletion needs, and how envelopes fail to decode.
 */
#include "LexoServices/api/ApiClientFixture.h"
#include "LexoServices/library/WireRequestCheck.h"

#include "LexoServices/library/LibraryApiClient.h"

#include "domain/errors/NetworkError.h"

#include <QJsonArray>

#include <functional>

namespace lexo {
namespace {

using namespace Qt::StringLiterals;
using test::await;
using test::errorOf;
using test::WireRequest;

// `_count` is the wire key behind `count` in the decoded group, so `favoriteWords` must come out
// as 3. The name differs from those the create and update rows send, which lets a test tell a
// decoded answer from an echoed argument.
const QByteArray groupJson = R"({"id":"g1","name":"收件箱","color":"#4A90E2","isFolder":false,"isSystem":true,
    "sortOrder":1,"createdAt":"2024-05-01T08:00:00Z","updatedAt":"2024-05-01T08:00:00Z","_count":{"favoriteWords":3}})";
// Doubles as a wrong shape: it has an id and both dates but no `name`, so an array of it must fail
// to decode as groups.
const QByteArray wordJson = R"({"id":"w1","content":"apple","contentType":"WORD","detailReady":true,
    "createdAt":"2024-05-01T08:00:00Z","updatedAt":"2024-05-01T08:00:00Z"})";
// Answers both createShare rows, so the `maxImports` of 1 read from it says nothing about what was
// sent; the request check covers that.
const QByteArray shareJson = R"({"shareId":"s1","token":"tok","url":"https://lexo.example/share/tok",
    "shareText":"#ABCD2345#","code":"ABCD2345","maxImports":1})";
const QByteArray previewJson = R"({"library":{"name":"四级","wordCount":3},"owner":{"displayName":"Ann"},
    "viewerState":{"isAuthenticated":true},"words":[{"content":"apple","primaryTranslation":"苹果"}]})";
const QByteArray importJson = R"({"imported":3,"alreadyImported":false,"libraryName":"四级","targetGroupId":"g9"})";
const QByteArray mineJson = R"({"shares":[{"shareId":"s1","token":"tok","url":"u","libraryName":"四级",
    "status":"active","viewCount":2,"importCount":1,"createdAt":"2024-05-01T08:00:00Z"}]})";

// Pastes `data` in as raw text, so it must already be valid JSON: `[]` becomes
// `{"success":true,"data":[]}`. With `success` false the data is still there, which lets a test
// see whether a method goes by the flag or by the payload.
QByteArray enveloped(const QByteArray &data, bool success = true)
{
    return "{\"success\":" + QByteArray(success ? "true" : "false") + ",\"data\":" + data + "}";
}

QJsonArray strings(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

// The calls go through the interface reference, not the concrete object. `library` has to stay
// declared above `api`, because members are initialised in declaration order and `api` binds to
// it.
class LibraryApiClientTest : public test::ApiClientTest {
protected:
    LibraryApiClient library { client };
    LibraryApiClienting &api = library;
};

// One operation: the payload it is answered with, what it must send, and a check of what it returns.
struct Operation {
    // Shown by SCOPED_TRACE, so a failure inside the shared loop can be traced to its row.
    const char *name;
    // The bare payload; the loop wraps it in the success envelope before queueing it.
    QByteArray data;
    // Makes the call and checks its result. It must return void, since an ASSERT inside it expands
    // to a plain `return`.
    std::function<void(LibraryApiClienting &)> run;
    // Method, path, query pairs and body. GET and DELETE rows have std::nullopt as body, while a
    // row with an empty QJsonObject stands for a request that does carry `{}`.
    WireRequest wire;
};

// Rows run in order against the same server and client, so a row must not depend on the request
// count starting at zero.
TEST_F(LibraryApiClientTest, EveryOperationSendsItsRequestAndReturnsThePayload)
{
    // Tests two conversions at once: 10:00:00.789 at an offset of 7200 seconds (two hours) is
    // 08:00:00.789 in UTC, and the query must read `2024-05-01T08:00:00Z`, with the milliseconds
    // dropped.
    const QDateTime since(QDate(2024, 5, 1), QTime(10, 0, 0, 789), Qt::OffsetFromUTC, 7200);
    // Some ids are chosen to need escaping. `g 1/2` must arrive as `g%201%2F2`, since a bare slash
    // would split it into two path segments, and `w#1` as `w%231`, since a bare hash would start
    // the URL fragment. Optional arguments given as std::nullopt must be missing from the body,
    // not sent as null, so an update with nothing to change sends `{}`.
    const Operation operations[] = {
        { "fetchGroups", "[" + groupJson + "]",
            [](LibraryApiClienting &a) {
                const auto groups = await(a.fetchGroups(std::nullopt));
                // Guards the indexing below. On failure it leaves just this lambda, and the loop
                // goes on to check the request.
                ASSERT_EQ(groups.size(), 1);
                EXPECT_EQ(groups[0].id, u"g1");
                EXPECT_EQ(groups[0].count->favoriteWords, 3);
            },
            { "GET", "/api/vocabulary/favorites/groups", {}, std::nullopt } },
        { "fetchGroups since", "[]",
            [&](LibraryApiClienting &a) { EXPECT_TRUE(await(a.fetchGroups(since)).isEmpty()); },
            { "GET", "/api/vocabulary/favorites/groups", { { u"since"_s, u"2024-05-01T08:00:00Z"_s } },
                std::nullopt } },
        { "fetchWords", "[" + wordJson + "]",
            [](LibraryApiClienting &a) { EXPECT_EQ(await(a.fetchWords(u"g 1/2"_s)).value(0).content, u"apple"); },
            { "GET", "/api/vocabulary/favorites/groups/g%201%2F2/words", {}, std::nullopt } },
        { "createGroup minimal", groupJson,
            [](LibraryApiClienting &a) {
                // The three std::nullopt arguments leave no key behind, but `isFolder` is sent
                // even when it is false.
                EXPECT_EQ(await(a.createGroup(u"旅行"_s, std::nullopt, std::nullopt, std::nullopt, false)).id, u"g1");
            },
            { "POST", "/api/vocabulary/favorites/groups", {},
                QJsonObject { { u"name"_s, u"旅行"_s }, { u"isFolder"_s, false } } } },
        { "createGroup full", groupJson,
            [](LibraryApiClienting &a) { (void)await(a.createGroup(u"旅行"_s, u"出行"_s, u"#fff"_s, u"p1"_s, true)); },
            { "POST", "/api/vocabulary/favorites/groups", {},
                QJsonObject { { u"name"_s, u"旅行"_s }, { u"description"_s, u"出行"_s }, { u"color"_s, u"#fff"_s },
                    { u"parentId"_s, u"p1"_s }, { u"isFolder"_s, true } } } },
        { "updateGroup name", groupJson,
            [](LibraryApiClienting &a) {
                // The new name is sent but the old one is expected back, because the result must
                // come from the server's answer.
                EXPECT_EQ(
                    await(a.updateGroup(u"g1"_s, u"新名"_s, std::nullopt, std::nullopt, std::nullopt)).name, u"收件箱");
            },
            { "PUT", "/api/vocabulary/favorites/groups/g1", {}, QJsonObject { { u"name"_s, u"新名"_s } } } },
        { "updateGroup nothing", groupJson,
            [](LibraryApiClienting &a) {
                (void)await(a.updateGroup(u"g1"_s, std::nullopt, std::nullopt, std::nullopt, std::nullopt));
            },
            { "PUT", "/api/vocabulary/favorites/groups/g1", {}, QJsonObject {} } },
        { "updateGroup all", groupJson,
            [](LibraryApiClienting &a) { (void)await(a.updateGroup(u"g1"_s, u"n"_s, u"d"_s, u"c"_s, 2.5)); },
            { "PUT", "/api/vocabulary/favorites/groups/g1", {},
                QJsonObject { { u"name"_s, u"n"_s }, { u"description"_s, u"d"_s }, { u"color"_s, u"c"_s },
                    { u"sortOrder"_s, 2.5 } } } },
        { "deleteGroup", R"({"success":true})", [](LibraryApiClienting &a) { await(a.deleteGroup(u"g1"_s)); },
            { "DELETE", "/api/vocabulary/favorites/groups/g1", {}, std::nullopt } },
        { "addWord", R"({"added":false,"moved":true,"fromGroupId":"g0"})",
            [](LibraryApiClienting &a) {
                // Covers the answer for a word that was already in another group: it is not added
                // but moved, and `fromGroupId` names the group it left.
                const AddWordResponse r = await(a.addWord(u"g1"_s, u"u1"_s));
                EXPECT_EQ(r.moved, true);
                EXPECT_EQ(r.fromGroupId, u"g0");
            },
            { "POST", "/api/vocabulary/favorites/groups/g1/add-word", {}, QJsonObject { { u"unitId"_s, u"u1"_s } } } },
        { "deleteWord", R"({"permanentlyDeleted":true,"deletionReason":"orphan"})",
            [](LibraryApiClienting &a) { EXPECT_EQ(await(a.deleteWord(u"g1"_s, u"w#1"_s)).permanentlyDeleted, true); },
            { "DELETE", "/api/vocabulary/favorites/groups/g1/words/w%231", {}, std::nullopt } },
        { "moveWords", R"({"movedCount":2})",
            [](LibraryApiClienting &a) {
                // The group in the path is the destination and comes second in the call.
                // removeWords takes its group first, and there it is the one losing the words.
                EXPECT_EQ(await(a.moveWords({ u"w1"_s, u"w2"_s }, u"dest"_s)).movedCount, 2);
            },
            { "POST", "/api/vocabulary/favorites/groups/dest/words/move", {},
                QJsonObject { { u"wordIds"_s, strings({ u"w1"_s, u"w2"_s }) } } } },
        { "moveWords none", R"({})",
            [](LibraryApiClienting &a) { EXPECT_FALSE(await(a.moveWords({}, u"dest"_s)).movedCount); },
            { "POST", "/api/vocabulary/favorites/groups/dest/words/move", {},
                QJsonObject { { u"wordIds"_s, QJsonArray() } } } },
        { "removeWords", R"({"removedCount":2,"permanentlyDeleted":1})",
            [](LibraryApiClienting &a) {
                const BatchRemoveResponse r = await(a.removeWords(u"src"_s, { u"w1"_s, u"w2"_s }));
                EXPECT_EQ(r.removedCount, 2);
                EXPECT_EQ(r.permanentlyDeleted, 1);
            },
            { "POST", "/api/vocabulary/favorites/groups/src/words/remove", {},
                QJsonObject { { u"wordIds"_s, strings({ u"w1"_s, u"w2"_s }) } } } },
        { "createShare", shareJson,
            [](LibraryApiClienting &a) { EXPECT_EQ(await(a.createShare(u"g1"_s, std::nullopt)).code, u"ABCD2345"); },
            { "POST", "/api/share/library", {}, QJsonObject { { u"groupId"_s, u"g1"_s } } } },
        { "createShare single use", shareJson,
            [](LibraryApiClienting &a) { EXPECT_EQ(await(a.createShare(u"g1"_s, 1)).maxImports, 1.0); },
            { "POST", "/api/share/library", {}, QJsonObject { { u"groupId"_s, u"g1"_s }, { u"maxImports"_s, 1 } } } },
        { "previewShare", previewJson,
            [](LibraryApiClienting &a) { EXPECT_EQ(await(a.previewShare(u"ABCD2345"_s)).owner.displayName, u"Ann"); },
            { "GET", "/api/share/library/ABCD2345", {}, std::nullopt } },
        { "importShare", importJson,
            [](LibraryApiClienting &a) { EXPECT_EQ(await(a.importShare(u"Ab3_dE5-fG7hJ9kL"_s)).targetGroupId, u"g9"); },
            { "POST", "/api/share/library/Ab3_dE5-fG7hJ9kL/import", {}, QJsonObject {} } },
        { "fetchMyShares", mineJson,
            [](LibraryApiClienting &a) { EXPECT_EQ(await(a.fetchMyShares()).shares.value(0).status, u"active"); },
            { "GET", "/api/share/mine", {}, std::nullopt } },
        { "revokeShare", R"({"shareId":"s1","status":"revoked"})",
            [](LibraryApiClienting &a) { await(a.revokeShare(u"s1"_s)); },
            { "POST", "/api/share/library/s1/revoke", {}, QJsonObject {} } },
    };
    // The count taken before the call shows that it sent exactly one request. A wrong count ends
    // the test, because `requests().last()` would then not be sure to belong to this row.
    for (const Operation &op : operations) {
        SCOPED_TRACE(op.name);
        server.enqueue(Response::json(200, enveloped(op.data)));
        const int before = server.requestCount();
        op.run(api);
        ASSERT_EQ(server.requestCount(), before + 1);
        test::expectWireRequest(server.requests().last(), op.wire);
    }
}

// Compares raw body bytes, which the table's JSON objects do not show. The order of the three
// calls matters, as the checks below pick requests by index.
TEST_F(LibraryApiClientTest, EmptyPostsSendABraceBodyAsJson)
{
    server.enqueue(Response::json(200, enveloped(importJson)));
    (void)await(api.importShare(u"ABCD2345"_s));
    server.enqueue(Response::json(200, enveloped(R"({"shareId":"s1","status":"revoked"})")));
    await(api.revokeShare(u"s1"_s));
    server.enqueue(Response::json(200, enveloped(shareJson)));
    (void)await(api.createShare(u"g1"_s, 1));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3);
    // Covers importShare and revokeShare, which have nothing to send and must still post `{}` with
    // a JSON content type. The createShare request at index 2 has a real body and is checked
    // separately.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(requests[i].body, "{}");
        EXPECT_EQ(requests[i].header("Content-Type"), "application/json");
    }
    // The limit must be written as a bare number; a quoted "1" would not match this text.
    EXPECT_TRUE(requests[2].body.contains(R"("maxImports":1)")) << requests[2].body.toStdString();
}

// By the URL rules a `..` segment removes the one before it: an id of `..` in `groups/../words`
// would turn the path into `/api/vocabulary/favorites/words`, a different resource. Escaping does
// not help, as dots are legal characters, so such ids must be refused. The empty id in the addWord
// call must be refused too.
TEST_F(LibraryApiClientTest, IdsThatAreDotSegmentsAreRefusedBeforeSending)
{
    // One call for each method that puts an id in the path. deleteWord has two such ids, and here
    // the first is valid so that the check of the second is reached.
    const std::function<void()> calls[] = {
        [&] { (void)await(api.fetchWords(u".."_s)); },
        [&] { (void)await(api.updateGroup(u"."_s, u"n"_s, std::nullopt, std::nullopt, std::nullopt)); },
        [&] { await(api.deleteGroup(u".."_s)); },
        [&] { (void)await(api.addWord(u""_s, u"u1"_s)); },
        [&] { (void)await(api.deleteWord(u"g1"_s, u".."_s)); },
        [&] { (void)await(api.moveWords({ u"w1"_s }, u"."_s)); },
        [&] { (void)await(api.removeWords(u".."_s, { u"w1"_s })); },
        [&] { (void)await(api.previewShare(u".."_s)); },
        [&] { (void)await(api.importShare(u"."_s)); },
        [&] { await(api.revokeShare(u".."_s)); },
    };
    for (const auto &call : calls) {
        const auto error = errorOf<NetworkError>(call);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), NetworkError::Kind::invalidURL);
    }
    // No answer was queued, and the count is taken after all calls, so a single request from one
    // of them would show here.
    EXPECT_EQ(server.requestCount(), 0);
}

// A deletion needs two confirmations, the envelope's own `success` and the `success` inside its
// data. Either one being false is an error even though the HTTP status is 200.
TEST_F(LibraryApiClientTest, DeleteGroupFailsUnlessTheAnswerConfirmsTheDeletion)
{
    struct Case {
        QByteArray body;
        // Empty when the deletion must succeed.
        std::optional<NetworkError::Kind> error;
    };
    // The last two rows lack a required part rather than deny the deletion: `{}` has no inner
    // flag, and the unwrapped object has no `data`. Those are decoding failures, not refusals.
    const Case cases[] = {
        { enveloped(R"({"success":true})"), std::nullopt },
        { enveloped(R"({"success":false})"), NetworkError::Kind::httpStatus },
        { enveloped(R"({"success":true})", false), NetworkError::Kind::httpStatus },
        { enveloped("{}"), NetworkError::Kind::decodingFailed },
        { R"({"success":true})", NetworkError::Kind::decodingFailed },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        server.enqueue(Response::json(200, c.body));
        // A NetworkError thrown here is not caught, so it fails the test.
        if (!c.error) {
            await(api.deleteGroup(u"g1"_s));
            continue;
        }
        const auto error = errorOf<NetworkError>([&] { await(api.deleteGroup(u"g1"_s)); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), *c.error);
        // A refusal is reported as httpStatus with the real status, 200, and the complete answer
        // including the envelope.
        if (*c.error == NetworkError::Kind::httpStatus) {
            EXPECT_EQ(error->status(), 200);
            EXPECT_EQ(error->body(), QString::fromUtf8(c.body));
        } else {
            // The detail starts with the type that was being decoded, so the text is part of what
            // is tested; renaming that type breaks this check.
            EXPECT_TRUE(error->detail().startsWith(u"ApiEnvelope<DeleteAck>: ")) << error->detail().toStdString();
        }
    }
}

// Unlike deleteGroup, fetchGroups accepts an envelope whose `success` is false as long as its data
// decodes.
TEST_F(LibraryApiClientTest, EnvelopesAreDecodedWholeAndTheirVerdictIsNotLookedAt)
{
    server.enqueue(Response::json(200, enveloped("[" + groupJson + "]", false)));
    EXPECT_EQ(await(api.fetchGroups(std::nullopt)).size(), 1);

    // Three ways to miss the expected shape: no `data` at all, elements of another type, and a
    // group with nothing but its id. One bad element fails the whole list instead of being
    // skipped.
    for (const QByteArray &body :
        { QByteArray(R"({"success":true})"), enveloped("[" + wordJson + "]"), enveloped(R"([{"id":"g2"}])") }) {
        SCOPED_TRACE(body.toStdString());
        server.enqueue(Response::json(200, body));
        const auto error = errorOf<NetworkError>([&] { (void)await(api.fetchGroups(std::nullopt)); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), NetworkError::Kind::decodingFailed);
        EXPECT_TRUE(error->detail().startsWith(u"ApiEnvelope<Array<LibraryGroupResponse>>: "))
            << error->detail().toStdString();
    }
    // One log line per failed decode above; the successful first call adds none. The count covers
    // the whole test, so a further failing fetchGroups call placed before this line would change
    // it.
    EXPECT_EQ(log.count(u"Decode response failed · path=/api/vocabulary/favorites/groups"_s, u"lexo.network"_s), 3);

    // The acknowledgement lacks `status`, which the accepted revoke answers above include.
    // revokeShare returns nothing to its caller but still decodes the answer and reports what is
    // missing.
    server.enqueue(Response::json(200, enveloped(R"({"shareId":"s1"})")));
    const auto revoke = errorOf<NetworkError>([&] { await(api.revokeShare(u"s1"_s)); });
    ASSERT_TRUE(revoke);
    EXPECT_TRUE(revoke->detail().startsWith(u"ApiEnvelope<RevokeAck>: ")) << revoke->detail().toStdString();
}

} // namespace
} // namespace lexo
