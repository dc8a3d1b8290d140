/*
 * Covers the records for sharing a library, together with the generic APIResponseT and plain
 * string maps. Each test decodes a fixture or a short literal, checks the values that are easy to
 * get wrong, such as null against missing or whole against fractional numbers, and usually decodes
 * the written text again. Bad input goes through expectJsonFailures, so kind, message and path
 * must all match.
 */
#include "domain/core/Replacing.h"
#include "domain/json/APIResponseT.h"
#include "domain/library/ShareImportResult.h"
#include "domain/library/ShareLibraryResult.h"
#include "domain/library/ShareMineResult.h"
#include "domain/library/SharePreviewResult.h"

#include "domain/json/JsonTestSupport.h"
#include "domain/json/RecordFixtures.h"

namespace lexo {
namespace {

using namespace test::fixtures;

using RecordsShareKind = JsonDecodingError::Kind;
using test::editedJson;
using test::expectJsonFailures;

TEST(ShareLibraryResult, OptionalPassPhraseAndLimit)
{
    // The fixture has neither a code nor an import limit, so longLived is the reference for a
    // record with both optional fields absent.
    const auto longLived = fromJsonData<ShareLibraryResult>(createJson());
    EXPECT_EQ(longLived.code, std::nullopt);
    EXPECT_EQ(longLived.maxImports, std::nullopt);
    EXPECT_FALSE(longLived.toJson().contains("maxImports"));
    // An explicit null gives the same record as leaving the key out.
    EXPECT_EQ(fromJsonData<ShareLibraryResult>(editedJson(createJson(), "maxImports", QJsonValue::Null)), longLived);
    // The calls work from the inside out: the inner one sets maxImports to 1 and returns new text,
    // and the outer one adds the code to that text.
    const auto single
        = fromJsonData<ShareLibraryResult>(editedJson(editedJson(createJson(), "maxImports", 1), "code", "abc"));
    EXPECT_EQ(single.maxImports, 1.0);
    EXPECT_EQ(fromJsonData<ShareLibraryResult>(toJsonData(single)), single);
    // Clearing both fields in one call must give back longLived, which proves that the two records
    // differ in nothing else.
    EXPECT_EQ(replacing(single, &ShareLibraryResult::maxImports, std::nullopt, &ShareLibraryResult::code, std::nullopt),
        longLived);
    expectJsonFailures<ShareLibraryResult>({
        { editedJson(createJson(), "shareText"), RecordsShareKind::keyNotFound, R"(Missing required key "shareText")",
            "shareText" },
        { editedJson(createJson(), "token"), RecordsShareKind::keyNotFound, R"(Missing required key "token")",
            "token" },
        { editedJson(createJson(), "url"), RecordsShareKind::keyNotFound, R"(Missing required key "url")", "url" },
    });
}

TEST(SharePreviewResult, WordsAndNestedRecords)
{
    const auto preview = fromJsonData<SharePreviewResult>(previewJson());
    EXPECT_EQ(preview.words, QList<SharePreviewWord> {});
    EXPECT_EQ(preview.library.description, std::nullopt);
    // Puts a new array in place of the fixture's empty "words" and leaves the other members as
    // they are.
    const auto withWords = fromJsonData<SharePreviewResult>(editedJson(
        previewJson(), "words", QJsonArray { QJsonObject { { "content", "run" }, { "primaryTranslation", "跑" } } }));
    EXPECT_EQ(fromJsonData<SharePreviewResult>(toJsonData(withWords)), withWords);
    // An empty "words" is accepted above, but a missing one is an error. Failures inside nested
    // records carry their full path, such as "words[0].primaryTranslation" or "library.wordCount".
    expectJsonFailures<SharePreviewResult>({
        { editedJson(previewJson(), "words"), RecordsShareKind::keyNotFound, R"(Missing required key "words")",
            "words" },
        { editedJson(previewJson(), "viewerState"), RecordsShareKind::keyNotFound,
            R"(Missing required key "viewerState")", "viewerState" },
        { editedJson(previewJson(), "words", QJsonArray { QJsonObject { { "content", "run" } } }),
            RecordsShareKind::keyNotFound, R"(Missing required key "primaryTranslation")",
            "words[0].primaryTranslation" },
        { editedJson(previewJson(), "library", QJsonObject { { "name", "n" }, { "wordCount", "12" } }),
            RecordsShareKind::typeMismatch, "Expected Double but found a string", "library.wordCount" },
    });
}

TEST(ShareMineResult, CountsAreDoublesAndOneBadEntryFailsTheList)
{
    const auto item = fromJsonData<ShareMineItem>(mineItemJson());
    // Counts are decoded as doubles, so 2.5 is kept as it is and not rejected or rounded.
    EXPECT_EQ(item.importCount, 2.5);
    EXPECT_EQ(item.code, std::nullopt);
    EXPECT_EQ(item.createdAt, QStringLiteral("whenever"));
    // 1e300 is far beyond the range of a 64-bit integer, so this would break if the count went
    // through one.
    EXPECT_EQ(fromJsonData<ShareMineItem>(editedJson(mineItemJson(), "viewCount", 1e300)).viewCount, 1e300);
    EXPECT_EQ(fromJsonData<ShareMineResult>(R"({"shares":[]})").shares, QList<ShareMineItem> {});

    const QByteArray good(mineItemJson());
    const QByteArray noStatus = editedJson(mineItemJson(), "status");
    // The good entry comes first so that the path has to name index 1. The second table row has a
    // single entry and so reports index 0.
    expectJsonFailures<ShareMineResult>({
        { "{\"shares\":[" + good + "," + noStatus + "]}", RecordsShareKind::keyNotFound,
            R"(Missing required key "status")", "shares[1].status" },
        { "{\"shares\":[" + editedJson(mineItemJson(), "importCount", "3") + "]}", RecordsShareKind::typeMismatch,
            "Expected Double but found a string", "shares[0].importCount" },
    });
    const auto list = fromJsonData<ShareMineResult>("{\"shares\":[" + good + "]}");
    EXPECT_EQ(fromJsonData<ShareMineResult>(toJsonData(list)), list);
}

TEST(ShareImportResult, RequiresAllFourFields)
{
    const auto result = fromJsonData<ShareImportResult>(
        R"({"imported":12,"alreadyImported":false,"libraryName":"l","targetGroupId":"g"})");
    // The JSON has the whole number 12, and the field holds it as a double.
    EXPECT_EQ(result.imported, 12.0);
    EXPECT_EQ(fromJsonData<ShareImportResult>(toJsonData(result)), result);
    expectJsonFailures<ShareImportResult>({
        { R"({"imported":12,"alreadyImported":"no","libraryName":"l","targetGroupId":"g"})",
            RecordsShareKind::typeMismatch, "Expected Bool but found a string", "alreadyImported" },
    });
}

// The payload type T records only that something was sent and keeps nothing of its content, so
// callers can test data for presence but cannot read it.
TEST(APIResponseT, PayloadPresenceOnly)
{
    const auto bare = fromJsonData<APIResponseT>(R"({"success":true})");
    EXPECT_TRUE(bare.success);
    EXPECT_FALSE(bare.data || bare.error || bare.message);
    // An object, an array, a number, a string and false all decode to the same T. The false is
    // there because a check on truth instead of presence would miss it.
    for (const char *data : { R"({"a":1})", "[1]", "3", R"("s")", "false" }) {
        SCOPED_TRACE(data);
        // Starting from a QByteArray makes each + append bytes; two plain string literals could
        // not be added.
        const auto response = fromJsonData<APIResponseT>(QByteArray(R"({"success":false,"data":)") + data + "}");
        EXPECT_EQ(response.data, APIResponseT::T {});
    }
    // Null is the one payload here that counts as absent.
    EXPECT_EQ(fromJsonData<APIResponseT>(R"({"success":true,"data":null})").data, std::nullopt);
    const APIResponseT withPayload { APIResponseT::T {}, std::nullopt, std::nullopt, true };
    // A present payload is written as an empty object, because its content was not kept. The empty
    // error and message are left out.
    EXPECT_EQ(withPayload.toJson(), (QJsonObject { { "data", QJsonObject() }, { "success", true } }));
    EXPECT_EQ(fromJsonData<APIResponseT>(toJsonData(withPayload)), withPayload);
    // A required key has two separate failures: keyNotFound when it is missing and valueNotFound
    // when it is null. The values 1 and "true" are not accepted as a Bool.
    expectJsonFailures<APIResponseT>({
        { R"({"success":true,"error":{"code":"X"}})", RecordsShareKind::typeMismatch,
            "Expected String but found an object", "error" },
        { R"({"success":true,"message":{}})", RecordsShareKind::typeMismatch, "Expected String but found an object",
            "message" },
        { R"({"data":{}})", RecordsShareKind::keyNotFound, R"(Missing required key "success")", "success" },
        { R"({"success":1})", RecordsShareKind::typeMismatch, "Expected Bool but found a number", "success" },
        { R"({"success":"true"})", RecordsShareKind::typeMismatch, "Expected Bool but found a string", "success" },
        { R"({"success":null})", RecordsShareKind::valueNotFound, R"(Null for required key "success")", "success" },
    });
    EXPECT_EQ(fromJsonData<APIResponseT::T>("42"), APIResponseT::T {});
    // T accepts a bare number, but the text must still be valid JSON: an unclosed brace throws
    // before the content can be ignored.
    EXPECT_THROW((void)fromJsonData<APIResponseT::T>("{"), JsonDecodingError);
}

TEST(StringMapConveniences, RoundTripAndReject)
{
    // The value of "b" is a null QString. It comes back as an empty string, which compares equal.
    const QMap<QString, QString> map { { QStringLiteral("a"), QStringLiteral("中") },
        { QStringLiteral("b"), QString() } };
    // The extra parentheses are needed because the preprocessor would split the macro argument at
    // the comma in QMap<QString, QString>.
    EXPECT_EQ((fromJsonData<QMap<QString, QString>>(toJsonData(map))), map);
    // A failure at the root has an empty path, while a bad entry is reported under its key.
    expectJsonFailures<QMap<QString, QString>>({
        { R"({"a":"x","b":2})", RecordsShareKind::typeMismatch, "Expected String but found a number", "b" },
        { "[]", RecordsShareKind::typeMismatch, "Expected an object but found an array", "" },
    });
}

} // namespace
} // namespace lexo
