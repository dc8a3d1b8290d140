/*
 * Pins down how the library records decode, how they are written again and which exact error bad
 * input gives. Most tests start from a fixture reply, add members with withFields or change one
 * with editedJson, and then decode. Successful decodes are compared field by field and often sent
 * through toJsonData and back, while failures go through expectJsonFailures, which compares kind,
 * message and path. An edit to a fixture or to the wording of an error message can therefore break
 * several tests at once.
 */
#include "domain/core/Replacing.h"
#include "domain/json/ApiEnvelope.h"
#include "domain/library/AddWordResponse.h"
#include "domain/library/BatchMoveResponse.h"
#include "domain/library/BatchRemoveResponse.h"
#include "domain/library/DeleteWordResponse.h"
#include "domain/library/LibraryGroupResponse.h"
#include "domain/library/LibraryWordResponse.h"

#include "domain/json/JsonTestSupport.h"
#include "domain/json/RecordFixtures.h"

namespace lexo {
namespace {

using namespace test::fixtures;

using RecordsLibraryKind = JsonDecodingError::Kind;
using test::editedJson;
using test::expectJsonFailures;
using test::withFields;

// The fixture has "not a date" as its updatedAt on purpose: timestamps stay plain strings, so text
// that is no date decodes without an error and is written back unchanged.
TEST(LibraryGroupResponse, DecodesRequiredFieldsAndKeepsTimestampsAsSent)
{
    const auto group = fromJsonData<LibraryGroupResponse>(groupJson());
    EXPECT_EQ(group.id, QStringLiteral("g1"));
    EXPECT_EQ(group.name, QStringLiteral("默认"));
    EXPECT_TRUE(group.isSystem);
    EXPECT_EQ(group.sortOrder, 2.0);
    EXPECT_EQ(group.updatedAt, QStringLiteral("not a date"));
    // An optional counts as true when it holds a value, so one present field is enough to fail
    // this check. That includes an isPublic that is present but false.
    EXPECT_FALSE(group.userId || group.description || group.isPublic || group.parentId || group.path || group.depth
        || group.count);
    EXPECT_EQ(fromJsonData<LibraryGroupResponse>(toJsonData(group)), group);
}

// The count can be absent, present without a number, or present with a number. Callers can tell
// "not sent" from "sent empty" only as long as the three do not collapse into each other.
TEST(LibraryGroupResponse, WordCountBlockHasThreeDistinctStates)
{
    const auto counted = fromJsonData<LibraryGroupResponse>(withFields(groupJson(), R"("_count":{"favoriteWords":3})"));
    const auto emptyBlock = fromJsonData<LibraryGroupResponse>(withFields(groupJson(), R"("_count":{})"));
    // A null block decodes like a missing one and does not form a fourth state.
    const auto nullBlock = fromJsonData<LibraryGroupResponse>(withFields(groupJson(), R"("_count":null)"));
    const auto noBlock = fromJsonData<LibraryGroupResponse>(groupJson());
    EXPECT_EQ(counted.count, (LibraryGroupResponse::WordCount { 3 }));
    EXPECT_EQ(emptyBlock.count, LibraryGroupResponse::WordCount {});
    EXPECT_EQ(nullBlock, noBlock);
    EXPECT_NE(counted, emptyBlock);
    EXPECT_NE(counted, noBlock);
    EXPECT_NE(emptyBlock, noBlock);
    EXPECT_EQ(counted.toJson().value("_count"), (QJsonObject { { "favoriteWords", 3 } }));
    // Writing keeps the difference: an empty block gives an empty object, while an absent block
    // leaves the key out.
    EXPECT_EQ(emptyBlock.toJson().value("_count"), QJsonObject());
    EXPECT_FALSE(noBlock.toJson().contains("_count"));
}

TEST(LibraryGroupResponse, StrictFieldFailures)
{
    // The first four rows add an optional field of the wrong type, and the others remove one
    // required key, which editedJson does when no value is passed. An optional field may be
    // missing, but once present it is checked strictly: 1.5 is not cut to 1, "yes" is no Bool, and
    // "3" is no Int. The path names the innermost field, as in "_count.favoriteWords".
    expectJsonFailures<LibraryGroupResponse>({
        { withFields(groupJson(), R"("depth":1.5)"), RecordsLibraryKind::typeMismatch,
            "Expected Int but found the number 1.5", "depth" },
        { withFields(groupJson(), R"("isPublic":"yes")"), RecordsLibraryKind::typeMismatch,
            "Expected Bool but found a string", "isPublic" },
        { withFields(groupJson(), R"("_count":{"favoriteWords":"3"})"), RecordsLibraryKind::typeMismatch,
            "Expected Int but found a string", "_count.favoriteWords" },
        { withFields(groupJson(), R"("_count":[])"), RecordsLibraryKind::typeMismatch,
            "Expected an object but found an array", "_count" },
        { editedJson(groupJson(), "color"), RecordsLibraryKind::keyNotFound, R"(Missing required key "color")",
            "color" },
        { editedJson(groupJson(), "isFolder"), RecordsLibraryKind::keyNotFound, R"(Missing required key "isFolder")",
            "isFolder" },
        { editedJson(groupJson(), "isSystem"), RecordsLibraryKind::keyNotFound, R"(Missing required key "isSystem")",
            "isSystem" },
        { editedJson(groupJson(), "sortOrder"), RecordsLibraryKind::keyNotFound, R"(Missing required key "sortOrder")",
            "sortOrder" },
        { editedJson(groupJson(), "createdAt"), RecordsLibraryKind::keyNotFound, R"(Missing required key "createdAt")",
            "createdAt" },
        { editedJson(groupJson(), "updatedAt"), RecordsLibraryKind::keyNotFound, R"(Missing required key "updatedAt")",
            "updatedAt" },
    });
}

TEST(LibraryGroupResponse, OptionalFieldsRoundTrip)
{
    const auto group = fromJsonData<LibraryGroupResponse>(withFields(groupJson(),
        R"("userId":"u","description":"d","isPublic":true,"parentId":"p","path":"/a/b","depth":2,)"
        R"("_count":{"favoriteWords":12})"));
    EXPECT_EQ(group.depth, 2);
    EXPECT_EQ(group.path, QStringLiteral("/a/b"));
    EXPECT_EQ(fromJsonData<LibraryGroupResponse>(toJsonData(group)), group);
    // replacing returns a changed copy and group is const, so both sides differ in updatedAt
    // alone. The check fails if equality stops looking at that field.
    EXPECT_NE(replacing(group, &LibraryGroupResponse::updatedAt, QStringLiteral("later")), group);
}

TEST(LibraryWordResponse, BareWordWritesOnlyItsRequiredKeys)
{
    const auto word = fromJsonData<LibraryWordResponse>(wordJson());
    // QJsonObject lists its keys in sorted order, so the expected list must be alphabetical
    // whatever order the record writes them in. Absent optional fields must not appear at all, not
    // even as null.
    EXPECT_EQ(word.toJson().keys(),
        (QStringList { "content", "contentType", "createdAt", "detailReady", "id", "updatedAt" }));
    EXPECT_EQ(fromJsonData<LibraryWordResponse>(toJsonData(word)), word);
}

// The field takes a string or an object of strings, and each form becomes its own kind of
// Pronunciation. Null counts as absent.
TEST(LibraryWordResponse, PronunciationForms)
{
    EXPECT_EQ(fromJsonData<LibraryWordResponse>(withFields(wordJson(), R"("pronunciation":"/rʌn/")")).pronunciation,
        Pronunciation::string(QStringLiteral("/rʌn/")));
    EXPECT_EQ(fromJsonData<LibraryWordResponse>(withFields(wordJson(), R"("pronunciation":{"en-US":"a","en-GB":"b"})"))
                  .pronunciation,
        Pronunciation::stringMap(
            { { QStringLiteral("en-US"), QStringLiteral("a") }, { QStringLiteral("en-GB"), QStringLiteral("b") } }));
    EXPECT_EQ(fromJsonData<LibraryWordResponse>(withFields(wordJson(), R"("pronunciation":null)")).pronunciation,
        std::nullopt);
    // Both rows give the same message and path. A bad value inside the map is reported at
    // "pronunciation" and not at "pronunciation.en-US", because the value as a whole fits neither
    // form.
    expectJsonFailures<LibraryWordResponse>({
        { withFields(wordJson(), R"("pronunciation":3)"), RecordsLibraryKind::typeMismatch,
            "Wrong type for Pronunciation", "pronunciation" },
        { withFields(wordJson(), R"("pronunciation":{"en-US":1})"), RecordsLibraryKind::typeMismatch,
            "Wrong type for Pronunciation", "pronunciation" },
    });
}

TEST(LibraryWordResponse, DetailFieldsUseSnakeCaseKeysOnly)
{
    const auto snake = fromJsonData<LibraryWordResponse>(withFields(wordJson(),
        R"("usage_notes":"n","example_sentence":"e","example_sentence_translation":"t","collocations":["a"],)"
        R"("synonyms":[],"etymology":"x")"));
    EXPECT_EQ(snake.usageNotes, QStringLiteral("n"));
    EXPECT_EQ(snake.exampleSentence, QStringLiteral("e"));
    EXPECT_EQ(snake.exampleSentenceTranslation, QStringLiteral("t"));
    // An empty array decodes to a present, empty list, which is different from a missing
    // "synonyms".
    EXPECT_EQ(snake.synonyms, QStringList {});
    const QJsonObject written = snake.toJson();
    EXPECT_TRUE(written.contains("usage_notes") && written.contains("example_sentence_translation"));
    EXPECT_FALSE(written.contains("usageNotes"));

    // Camel-case spellings are treated as unknown keys: they raise no error, and the fields stay
    // empty. A test that only checked for a successful decode would not notice the lost values.
    const auto camel
        = fromJsonData<LibraryWordResponse>(withFields(wordJson(), R"("usageNotes":"n","exampleSentence":"e")"));
    EXPECT_EQ(camel.usageNotes, std::nullopt);
    EXPECT_EQ(camel.exampleSentence, std::nullopt);
}

TEST(LibraryWordResponse, MeaningsAndEquality)
{
    const auto emptyMeanings = fromJsonData<LibraryWordResponse>(withFields(wordJson(), R"("meanings":[])"));
    const auto noMeanings = fromJsonData<LibraryWordResponse>(wordJson());
    EXPECT_EQ(emptyMeanings.meanings, QList<LibraryMeaning> {});
    // Equality keeps "no meanings sent" apart from "an empty list of meanings".
    EXPECT_NE(emptyMeanings, noMeanings);

    const auto full = fromJsonData<LibraryWordResponse>(fullWordJson());
    // Ends the test here when the list is absent, since the next line dereferences the optional.
    ASSERT_TRUE(full.meanings);
    // Index 1 is the second meaning, so this depends on the order of the entries in the fixture.
    EXPECT_EQ(full.meanings->at(1), (LibraryMeaning { QStringLiteral("n."), QStringLiteral("跑步"), 2 }));
    EXPECT_EQ(fromJsonData<LibraryWordResponse>(toJsonData(full)), full);
    EXPECT_NE(replacing(full, &LibraryWordResponse::updatedAt, QStringLiteral("u2")), full);

    // List positions in paths count from zero: in the first row the second meaning lacks its
    // translation, which gives "meanings[1].translation". The first entry of that row shows that a
    // translation alone is enough. An unknown "kind" is dataCorrupted and not typeMismatch,
    // because the value has the right type, a string, but no known meaning.
    expectJsonFailures<LibraryWordResponse>({
        { withFields(wordJson(), R"("meanings":[{"translation":"a"},{"partOfSpeech":"n."}])"),
            RecordsLibraryKind::keyNotFound, R"(Missing required key "translation")", "meanings[1].translation" },
        { withFields(wordJson(), R"("meanings":[{"translation":"a","orderIndex":1.5}])"),
            RecordsLibraryKind::typeMismatch, "Expected Int but found the number 1.5", "meanings[0].orderIndex" },
        { editedJson(wordJson(), "detailReady"), RecordsLibraryKind::keyNotFound,
            R"(Missing required key "detailReady")", "detailReady" },
        { withFields(wordJson(), R"("tags":[{"listKey":"a","kind":"Band"}])"), RecordsLibraryKind::dataCorrupted,
            "Unknown Kind raw value: Band", "tags[0].kind" },
        { withFields(wordJson(), R"("collocations":["a",1])"), RecordsLibraryKind::typeMismatch,
            "Expected String but found a number", "collocations[1]" },
    });
}

// Decoding a list is all or nothing: one bad record throws for the whole envelope, and the good
// records before it are not returned.
TEST(LibraryEnvelopes, OneBadElementFailsTheWholeList)
{
    using Words = ApiEnvelope<QList<LibraryWordResponse>>;
    const QByteArray good(wordJson());
    const QByteArray bad = editedJson(wordJson(), "detailReady");
    // Two good records come first, so the path must point at "data[2]". This also shows that the
    // index is that of the failing element and not just the first one.
    expectJsonFailures<Words>({
        { QByteArray(R"({"success":true,"data":[)" + good + ',' + good + ',' + bad + "]}"),
            RecordsLibraryKind::keyNotFound, R"(Missing required key "detailReady")", "data[2].detailReady" },
    });
    using Groups = ApiEnvelope<QList<LibraryGroupResponse>>;
    // The success flag does not decide whether data is decoded: with false, the empty list is
    // still read and present.
    EXPECT_EQ(fromJsonData<Groups>(R"({"success":false,"data":[]})").data, QList<LibraryGroupResponse> {});
    // Display names are put together from the nested types, and a QList appears as "Array". The
    // full text is compared, so renaming a record type changes the expected string.
    EXPECT_EQ(typeDisplayName<Groups>(), QStringLiteral("ApiEnvelope<Array<LibraryGroupResponse>>"));
    EXPECT_EQ(typeDisplayName<Words>(), QStringLiteral("ApiEnvelope<Array<LibraryWordResponse>>"));
    EXPECT_EQ(typeDisplayName<ApiEnvelope<AddWordResponse>>(), QStringLiteral("ApiEnvelope<AddWordResponse>"));
}

TEST(LibraryAcknowledgements, DecodeOptionalFields)
{
    const auto added = fromJsonData<AddWordResponse>(R"({"added":false,"moved":true,"fromGroupId":"g0"})");
    // The third member has no key in the JSON and must stay empty, while the fields around it are
    // filled.
    EXPECT_EQ(added, (AddWordResponse { false, true, std::nullopt, QStringLiteral("g0") }));
    EXPECT_EQ(fromJsonData<DeleteWordResponse>(R"({"permanentlyDeleted":true})"), (DeleteWordResponse { true, {} }));
    // An empty object is enough, so no field of this response is required.
    EXPECT_EQ(fromJsonData<BatchMoveResponse>("{}"), BatchMoveResponse {});
    EXPECT_EQ(fromJsonData<BatchRemoveResponse>(R"({"removedCount":3,"permanentlyDeleted":1})"),
        (BatchRemoveResponse { 3, 1 }));
    // "permanentlyDeleted" is a number in this response and a Bool in DeleteWordResponse. Neither
    // converts to the other: true is not read as 1 here, and 1 is not read as true in the table
    // below.
    expectJsonFailures<BatchRemoveResponse>({
        { R"({"permanentlyDeleted":true})", RecordsLibraryKind::typeMismatch, "Expected Int but found a boolean",
            "permanentlyDeleted" },
    });
    expectJsonFailures<DeleteWordResponse>({
        { R"({"permanentlyDeleted":1})", RecordsLibraryKind::typeMismatch, "Expected Bool but found a number",
            "permanentlyDeleted" },
    });
}

} // namespace
} // namespace lexo
