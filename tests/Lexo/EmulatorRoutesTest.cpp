/*
 * Checks the backend emulator's routes by handing requests straight to its answer function and
 * reading the status and JSON or audio that come back, with no connection in between. An anonymous
 * sign-up yields the bearer token that later requests carry. Words, groups and turns left by one
 * request are what the next one reads, so the order of calls within a test matters. gtest builds
 * the fixture anew for each test, so each starts with its own server and emulator.
 */
#include "LexoServices/audio/RemoteTTSService.h"
#include "emulator/BackendEmulator.h"
#include "support/LoopbackServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using namespace test;
using Request = LoopbackServer::Request;

// The emulator's detail and speech routes as a client without the application sees them: refused
// without a session, refused without what they need, and one account never reads another's words.
class EmulatorRoutesTest : public ::testing::Test {
protected:
    // Declared before the emulator, which is built from it: members are constructed in this order
    // and destroyed in reverse, so the server outlives the emulator that refers to it.
    LoopbackServer server;
    BackendEmulator backend { server };

    // Fills in by hand the fields the tests' requests need. The two optional arguments decide what
    // is left out altogether, which is how the refusals are provoked.
    [[nodiscard]] static Request request(
        const QByteArray &method, const QByteArray &target, const QByteArray &token = {}, const QJsonObject &body = {})
    {
        Request r;
        r.method = method;
        r.target = target;
        // "/api/tts/stream?text=apple" has its question mark at index 15: the path is the first 15
        // bytes, the raw query is "text=apple", and the mark itself is in neither. Escapes such as
        // %20 stay encoded.
        const qsizetype question = target.indexOf('?');
        r.path = question < 0 ? target : target.left(question);
        r.rawQuery = question < 0 ? QByteArray() : target.mid(question + 1);
        // With no token the header is absent rather than empty, so the request is one without a
        // session.
        if (!token.isEmpty())
            r.headers.append({ "Authorization", "Bearer " + token });
        // An empty object sends no body at all, not "{}".
        if (!body.isEmpty())
            r.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
        return r;
    }

    // A new anonymous account's access token.
    [[nodiscard]] QByteArray signUp()
    {
        // Qt's JSON getters give empty values for whatever is missing, so a refused sign-up ends
        // as an empty token, and request() would then send later calls without a session.
        const auto response = backend.answer(request("POST", "/identitytoolkit/v1/accounts:signUp"));
        return QJsonDocument::fromJson(body(response)).object().value("idToken").toString().toUtf8();
    }

    // The answer to saving `word` for the account behind `token`.
    [[nodiscard]] LoopbackServer::Response postWord(const QByteArray &token, const QString &word)
    {
        // The client id and the translation are the same for every word saved here; tests tell the
        // words apart by the unit id in the answer.
        const QJsonObject item { { "id", "c1" }, { "originalText", word }, { "translation", "译" } };
        return backend.answer(
            request("POST", "/api/vocabulary/mobile-capture", token, QJsonObject { { "items", QJsonArray { item } } }));
    }

    // Saves `word` for the account behind `token`; its unit id.
    [[nodiscard]] QString saveWord(const QByteArray &token, const QString &word)
    {
        // Any missing step in this chain, even an empty savedItems array, ends in an empty string
        // instead of a crash, so callers can assert on the id.
        const auto response = postWord(token, word);
        return QJsonDocument::fromJson(body(response))
            .object()
            .value("savedItems")
            .toArray()
            .first()
            .toObject()
            .value("unitId")
            .toString();
    }

    // The id of the first library in an answer listing the account's libraries.
    [[nodiscard]] static QString firstGroupId(const LoopbackServer::Response &groups)
    {
        // Depends on the order of the list: callers that want the group new words land in ask
        // while it is the account's only one.
        return QJsonDocument::fromJson(body(groups))
            .object()
            .value("data")
            .toArray()
            .first()
            .toObject()
            .value("id")
            .toString();
    }

    // A response holds its body in pieces; the JSON parser and the audio check both need them
    // joined in order.
    [[nodiscard]] static QByteArray body(const LoopbackServer::Response &response)
    {
        QByteArray out;
        for (const auto &chunk : response.chunks)
            out += chunk.bytes;
        return out;
    }
};

TEST_F(EmulatorRoutesTest, SpeechNeedsASessionATextAndAVoice)
{
    const QByteArray token = signUp();
    ASSERT_FALSE(token.isEmpty());
    // Each refusal has one cause. The 401 rows have a complete query but no token or an unknown
    // one; the 400 rows have a good session but lack the text, give one that is only a space once
    // decoded, or lack the voice. The last two rows are accepted, one of them with percent-encoded
    // text outside ASCII.
    const struct {
        QByteArray target;
        QByteArray token;
        int status;
    } cases[] = {
        { "/api/tts/stream?text=apple&voice=en-US-Neural2-C", {}, 401 },
        { "/api/tts/stream?text=apple&voice=en-US-Neural2-C", "forged", 401 },
        { "/api/tts/stream?voice=en-US-Neural2-C", token, 400 },
        { "/api/tts/stream?text=%20&voice=en-US-Neural2-C", token, 400 },
        { "/api/tts/stream?text=apple", token, 400 },
        { "/api/tts/stream?text=apple&voice=en-US-Neural2-C", token, 200 },
        { "/api/tts/stream?text=%E8%8B%B9%E6%9E%9C&voice=cmn-CN-Standard-A", token, 200 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        const auto response = backend.answer(request("GET", c.target, c.token));
        EXPECT_EQ(response.status, c.status);
        // Compared in both directions: an accepted request must yield a body the speech client
        // would play, and a refusal must never be mistaken for one.
        EXPECT_EQ(RemoteTTSService::isPlayableAudio(body(response)), c.status == 200);
    }
}

TEST_F(EmulatorRoutesTest, DetailsAreOnlyEverTheAskingAccountsOwn)
{
    const QByteArray reader = signUp();
    // The second account saves nothing, so whatever it is shown of the word below would have come
    // from the first.
    const QByteArray other = signUp();
    const QString apple = saveWord(reader, QStringLiteral("apple"));
    ASSERT_FALSE(apple.isEmpty());

    const QByteArray detailPath = "/api/vocabulary/words/" + apple.toUtf8() + "/detail";
    const auto own = backend.answer(request("GET", detailPath, reader));
    ASSERT_EQ(own.status, 200);
    const QJsonObject data = QJsonDocument::fromJson(body(own)).object().value("data").toObject();
    EXPECT_TRUE(data.value("detailReady").toBool());
    // The exact sentence ties the detail to the saved word; a ready flag alone would also pass
    // with another word's content.
    EXPECT_EQ(data.value("detail").toObject().value("exampleSentence").toString(),
        QStringLiteral("She cut the apple into four pieces."));
    // Another account's unit answers 404, as if it did not exist, while a request without a
    // session is stopped earlier with 401.
    EXPECT_EQ(backend.answer(request("GET", detailPath, other)).status, 404);
    EXPECT_EQ(backend.answer(request("GET", detailPath)).status, 401);

    const QJsonObject batch { { "unitIds", QJsonArray { apple } } };
    // The batch route answers 200 to both accounts and leaves out units that are not the caller's,
    // so only the items differ. The status is checked with EXPECT because gtest's ASSERT macros
    // cannot be used in a function that returns a value.
    const auto items = [&](const QByteArray &token) {
        const auto response = backend.answer(request("POST", "/api/vocabulary/words/details/batch", token, batch));
        EXPECT_EQ(response.status, 200);
        return QJsonDocument::fromJson(body(response)).object().value("data").toObject().value("items").toArray();
    };
    ASSERT_EQ(items(reader).size(), 1);
    EXPECT_EQ(items(reader).first().toObject().value("unitId").toString(), apple);
    EXPECT_TRUE(items(other).isEmpty());
}

TEST_F(EmulatorRoutesTest, SavingATextTheGroupHoldsNamesTheExistingUnit)
{
    const QByteArray reader = signUp();
    const QString apple = saveWord(reader, QStringLiteral("apple"));
    ASSERT_FALSE(apple.isEmpty());

    // Differs from the stored word in capitals, outer spaces, client id and translation, so it is
    // recognised only if texts are compared without regard to case and surrounding spaces.
    const QJsonObject again { { "id", "c2" }, { "originalText", " Apple " }, { "translation", "苹果" } };
    const auto response = backend.answer(
        request("POST", "/api/vocabulary/mobile-capture", reader, QJsonObject { { "items", QJsonArray { again } } }));
    ASSERT_EQ(response.status, 200);
    const QJsonObject item
        = QJsonDocument::fromJson(body(response)).object().value("savedItems").toArray().first().toObject();
    // The answer pairs the new client id with the old unit id, which lets a client tie its own
    // item to the unit already stored.
    EXPECT_EQ(item.value("clientId").toString(), QStringLiteral("c2"));
    EXPECT_EQ(item.value("unitId").toString(), apple);
    EXPECT_EQ(item.value("dedupeCase").toString(), QStringLiteral("CASE_1_DUPLICATE"));

    // The group still lists the word once, and a new text is stored as its own unit.
    EXPECT_NE(saveWord(reader, QStringLiteral("pear")), apple);
    const QString groupId = firstGroupId(backend.answer(request("GET", "/api/vocabulary/favorites/groups", reader)));
    const auto words
        = backend.answer(request("GET", "/api/vocabulary/favorites/groups/" + groupId.toUtf8() + "/words", reader));
    QStringList contents;
    for (const QJsonValue &w : QJsonDocument::fromJson(body(words)).object().value("data").toArray())
        contents.append(w.toObject().value("content").toString());
    // Comparing the whole list checks the count, the order and the spelling at once: the first
    // "apple" is kept and " Apple " has not replaced it.
    EXPECT_EQ(contents, (QStringList { QStringLiteral("apple"), QStringLiteral("pear") }));
}

// Words leave a group one by one or in a batch, and move into another in a batch or one at a time.
TEST_F(EmulatorRoutesTest, WordsAreRemovedAndMovedOneByOneAndInBatches)
{
    const QByteArray reader = signUp();
    const QString apple = saveWord(reader, QStringLiteral("apple"));
    const QString pear = saveWord(reader, QStringLiteral("pear"));
    const QString plum = saveWord(reader, QStringLiteral("plum"));
    const QByteArray groups = "/api/vocabulary/favorites/groups";
    // Read before the second group is created, so the first group listed is the one the three
    // words went into.
    const QByteArray inbox = firstGroupId(backend.answer(request("GET", groups, reader))).toUtf8();
    const auto created = backend.answer(request("POST", groups, reader, QJsonObject { { "name", "Fruit" } }));
    const QByteArray fruit
        = QJsonDocument::fromJson(body(created)).object().value("data").toObject().value("id").toString().toUtf8();
    ASSERT_FALSE(fruit.isEmpty());
    // Asks the route afresh on each call, so every check sees the group as the latest request left
    // it.
    const auto contents = [&](const QByteArray &group) {
        QStringList list;
        const auto words = backend.answer(request("GET", groups + '/' + group + "/words", reader));
        for (const QJsonValue &w : QJsonDocument::fromJson(body(words)).object().value("data").toArray())
            list.append(w.toObject().value("content").toString());
        return list;
    };
    const auto ids = [](const QStringList &list) {
        QJsonArray array;
        for (const QString &id : list)
            array.append(id);
        return QJsonObject { { "wordIds", array } };
    };

    // The request names only the destination and the words, not the group they leave. Of three
    // words in the inbox two go, which leaves "plum" there.
    auto answer = backend.answer(request("POST", groups + '/' + fruit + "/words/move", reader, ids({ apple, pear })));
    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(QJsonDocument::fromJson(body(answer)).object().value("data").toObject().value("movedCount").toInt(), 2);
    EXPECT_EQ(contents(inbox), QStringList { "plum" });
    EXPECT_EQ(contents(fruit).size(), 2);

    // The single-word route takes a unitId instead of a wordIds array. The emptied inbox shows
    // that it moves the word and does not copy it.
    answer = backend.answer(
        request("POST", groups + '/' + fruit + "/add-word", reader, QJsonObject { { "unitId", plum } }));
    ASSERT_EQ(answer.status, 200);
    EXPECT_TRUE(contents(inbox).isEmpty());
    // A word added this way stands ahead of the two that were moved earlier.
    EXPECT_EQ(contents(fruit).first(), QStringLiteral("plum"));
    // The word moved is no longer in its former group: a deletion there finds nothing.
    EXPECT_EQ(backend.answer(request("DELETE", groups + '/' + inbox + "/words/" + plum.toUtf8(), reader)).status, 404);
    EXPECT_EQ(contents(fruit).first(), QStringLiteral("plum"));

    // The group holds three words at this point; taking out two leaves "pear", which also shows
    // that the batch move had brought it over.
    answer = backend.answer(request("POST", groups + '/' + fruit + "/words/remove", reader, ids({ apple, plum })));
    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(QJsonDocument::fromJson(body(answer)).object().value("data").toObject().value("removedCount").toInt(), 2);
    EXPECT_EQ(contents(fruit), QStringList { "pear" });

    // A deleted group is acknowledged inside the envelope, as the library client reads it.
    answer = backend.answer(request("DELETE", groups + '/' + fruit, reader));
    ASSERT_EQ(answer.status, 200);
    EXPECT_TRUE(QJsonDocument::fromJson(body(answer)).object().value("data").toObject().value("success").toBool());
    // The group still held "pear" when it was deleted; its words route now answers 404, not an
    // empty list.
    EXPECT_EQ(backend.answer(request("GET", groups + '/' + fruit + "/words", reader)).status, 404);
}

// The app knows a turn by its client id: a saved-state patch and a deletion by that id reach the
// turn as by the server's id.
TEST_F(EmulatorRoutesTest, ATurnIsPatchedAndDeletedByItsClientIdToo)
{
    const QByteArray reader = signUp();
    // Turns are stored by account id, which the token does not give; this is the only sign-up in
    // the test, so the last account is the reader's.
    const QString uid = backend.anonymousAccounts().last();
    backend.addTurn(uid, QStringLiteral("run"), QStringLiteral("跑"));
    backend.addTurn(uid, QStringLiteral("walk"), QStringLiteral("走"));
    // A copy taken before any change: it keeps both turns' ids for use after the turns themselves
    // are deleted.
    const QList<QJsonObject> turns = backend.turns(uid);
    ASSERT_EQ(turns.size(), 2);
    const QByteArray clientId = turns.first().value("clientId").toString().toUtf8();
    // If the two ids were equal, the requests below could not show which one the lookup went by.
    ASSERT_NE(turns.first().value("id").toString().toUtf8(), clientId);

    const QJsonObject saved { { "savedGroupId", "g1" }, { "savedGroupName", "收集箱" }, { "savedUnitId", "u1" } };
    EXPECT_EQ(backend.answer(request("PATCH", "/api/capture/timeline/" + clientId, reader, saved)).status, 200);
    // Read again from the emulator, because the copy above does not change with the patch.
    EXPECT_EQ(backend.turns(uid).first().value("savedUnitId").toString(), QStringLiteral("u1"));
    const QByteArray serverId = turns.last().value("id").toString().toUtf8();
    EXPECT_EQ(backend.answer(request("DELETE", "/api/capture/timeline/" + serverId, reader)).status, 200);
    EXPECT_EQ(backend.answer(request("DELETE", "/api/capture/timeline/" + clientId, reader)).status, 200);
    EXPECT_TRUE(backend.turns(uid).isEmpty());
    EXPECT_EQ(backend.answer(request("DELETE", "/api/capture/timeline/" + clientId, reader)).status, 404);
}

// A slow backend: the request does its work at once and only its answer waits.
TEST_F(EmulatorRoutesTest, ALateAnswerComesAfterTheWorkIsDone)
{
    const QByteArray reader = signUp();
    const QString uid = backend.anonymousAccounts().last();
    backend.setAnswerDelay("/api/vocabulary/mobile-capture", 30000);
    const auto late = postWord(reader, QStringLiteral("apple"));
    EXPECT_EQ(late.status, 200);
    // The delay is only a number in the response, so the test does not wait the 30 seconds.
    EXPECT_EQ(late.delayMs, 30000);
    const auto groups = backend.answer(request("GET", "/api/vocabulary/favorites/groups", reader));
    EXPECT_EQ(groups.delayMs, 0);
    // The word is already stored although its answer would still be on its way, and the groups
    // route is not held up by a delay set for another path.
    EXPECT_EQ(backend.words(uid, firstGroupId(groups)).size(), 1);
    backend.setAnswerDelay("/api/vocabulary/mobile-capture", 0);
    EXPECT_EQ(postWord(reader, QStringLiteral("pear")).delayMs, 0);
}

} // namespace
} // namespace lexo
