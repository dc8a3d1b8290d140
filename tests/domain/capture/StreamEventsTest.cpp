/*
 * Checks the decoding of streamed translation and preview events, the field names they carry, and
 * the detail bag that holds similar fields. An event's "type" selects the case, and then just the
 * keys of that case are read and checked; a problem in one of them throws for the whole event.
 * PreviewFieldName is the lenient part: a name it doesn't know is kept as text instead of failing.
 * CachedDetailBag uses camelCase keys where the stream uses snake_case, so the two sets of names
 * can't be swapped.
 */
#include "domain/capture/PreviewStreamEvent.h"
#include "domain/capture/QuickTranslateStreamEvent.h"
#include "domain/word/CachedDetailBag.h"

#include "domain/json/JsonTestSupport.h"
#include "domain/json/RecordFixtures.h"

namespace lexo {
namespace {

using namespace test::fixtures;

using StreamEventsKind = JsonDecodingError::Kind;
using test::expectJsonFailures;

TEST(QuickTranslateStreamEvent, DecodesEachCase)
{
    // "result":7 and "message":1 have the wrong types for their own cases, yet do no harm, because
    // a partial event reads just its "partial" object.
    const auto partial = fromJsonData<QuickTranslateStreamEvent>(
        R"({"type":"partial","partial":{"word":"run","translation":"跑"},"result":7,"message":1})");
    TranslatePartial expectedPartial;
    expectedPartial.word = QStringLiteral("run");
    expectedPartial.translation = QStringLiteral("跑");
    EXPECT_EQ(partial, QuickTranslateStreamEvent::partial(expectedPartial));
    EXPECT_FALSE(partial.isFinal());

    // Splices the fixture in as the nested result and closes the outer object by hand. The string
    // under "partial" would be a typeMismatch in a partial event but is ignored in a done one.
    const auto done = fromJsonData<QuickTranslateStreamEvent>(
        QByteArray(R"({"type":"done","partial":"ignored","result":)") + resultJson() + '}');
    EXPECT_EQ(done.kind(), QuickTranslateStreamEvent::Kind::done);
    EXPECT_EQ(done.result(), fromJsonData<TranslateResult>(resultJson()));
    EXPECT_TRUE(done.isFinal());

    EXPECT_EQ(fromJsonData<QuickTranslateStreamEvent>(R"({"type":"error","message":"忙","code":"BUSY"})"),
        QuickTranslateStreamEvent::error(QStringLiteral("忙"), QStringLiteral("BUSY")));
    // A missing code and a null code both equal an error built without one.
    for (const char *json : { R"({"type":"error","message":"m"})", R"({"type":"error","message":"m","code":null})" }) {
        SCOPED_TRACE(json);
        EXPECT_EQ(fromJsonData<QuickTranslateStreamEvent>(json), QuickTranslateStreamEvent::error(QStringLiteral("m")));
    }
}

// The event is strict about its envelope even though TranslatePartial is lenient inside it:
// "partial" must exist and be an object, but that object may be empty or hold bad fields.
TEST(QuickTranslateStreamEvent, FailsWholeLine)
{
    // Type names are case-sensitive, so "Partial" is as unknown as "delta". A failure inside the
    // nested result gets the outer key as a prefix, giving "result.content". "code" is optional,
    // but when present and not null it must be a string.
    expectJsonFailures<QuickTranslateStreamEvent>({
        { R"({"type":"Partial","partial":{}})", StreamEventsKind::dataCorrupted,
            "Unknown quick-translate event type: Partial", "type" },
        { R"({"type":"delta"})", StreamEventsKind::dataCorrupted, "Unknown quick-translate event type: delta", "type" },
        { R"({"partial":{}})", StreamEventsKind::keyNotFound, R"(Missing required key "type")", "type" },
        { R"({"type":1})", StreamEventsKind::typeMismatch, "Expected String but found a number", "type" },
        { R"({"type":"partial"})", StreamEventsKind::keyNotFound, R"(Missing required key "partial")", "partial" },
        { R"({"type":"partial","partial":"text"})", StreamEventsKind::typeMismatch,
            "Expected an object but found a string", "partial" },
        { R"({"type":"done"})", StreamEventsKind::keyNotFound, R"(Missing required key "result")", "result" },
        { R"({"type":"done","result":{"word":"run"}})", StreamEventsKind::keyNotFound,
            R"(Missing required key "content")", "result.content" },
        { R"({"type":"error","code":"X"})", StreamEventsKind::keyNotFound, R"(Missing required key "message")",
            "message" },
        { R"({"type":"error","message":"m","code":5})", StreamEventsKind::typeMismatch,
            "Expected String but found a number", "code" },
        { R"(["type","partial"])", StreamEventsKind::typeMismatch, "Expected an object but found an array", "" },
    });
}

TEST(PreviewStreamEvent, DecodesEachCase)
{
    // The stray "field":3 would fail in a field event; a done event doesn't look at it.
    EXPECT_EQ(fromJsonData<PreviewStreamEvent>(R"({"type":"done","field":3})"), PreviewStreamEvent::done());
    EXPECT_EQ(fromJsonData<PreviewStreamEvent>(R"({"type":"error","message":"m"})"),
        PreviewStreamEvent::error(QStringLiteral("m")));
    EXPECT_EQ(
        fromJsonData<PreviewStreamEvent>(R"({"type":"error","message":"m","code":"C"})").code(), QStringLiteral("C"));
    const auto event = fromJsonData<PreviewStreamEvent>(R"({"type":"field","field":"etymology","value":"From Latin"})");
    EXPECT_EQ(event, PreviewStreamEvent::field(PreviewFieldName::Kind::etymology, QStringLiteral("From Latin")));
    // stringValue and arrayValue return nullopt when the value is of another kind, so callers can
    // probe for the shape they need without a prior type check.
    EXPECT_EQ(stringValue(event.value()), QStringLiteral("From Latin"));
    EXPECT_EQ(arrayValue(event.value()), std::nullopt);
}

// The value of a field keeps the JSON kind it was sent with.
TEST(PreviewStreamEvent, FieldValuesKeepTheirKind)
{
    // Pairs the raw JSON text of a value with both the expected type and the expected content.
    struct Case {
        const char *value;
        QJsonValue::Type type;
        JSONValue expected;
    };
    // The pair 1 and "1" shows that nothing is coerced. Null is a real value here, and nulls
    // nested in arrays and objects survive as well.
    const Case cases[] = {
        { "true", QJsonValue::Bool, JSONValue(true) },
        { "1", QJsonValue::Double, JSONValue(1.0) },
        { R"("1")", QJsonValue::String, JSONValue(QStringLiteral("1")) },
        { "null", QJsonValue::Null, JSONValue(QJsonValue::Null) },
        { R"(["a",{"b":[null]}])", QJsonValue::Array,
            JSONValue(QJsonArray { QStringLiteral("a"), QJsonObject { { "b", QJsonArray { QJsonValue::Null } } } }) },
        { R"({"trap":"x","note":null})", QJsonValue::Object,
            JSONValue(QJsonObject { { "trap", "x" }, { "note", QJsonValue::Null } }) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        // Every row uses "synonyms", even for a bool or an object: the field name places no limit
        // on the kind of its value.
        const auto event = fromJsonData<PreviewStreamEvent>(
            QByteArray(R"({"type":"field","field":"synonyms","value":)") + c.value + '}');
        EXPECT_EQ(event.value().type(), c.type);
        EXPECT_EQ(event.value(), c.expected);
    }
    // An unknown field name such as "x" doesn't stop the value from being decoded.
    EXPECT_EQ(arrayValue(fromJsonData<PreviewStreamEvent>(R"({"type":"field","field":"x","value":[1,"a"]})").value()),
        (QJsonArray { 1.0, QStringLiteral("a") }));
}

TEST(PreviewStreamEvent, FailsWholeLine)
{
    // A missing "value" is an error, whereas an explicit null was accepted above, so the decoder
    // must test for the key and not for null. Unlike ChatStreamEvent, an unrecognised "type"
    // throws here.
    expectJsonFailures<PreviewStreamEvent>({
        { R"({"type":"partial"})", StreamEventsKind::dataCorrupted, "Unknown preview stream event type: partial",
            "type" },
        { R"({"type":"Done"})", StreamEventsKind::dataCorrupted, "Unknown preview stream event type: Done", "type" },
        { R"({"field":"etymology","value":1})", StreamEventsKind::keyNotFound, R"(Missing required key "type")",
            "type" },
        { R"({"type":"field","field":"etymology"})", StreamEventsKind::keyNotFound, R"(Missing required key "value")",
            "value" },
        { R"({"type":"field","value":"v"})", StreamEventsKind::keyNotFound, R"(Missing required key "field")",
            "field" },
        { R"({"type":"field","field":7,"value":"v"})", StreamEventsKind::typeMismatch,
            "Expected String but found a number", "field" },
        { R"({"type":"error"})", StreamEventsKind::keyNotFound, R"(Missing required key "message")", "message" },
    });
}

TEST(PreviewFieldName, WireNamesRoundTripAndUnknownKeepsItsText)
{
    // The wire names are snake_case. A new known kind needs a row here, or its spelling goes
    // unchecked.
    const QList<QPair<PreviewFieldName::Kind, QString>> known = {
        { PreviewFieldName::Kind::exampleSentence, "example_sentence" },
        { PreviewFieldName::Kind::exampleSentenceTranslation, "example_sentence_translation" },
        { PreviewFieldName::Kind::collocations, "collocations" },
        { PreviewFieldName::Kind::synonyms, "synonyms" },
        { PreviewFieldName::Kind::etymology, "etymology" },
        { PreviewFieldName::Kind::usageNotes, "usage_notes" },
        { PreviewFieldName::Kind::learnerTraps, "learner_traps" },
        { PreviewFieldName::Kind::grammarPattern, "grammar_pattern" },
        { PreviewFieldName::Kind::similarPhrases, "similar_phrases" },
        { PreviewFieldName::Kind::pronunciationTips, "pronunciation_tips" },
        { PreviewFieldName::Kind::variations, "variations" },
    };
    // Tests both directions, since parsing a name and writing it could otherwise disagree:
    // "usage_notes" must give usageNotes, and usageNotes must give "usage_notes" back.
    for (const auto &[kind, wire] : known) {
        SCOPED_TRACE(wire.toStdString());
        EXPECT_EQ(PreviewFieldName(wire), PreviewFieldName(kind));
        EXPECT_EQ(PreviewFieldName(kind).rawValue(), wire);
    }

    // The camelCase spelling, valid as a CachedDetailBag key, isn't a wire name. It becomes
    // unknown, with its text kept for rawValue().
    const PreviewFieldName camel(QStringLiteral("exampleSentence"));
    EXPECT_EQ(camel.kind(), PreviewFieldName::Kind::unknown);
    EXPECT_EQ(camel.rawValue(), QStringLiteral("exampleSentence"));
    EXPECT_EQ(camel, PreviewFieldName::unknown(QStringLiteral("exampleSentence")));
    // Two unknown names are equal just when their texts are equal; sharing the unknown kind isn't
    // enough.
    EXPECT_NE(camel, PreviewFieldName::unknown(QStringLiteral("other")));
    EXPECT_EQ(PreviewFieldName(QStringLiteral("Etymology")).kind(), PreviewFieldName::Kind::unknown);
    // A known case never equals an unknown one, even carrying its wire name.
    EXPECT_NE(
        PreviewFieldName::unknown(QStringLiteral("etymology")), PreviewFieldName(PreviewFieldName::Kind::etymology));
}

TEST(CachedDetailBag, ReadsCamelCaseKeysAndWritesOnlyPresentFields)
{
    // "example_sentence":5 is the snake_case spelling and is ignored; it neither overrides
    // "exampleSentence" nor fails for being a number.
    const auto bag = fromJsonData<CachedDetailBag>(
        R"({"exampleSentence":"I run.","etymology":null,"collocations":["run fast"],"synonyms":7,)"
        R"("learnerTraps":[{"trap":"a","correct":"b"}],"similarPhrases":null,"example_sentence":5})");
    EXPECT_EQ(bag.exampleSentence, QStringLiteral("I run."));
    EXPECT_EQ(bag.etymology, std::nullopt);
    EXPECT_EQ(bag.collocations, JSONValue(QJsonArray { QStringLiteral("run fast") }));
    // "synonyms" takes any JSON kind, so the number 7 is kept as it is. The text fields are
    // stricter, as the failures below show.
    EXPECT_EQ(bag.synonyms, JSONValue(7));
    // For this free-form field too, null means absent, unlike the value of a preview event, where
    // null is kept.
    EXPECT_EQ(bag.similarPhrases, std::nullopt);
    EXPECT_EQ(bag.usageNotes, std::nullopt);
    EXPECT_EQ(fromJsonData<CachedDetailBag>(toJsonData(bag)), bag);
    // Of the seven keys read, four are written: the two nulls and the ignored spelling are gone.
    // The order is alphabetical because QJsonObject sorts its keys.
    EXPECT_EQ(bag.toJson().keys(), (QStringList { "collocations", "exampleSentence", "learnerTraps", "synonyms" }));

    // Unlike TranslatePartial, the bag doesn't drop a text field of the wrong type; it fails as a
    // whole.
    expectJsonFailures<CachedDetailBag>({
        { R"({"usageNotes":["a"]})", StreamEventsKind::typeMismatch, "Expected String but found an array",
            "usageNotes" },
        { R"({"variations":1})", StreamEventsKind::typeMismatch, "Expected String but found a number", "variations" },
    });
}

} // namespace
} // namespace lexo
