/*
 * Checks how the capture records travel between JSON and C++ values, with shared fixtures
 * supplying valid JSON that each test then alters by adding, replacing or removing fields. The
 * records differ in strictness: TranslatePartial drops what it can't read, while TranslateResult,
 * CaptureTurnWire and CaptureTurnUpsertPayload throw a JsonDecodingError that carries a kind, a
 * message and a path. Successful decodes are mostly written out and decoded again to show that
 * nothing is lost on the way. The failure tables compare message text exactly, so rewording an
 * error in the decoder breaks these tests.
 */
#include "domain/capture/CaptureTurnUpsertPayload.h"
#include "domain/capture/CaptureTurnWire.h"
#include "domain/capture/TranslatePartial.h"
#include "domain/capture/TranslateResult.h"

#include "domain/json/JsonTestSupport.h"
#include "domain/json/RecordFixtures.h"

namespace lexo {
namespace {

using namespace test::fixtures;

using Kind = JsonDecodingError::Kind;
using test::editedJson;
using test::expectJsonFailures;
using test::withFields;

// A bad field becomes nullopt and leaves its neighbours untouched, so one unreadable value never
// costs the caller the rest of the partial.
TEST(TranslatePartial, EachFieldFailsAlone)
{
    // Good and bad fields are mixed on purpose. The number for "translation" and the unlisted
    // frequency are dropped, while "word", "contentType" and "pronunciation" survive around them.
    const auto partial = fromJsonData<TranslatePartial>(
        R"({"translation":3,"word":"run","contentType":"PHRASE","frequency":"LONGMAN_S9",)"
        R"("meanings":[{"partOfSpeech":"v.","translation":"跑"},{"partOfSpeech":"n."}],"pronunciationMap":{"en-US":1},)"
        R"("pronunciation":"/r/","unknown":[]})");
    EXPECT_EQ(partial.word, QStringLiteral("run"));
    EXPECT_EQ(partial.translation, std::nullopt);
    EXPECT_EQ(partial.contentType, PreviewContentType::phrase);
    EXPECT_EQ(partial.frequency, std::nullopt);
    // Lists and maps are dropped whole, not entry by entry: the first meaning is valid, but the
    // second lacks "translation", so no meanings remain.
    EXPECT_EQ(partial.meanings, std::nullopt);
    EXPECT_EQ(partial.pronunciationMap, std::nullopt);
    EXPECT_EQ(partial.pronunciation, QStringLiteral("/r/"));
    // The same "idiom" makes TranslateResult throw in the table further down; here it just reads
    // as absent.
    EXPECT_EQ(fromJsonData<TranslatePartial>(R"({"contentType":"idiom","word":"w"})").contentType, std::nullopt);
}

TEST(TranslatePartial, AnyValueDecodesAndEmptyWritesEmpty)
{
    // Even a top-level value that isn't an object decodes, to the same partial as "{}", where the
    // strict records report a typeMismatch for it.
    for (const char *json : { R"("text")", "[1,2]", "3", "null", "{}" }) {
        SCOPED_TRACE(json);
        EXPECT_EQ(fromJsonData<TranslatePartial>(json), TranslatePartial {});
    }
    // Absent fields are left out of the output instead of being written as null.
    EXPECT_EQ(TranslatePartial {}.toJson(), QJsonObject());
    TranslatePartial onlyWord;
    onlyWord.word = QStringLiteral("run");
    EXPECT_EQ(onlyWord.toJson(), (QJsonObject { { "word", "run" } }));
}

TEST(TranslateResult, DecodesStrictlyAndRoundTrips)
{
    const auto bare = fromJsonData<TranslateResult>(resultJson());
    // "pronunciation" must be present but may be empty. The first two rows of the failure table
    // below cover the missing and the null key.
    EXPECT_EQ(bare.pronunciation, QString());
    EXPECT_EQ(bare.source, TranslateResultSource::ai);
    EXPECT_EQ(fromJsonData<TranslateResult>(toJsonData(bare)), bare);

    // Fills in the optional fields so that the round trip at the end covers them too.
    const auto full = fromJsonData<TranslateResult>(withFields(resultJson(),
        R"("contentType":"WORD","responseTime":1200,"tags":[],"meanings":[{"partOfSpeech":"v.","translation":"跑"}],)"
        R"("pronunciationMap":{"en-US":"a"},"alreadyInLibraryGroupName":"默认","lemma":"run","detectedLanguage":"en",)"
        R"("frequency":"LONGMAN_S1","primaryTranslation":"跑","scenario":"s","stressTokens":[{"word":"run","stressed":true}])"));
    EXPECT_EQ(full.contentType, PreviewContentType::word);
    EXPECT_EQ(full.responseTime, 1200.0);
    // An empty list and an absent one are different states: "tags":[] is kept and written back as
    // [], while the bare result writes no "tags" key.
    EXPECT_EQ(full.tags, QList<LexiconTag> {});
    EXPECT_EQ(full.toJson().value("tags"), QJsonArray());
    EXPECT_FALSE(bare.toJson().contains("tags"));
    EXPECT_EQ(fromJsonData<TranslateResult>(toJsonData(full)), full);

    // Missing and null are separate kinds for a required key. Enum raw values are case-sensitive,
    // so "AI" is refused. The path names the exact place, with list positions counted from zero,
    // as in meanings[0].partOfSpeech.
    expectJsonFailures<TranslateResult>({
        { editedJson(resultJson(), "pronunciation"), Kind::keyNotFound, R"(Missing required key "pronunciation")",
            "pronunciation" },
        { withFields(resultJson(), R"("pronunciation":null)"), Kind::valueNotFound,
            R"(Null for required key "pronunciation")", "pronunciation" },
        { withFields(resultJson(), R"("source":"AI")"), Kind::dataCorrupted,
            "Unknown TranslateResultSource raw value: AI", "source" },
        { withFields(resultJson(), R"("meanings":[{"translation":"跑"}])"), Kind::keyNotFound,
            R"(Missing required key "partOfSpeech")", "meanings[0].partOfSpeech" },
        { withFields(resultJson(), R"("contentType":"idiom")"), Kind::dataCorrupted,
            "Unknown PreviewContentType raw value: idiom", "contentType" },
        { "[]", Kind::typeMismatch, "Expected an object but found an array", "" },
    });
}

TEST(CaptureTurnWire, RequiredFieldsAndFreeTextFields)
{
    // Neither value belongs to the enums of CaptureTurnUpsertPayload, which refuses both below.
    // The wire record keeps these two fields as plain strings, so turns from other clients still
    // decode.
    const auto turn
        = fromJsonData<CaptureTurnWire>(withFields(wireJson(), R"("entryPoint":"widget","platform":"android")"));
    EXPECT_EQ(turn.entryPoint, QStringLiteral("widget"));
    EXPECT_EQ(turn.platform, QStringLiteral("android"));
    // The number is held as a double. 1714550400123 is well under 2^53, so it is exact and comes
    // back as the same integer on the next line.
    EXPECT_EQ(turn.clientCreatedAt, 1714550400123.0);
    EXPECT_EQ(turn.toJson().value("clientCreatedAt").toInteger(), 1714550400123);
    EXPECT_EQ(fromJsonData<CaptureTurnWire>(toJsonData(turn)), turn);

    // Removing one key at a time proves that each is required by itself. "source" is still a
    // checked enum here, unlike the two free-text fields, and the number 1 isn't accepted as a
    // Bool.
    expectJsonFailures<CaptureTurnWire>({
        { editedJson(wireJson(), "serverCreatedAt"), Kind::keyNotFound, R"(Missing required key "serverCreatedAt")",
            "serverCreatedAt" },
        { editedJson(wireJson(), "updatedAt"), Kind::keyNotFound, R"(Missing required key "updatedAt")", "updatedAt" },
        { editedJson(wireJson(), "synced"), Kind::keyNotFound, R"(Missing required key "synced")", "synced" },
        { editedJson(wireJson(), "id"), Kind::keyNotFound, R"(Missing required key "id")", "id" },
        { withFields(wireJson(), R"("source":"audio")"), Kind::dataCorrupted,
            "Unknown CaptureTurnWireSource raw value: audio", "source" },
        { withFields(wireJson(), R"("synced":1)"), Kind::typeMismatch, "Expected Bool but found a number", "synced" },
    });
}

TEST(CaptureTurnWire, CachedDetailKeepsOnlyThatItWasThere)
{
    // The content of "cachedDetail" is discarded whatever its JSON kind. Every non-null value,
    // even false or [], becomes the same marker and is written back as {}, so the original detail
    // can't be recovered from a decoded turn.
    for (const char *detail : { R"({"example_sentence":"x","nested":{"a":[1]}})", R"("text")", "7", "[]", "false" }) {
        SCOPED_TRACE(detail);
        // constData() points into a temporary QByteArray that lives until the end of this full
        // expression, so withFields must be called within it.
        const auto turn = fromJsonData<CaptureTurnWire>(
            withFields(wireJson(), QByteArray(QByteArray(R"("cachedDetail":)") + detail).constData()));
        EXPECT_EQ(turn.cachedDetail, RecordStringUnknown {});
        EXPECT_EQ(turn.toJson().value("cachedDetail"), QJsonObject());
    }
    // Null counts as absent, so the key disappears on writing and isn't turned into {}.
    const auto nullDetail = fromJsonData<CaptureTurnWire>(withFields(wireJson(), R"("cachedDetail":null)"));
    EXPECT_EQ(nullDetail.cachedDetail, std::nullopt);
    EXPECT_FALSE(nullDetail.toJson().contains("cachedDetail"));
}

TEST(CaptureTurnUpsertPayload, WritesExactlyTheRequiredKeysAndChecksItsEnums)
{
    const auto payload = fromJsonData<CaptureTurnUpsertPayload>(payloadJson());
    EXPECT_EQ(payload.entryPoint, CaptureEntryPoint::main);
    EXPECT_EQ(payload.platform, CapturePlatform::mac);
    // QJsonObject returns its keys sorted, so this list must stay alphabetical. Comparing the
    // whole list also catches an extra optional key being written.
    EXPECT_EQ(payload.toJson().keys(),
        (QStringList {
            "clientCreatedAt", "clientId", "entryPoint", "platform", "source", "synced", "translation", "word" }));
    EXPECT_EQ(payload.toJson().value("synced"), QJsonValue(true));
    EXPECT_EQ(fromJsonData<CaptureTurnUpsertPayload>(toJsonData(payload)), payload);
    EXPECT_EQ(fromRawValue<CaptureEntryPoint>(u"selection"), CaptureEntryPoint::selection);
    // Raw values match by exact case; an unmatched one gives nullopt here, and the decoder turns
    // that into dataCorrupted in the table below.
    EXPECT_EQ(fromRawValue<CaptureEntryPoint>(u"Selection"), std::nullopt);

    expectJsonFailures<CaptureTurnUpsertPayload>({
        { withFields(payloadJson(), R"("entryPoint":"widget")"), Kind::dataCorrupted,
            "Unknown CaptureEntryPoint raw value: widget", "entryPoint" },
        { withFields(payloadJson(), R"("entryPoint":"Main")"), Kind::dataCorrupted,
            "Unknown CaptureEntryPoint raw value: Main", "entryPoint" },
        { withFields(payloadJson(), R"("platform":"android")"), Kind::dataCorrupted,
            "Unknown CapturePlatform raw value: android", "platform" },
    });
}

} // namespace
} // namespace lexo
