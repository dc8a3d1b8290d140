/*
 * Checks how a captured card is turned into its upload form and how the upload service sends it
 * and reads the answer. The card tests need no server: they build items, then inspect their fields
 * and JSON. The service tests queue a reply, upload an item for a target group, and compare the
 * recorded request with the item's own JSON. Decoding is lenient inside an answer that is a JSON
 * object, where a bad list becomes an empty one, but an answer of another shape or a failing
 * status is thrown.
 */
#include "LexoServices/api/ApiClientFixture.h"
#include "LexoServices/library/WireRequestCheck.h"

#include "LexoServices/capture/MobileCaptureService.h"

#include "domain/errors/NetworkError.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QUuid>

namespace lexo {
namespace {

using namespace Qt::StringLiterals;
using test::await;
using test::errorOf;

// A fixed UTC instant whose last three digits are not zero, so a loss of milliseconds on the way
// to JSON would show.
const QDateTime capturedAt = QDateTime::fromMSecsSinceEpoch(1'714'550'400'123, Qt::UTC);

// Builds a card with nothing beyond text, translation and time, plus the two values whose fallback
// is under test. The nullopt in the middle is the pronunciation.
MobileCaptureItem minimalItem(
    std::optional<QString> partOfSpeech = std::nullopt, std::optional<QString> scenario = std::nullopt)
{
    return { u"apple"_s, u"苹果"_s, std::nullopt, std::move(partOfSpeech), std::move(scenario), capturedAt };
}

// The constructor settles both values, so they are never absent in the item. An empty string
// counts as missing: noun with an empty scenario gives the scenario noun, and with both empty the
// scenario becomes general while the part of speech stays empty.
TEST(MobileCaptureItem, ScenarioFallsBackToThePartOfSpeechThenToGeneral)
{
    struct Case {
        std::optional<QString> partOfSpeech;
        std::optional<QString> scenario;
        QString expectedPartOfSpeech;
        QString expectedScenario;
    };
    const Case cases[] = {
        { std::nullopt, std::nullopt, u""_s, u"general"_s },
        { u""_s, u""_s, u""_s, u"general"_s },
        { u"noun"_s, std::nullopt, u"noun"_s, u"noun"_s },
        { u"noun"_s, u""_s, u"noun"_s, u"noun"_s },
        { u"noun"_s, u"旅行"_s, u"noun"_s, u"旅行"_s },
        { std::nullopt, u"旅行"_s, u""_s, u"旅行"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expectedScenario.toStdString());
        const MobileCaptureItem item = minimalItem(c.partOfSpeech, c.scenario);
        EXPECT_EQ(item.partOfSpeech, c.expectedPartOfSpeech);
        EXPECT_EQ(item.scenario, c.expectedScenario);
    }
}

// The seven keys are present even for the barest card, with an absent pronunciation written as an
// empty string. Details such as meanings, lemma or frequency are left out when they were not
// given.
TEST(MobileCaptureItem, ACardWithoutOptionalsWritesExactlySevenKeys)
{
    const QJsonObject json = minimalItem().toJson();
    QStringList keys = json.keys();
    // Sorted so that the comparison does not depend on the order in which the keys are listed.
    keys.sort();
    EXPECT_EQ(keys,
        QStringList({ u"createdAt"_s, u"id"_s, u"originalText"_s, u"partOfSpeech"_s, u"pronunciation"_s, u"scenario"_s,
            u"translation"_s }));
    EXPECT_EQ(json.value(u"pronunciation"_s), QJsonValue(u""_s));
    EXPECT_EQ(json.value(u"createdAt"_s).toInteger(), 1'714'550'400'123);

    // Milliseconds are kept exactly, before 1970 too.
    EXPECT_EQ(MobileCaptureItem(u"a"_s, u"b"_s, {}, {}, {}, QDateTime::fromMSecsSinceEpoch(-1'500, Qt::UTC)).createdAt,
        -1'500);
}

// The id is made when the item is built, so two cards with the same content still differ. The
// length of 36 is 32 hex digits and 4 hyphens, which rules out the braces that QUuid prints by
// default.
TEST(MobileCaptureItem, EveryItemGetsItsOwnLowerCaseUuid)
{
    const MobileCaptureItem first = minimalItem();
    const MobileCaptureItem second = minimalItem();
    EXPECT_NE(first.id, second.id);
    for (const QString &id : { first.id, second.id }) {
        EXPECT_EQ(id.size(), 36);
        EXPECT_EQ(id, id.toLower());
        EXPECT_FALSE(QUuid::fromString(id).isNull()) << id.toStdString();
    }
}

// Enum values go out as fixed upper-case names, such as PHRASE and LONGMAN_W2, and the lists
// become arrays of objects in their given order. Two meanings that share a part of speech stay
// separate entries.
TEST(MobileCaptureItem, ACardsDetailsAreCarriedInTheirUploadForm)
{
    const MobileCaptureItem full(u"give up"_s, u"放弃"_s, u"/ɡɪv ʌp/"_s, u"phrasal verb"_s, std::nullopt, capturedAt,
        PreviewContentType::phrase, QList<TranslationMeaning> { { u"v."_s, u"放弃"_s }, { u"v."_s, u"投降"_s } },
        LongmanFrequency::longmanW2, u"give"_s, QList<StressToken> { { true, u"give"_s } },
        QList<SentenceToken> { { u"ɡɪv"_s, u"ɡɪv"_s, false, true, true, u"give"_s } });
    const QJsonObject json = full.toJson();
    EXPECT_EQ(json.value(u"pronunciation"_s), QJsonValue(u"/ɡɪv ʌp/"_s));
    EXPECT_EQ(json.value(u"contentType"_s), QJsonValue(u"PHRASE"_s));
    EXPECT_EQ(json.value(u"frequency"_s), QJsonValue(u"LONGMAN_W2"_s));
    EXPECT_EQ(json.value(u"lemma"_s), QJsonValue(u"give"_s));
    EXPECT_EQ(json.value(u"meanings"_s),
        QJsonArray({ QJsonObject { { u"partOfSpeech"_s, u"v."_s }, { u"translation"_s, u"放弃"_s } },
            QJsonObject { { u"partOfSpeech"_s, u"v."_s }, { u"translation"_s, u"投降"_s } } }));
    EXPECT_EQ(json.value(u"stressTokens"_s),
        QJsonArray({ QJsonObject { { u"word"_s, u"give"_s }, { u"stressed"_s, true } } }));
    // Just the number of sentence tokens is checked here, not how a token is written.
    EXPECT_EQ(json.value(u"sentenceTokens"_s).toArray().size(), 1);

    // The other two content types are checked on the item's field, which already holds the wire
    // name.
    const std::pair<PreviewContentType, QString> types[]
        = { { PreviewContentType::word, u"WORD"_s }, { PreviewContentType::sentence, u"SENTENCE"_s } };
    for (const auto &[type, wire] : types)
        EXPECT_EQ(MobileCaptureItem(u"a"_s, u"b"_s, {}, {}, {}, capturedAt, type).contentType, wire);

    // A list that is given but empty is written as an empty array, unlike an absent list, whose
    // key is missing from the JSON.
    const MobileCaptureItem noSenses(
        u"a"_s, u"b"_s, {}, {}, {}, capturedAt, std::nullopt, QList<TranslationMeaning> {});
    EXPECT_EQ(noSenses.toJson().value(u"meanings"_s), QJsonArray());
}

class MobileCaptureServiceTest : public test::ApiClientTest {
protected:
    MobileCaptureService service { client };
};

// The service wraps the single item in an items array. The group id travels in the body, so the
// slash in it is sent as it is and not percent-encoded.
TEST_F(MobileCaptureServiceTest, UploadPostsOneItemForTheTargetGroup)
{
    server.enqueue(Response::json(200, R"({"savedItems":[{"clientId":"c","unitId":"u-9",
        "dedupeCase":"CASE_2_MERGE_SENSES","mergedSenseCount":2}],"failedItems":[]})"));
    // The item is kept in a variable because its id is random: a second item built for the
    // comparison would have a different id and never match.
    const MobileCaptureItem item = minimalItem(u"noun"_s);
    const MobileCaptureResponse response = await(service.upload(item, u"g/1"_s));

    test::expectWireRequest(server.requests().last(),
        { "POST", "/api/vocabulary/mobile-capture", {},
            QJsonObject { { u"items"_s, QJsonArray { item.toJson() } }, { u"targetGroupId"_s, u"g/1"_s } } });
    ASSERT_EQ(response.savedItems.size(), 1);
    EXPECT_EQ(
        response.savedItems[0], (MobileCaptureResponse::SavedItem { u"c"_s, u"u-9"_s, u"CASE_2_MERGE_SENSES"_s, 2 }));
    EXPECT_TRUE(response.failedItems.isEmpty());
}

// Each list is decoded on its own and as a whole. One unreadable entry empties its list, including
// the good entries in it, but does not touch the other list and does not throw.
TEST_F(MobileCaptureServiceTest, AnswersDecodeLenientlyListByList)
{
    const QByteArray saved = R"({"clientId":"c1","unitId":"u1"})";
    const QByteArray failed = R"({"clientId":"c2","error":"too long"})";
    struct Case {
        QByteArray body;
        qsizetype savedCount;
        qsizetype failedCount;
    };
    // In the third case the second saved entry has no unitId, so savedItems comes out empty while
    // failedItems keeps its one entry; the fourth is the reverse, with a failed entry lacking
    // clientId. A fractional mergedSenseCount also spoils its list. A null, a string or a missing
    // key gives an empty list, and lists nested under data are not looked for.
    const Case cases[] = {
        { "{\"savedItems\":[" + saved + "],\"failedItems\":[]}", 1, 0 },
        { "{\"savedItems\":[" + saved + "]}", 1, 0 },
        { "{\"savedItems\":[" + saved + R"(,{"clientId":"c3"}],"failedItems":[)" + failed + "]}", 0, 1 },
        { "{\"savedItems\":[" + saved + R"(],"failedItems":[)" + failed + R"(,{"error":"x"}]})", 1, 0 },
        { R"({"savedItems":[{"clientId":"c","unitId":"u","mergedSenseCount":1.5}]})", 0, 0 },
        { R"({"savedItems":null,"failedItems":"none"})", 0, 0 },
        { R"({"success":true,"data":{"savedItems":[)" + saved + "]}}", 0, 0 },
        { "{}", 0, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        server.enqueue(Response::json(200, c.body));
        const MobileCaptureResponse response = await(service.upload(minimalItem(), u"g1"_s));
        EXPECT_EQ(response.savedItems.size(), c.savedCount);
        EXPECT_EQ(response.failedItems.size(), c.failedCount);
    }
}

// Leniency stops at the outer shape: an array, an empty body and a bare string all fail to decode.
// The error detail begins with the name of the type that was being read.
TEST_F(MobileCaptureServiceTest, AnAnswerThatIsNoObjectFailsToDecode)
{
    for (const QByteArray &body : { QByteArray("[]"), QByteArray(), QByteArray("\"saved\"") }) {
        SCOPED_TRACE(body.toStdString());
        server.enqueue(Response::json(200, body));
        const auto error = errorOf<NetworkError>([&] { (void)await(service.upload(minimalItem(), u"g1"_s)); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), NetworkError::Kind::decodingFailed);
        EXPECT_TRUE(error->detail().startsWith(u"MobileCaptureResponse: ")) << error->detail().toStdString();
    }
    // A failing status is reported as such and is not read as an answer with two empty lists.
    server.enqueue(Response::json(422, R"({"code":"VALIDATION_ERROR"})"));
    const auto status = errorOf<NetworkError>([&] { (void)await(service.upload(minimalItem(), u"g1"_s)); });
    ASSERT_TRUE(status);
    EXPECT_EQ(status->status(), 422);
}

} // namespace
} // namespace lexo
