/*
 * Pins how word records are read from and written to JSON: the detail bag, extensions, learning
 * units, pronunciations and tags. Good input is decoded, compared and often encoded and decoded
 * again; bad input goes through expectJsonFailures, which checks the error kind, the message and
 * the path to the faulty value. Base documents come from the shared fixtures and are varied with
 * withFields or editedJson, so a case shows just the field it is about. The tests do not depend on
 * each other.
 */
#include "domain/core/Replacing.h"
#include "domain/word/LearningUnit.h"
#include "domain/word/V3DetailBag.h"
#include "domain/word/V3DetailField.h"
#include "domain/word/V3Extension.h"

#include "domain/json/JsonTestSupport.h"
#include "domain/json/RecordFixtures.h"

namespace lexo {
namespace {

using namespace test::fixtures;

using RecordsWordPartsKind = JsonDecodingError::Kind;
using test::editedJson;
using test::expectJsonFailures;
using test::withFields;

TEST(V3DetailBag, EmptyObjectAndSnakeCaseKeys)
{
    const auto empty = fromJsonData<V3DetailBag>("{}");
    EXPECT_EQ(empty, V3DetailBag {});
    EXPECT_EQ(empty.toJson(), QJsonObject());

    // The bag reads snake_case keys, so exampleSentence is ignored rather than refused. A null
    // counts as absent and is left out again on writing.
    const auto camel = fromJsonData<V3DetailBag>(R"({"exampleSentence":"x","learner_traps":null})");
    EXPECT_EQ(camel.exampleSentence, std::nullopt);
    EXPECT_EQ(camel.learnerTraps, std::nullopt);
    EXPECT_FALSE(camel.toJson().contains("learner_traps"));

    const auto bag = fromJsonData<V3DetailBag>(detailBagJson());
    EXPECT_EQ(
        bag.learnerTraps, (QList<LearnerTrap> { { QStringLiteral("ran"), std::nullopt, QStringLiteral("runned") } }));
    // QJsonObject returns its keys sorted, so this list is alphabetical and says nothing about the
    // order in the fixture.
    EXPECT_EQ(bag.toJson().keys(),
        (QStringList { "collocations", "etymology", "example_sentence", "example_sentence_translation",
            "grammar_pattern", "learner_traps", "pronunciation_tips", "similar_phrases", "synonyms", "usage_notes",
            "variations" }));
    EXPECT_EQ(fromJsonData<V3DetailBag>(toJsonData(bag)), bag);
}

TEST(V3DetailBag, ItemFailuresFailTheBag)
{
    // Each row gives the JSON, the error kind, the message and the path, where
    // learner_traps[0].trap means the key trap in the first item. One bad item fails the whole
    // bag, unlike LearnerTrap::list, which drops an object without a trap and keeps one whose
    // correct is unusable.
    expectJsonFailures<V3DetailBag>({
        { R"({"learner_traps":[{"correct":"ran"}]})", RecordsWordPartsKind::keyNotFound,
            R"(Missing required key "trap")", "learner_traps[0].trap" },
        { R"({"learner_traps":[{"trap":"runned"}]})", RecordsWordPartsKind::keyNotFound,
            R"(Missing required key "correct")", "learner_traps[0].correct" },
        { R"({"similar_phrases":[{"phrase":"p"}]})", RecordsWordPartsKind::keyNotFound,
            R"(Missing required key "frequency")", "similar_phrases[0].frequency" },
    });
}

TEST(V3Extension, SourceIsMatchedExactly)
{
    // An empty label is valid here; it is DetailFields::extensionTitle that later replaces it with
    // a title.
    const auto llm = fromJsonData<V3Extension>(R"({"key":"k","label":"","source":"LLM","value":"v"})");
    EXPECT_EQ(llm.source, V3ExtensionSource::llm);
    EXPECT_EQ(fromJsonData<V3Extension>(R"({"key":"k","label":"l","source":"USER","value":"v"})").source,
        V3ExtensionSource::user);
    // Sources are upper case and nothing is folded, so both llm and User are refused, and the
    // message repeats the value as it was sent.
    expectJsonFailures<V3Extension>({
        { R"({"key":"k","label":"l","source":"llm","value":"v"})", RecordsWordPartsKind::dataCorrupted,
            "Unknown V3ExtensionSource raw value: llm", "source" },
        { R"({"key":"k","label":"l","source":"User","value":"v"})", RecordsWordPartsKind::dataCorrupted,
            "Unknown V3ExtensionSource raw value: User", "source" },
        { R"({"key":"k","label":"l","source":"AI","value":"v"})", RecordsWordPartsKind::dataCorrupted,
            "Unknown V3ExtensionSource raw value: AI", "source" },
    });
    // The raw value is the snake_case key from the JSON, not the name of the enumerator.
    EXPECT_EQ(fromRawValue<V3DetailField>(u"example_sentence_translation"), V3DetailField::exampleSentenceTranslation);
    EXPECT_EQ(fromRawValue<V3DetailField>(u"exampleSentenceTranslation"), std::nullopt);
}

TEST(LearningUnit, BareUnitRoundTripsToItsFiveKeys)
{
    const auto unit = fromJsonData<LearningUnit>(unitJson());
    EXPECT_EQ(unit.type, TypeEnum::word);
    // The creation time is kept as plain text, so a value that is no date survives decoding.
    EXPECT_EQ(unit.createdAt, QStringLiteral("yesterday-ish"));
    // Absent optional fields must not be written as null or empty, or more than these five keys
    // would appear.
    EXPECT_EQ(unit.toJson().keys(), (QStringList { "content", "createdAt", "id", "primaryTranslation", "type" }));
    EXPECT_EQ(fromJsonData<LearningUnit>(toJsonData(unit)), unit);
}

TEST(LearningUnit, EnumsAndFieldRules)
{
    // Decoding contentType ignores case, so WORD and Phrase are both accepted.
    EXPECT_EQ(fromJsonData<LearningUnit>(withFields(unitJson(), R"("contentType":"WORD")")).contentType,
        PreviewContentType::word);
    EXPECT_EQ(fromJsonData<LearningUnit>(withFields(unitJson(), R"("contentType":"Phrase")")).contentType,
        PreviewContentType::phrase);
    // The original spelling is not kept: Phrase comes back out as phrase.
    EXPECT_EQ(
        fromJsonData<LearningUnit>(withFields(unitJson(), R"("contentType":"Phrase")")).toJson().value("contentType"),
        QJsonValue("phrase"));
    EXPECT_EQ(fromJsonData<LearningUnit>(withFields(unitJson(), R"("frequency":"LONGMAN_W3")")).frequency,
        LongmanFrequency::longmanW3);
    EXPECT_EQ(fromRawValue<PreviewContentType>(u"WORD"), std::nullopt); // construction stays exact

    // One document with many optional parts filled in, so that the round trip below covers nested
    // objects, arrays and numbers together.
    const auto full = fromJsonData<LearningUnit>(withFields(unitJson(),
        R"("meanings":[{"translation":"跑","orderIndex":2}],"tags":[{"listKey":"cet4"}],"detailReady":true,)"
        R"("customAttributes":[{"key":"k","label":"l","source":"USER","value":"v"}],"extraInfo":{"usageNotes":["a","b"]},)"
        R"("sentenceTokens":[{"word":"w","ipaUS":"a","ipaGB":"b","stressed":false,"linkUS":true,"linkGB":false}],)"
        R"("pronunciation":{},"exampleSentences":["x"],"updatedAt":"u")"));
    // ASSERT ends the test here if meanings is missing, before the next line dereferences it.
    ASSERT_TRUE(full.meanings);
    EXPECT_EQ(full.meanings->first().orderIndex, 2.0);
    // A tag needs no more than its listKey; the four fields before it stay nullopt.
    EXPECT_EQ(full.tags,
        (QList<LexiconTag> { { std::nullopt, std::nullopt, std::nullopt, std::nullopt, QStringLiteral("cet4") } }));
    // An empty object decodes to a pronunciation with an empty map, which differs from having no
    // pronunciation.
    EXPECT_EQ(full.pronunciation, Pronunciation::stringMap({}));
    EXPECT_EQ(full.extraInfo->usageNotes, (QStringList { "a", "b" }));
    EXPECT_EQ(fromJsonData<LearningUnit>(toJsonData(full)), full);

    // The contentType case Idiom shows the folding at work, as the message names idiom in lower
    // case. The enums type and frequency are not folded and report the value unchanged. Paths
    // reach into nested values, as in sentenceTokens[0].linkGB.
    expectJsonFailures<LearningUnit>({
        { editedJson(unitJson(), "type"), RecordsWordPartsKind::keyNotFound, R"(Missing required key "type")", "type" },
        { withFields(unitJson(), R"("type":"WORD")"), RecordsWordPartsKind::dataCorrupted,
            "Unknown TypeEnum raw value: WORD", "type" },
        { withFields(unitJson(), R"("contentType":"Idiom")"), RecordsWordPartsKind::dataCorrupted,
            "Unknown PreviewContentType raw value: idiom", "contentType" },
        { withFields(unitJson(), R"("contentType":1)"), RecordsWordPartsKind::typeMismatch,
            "Expected String but found a number", "contentType" },
        { withFields(unitJson(), R"("frequency":"LONGMAN_S4")"), RecordsWordPartsKind::dataCorrupted,
            "Unknown LongmanFrequency raw value: LONGMAN_S4", "frequency" },
        { withFields(unitJson(), R"("frequency":"longman_s1")"), RecordsWordPartsKind::dataCorrupted,
            "Unknown LongmanFrequency raw value: longman_s1", "frequency" },
        { withFields(unitJson(), R"("pronunciation":[])"), RecordsWordPartsKind::typeMismatch,
            "Wrong type for Pronunciation", "pronunciation" },
        { withFields(
              unitJson(), R"("sentenceTokens":[{"word":"w","ipaUS":"a","ipaGB":"b","stressed":false,"linkUS":true}])"),
            RecordsWordPartsKind::keyNotFound, R"(Missing required key "linkGB")", "sentenceTokens[0].linkGB" },
        { withFields(unitJson(), R"("tags":[{"listKey":"a","kind":"Band"}])"), RecordsWordPartsKind::dataCorrupted,
            "Unknown Kind raw value: Band", "tags[0].kind" },
        { withFields(unitJson(), R"("customAttributes":[{"key":"k","label":"l","source":"AI","value":"v"}])"),
            RecordsWordPartsKind::dataCorrupted, "Unknown V3ExtensionSource raw value: AI",
            "customAttributes[0].source" },
        { withFields(unitJson(), R"("extraInfo":{"usageNotes":"a"})"), RecordsWordPartsKind::typeMismatch,
            "Expected an array but found a string", "extraInfo.usageNotes" },
    });
}

TEST(Pronunciation, DecodesEitherFormOrFailsWithItsMessage)
{
    const QMap<QString, QString> accents { { QStringLiteral("en-US"), QStringLiteral("a") },
        { QStringLiteral("en-GB"), QStringLiteral("b") } };
    // A JSON string gives the single-text form and an object of strings the per-accent form.
    EXPECT_EQ(fromJsonData<Pronunciation>(R"("/rʌn/")"), Pronunciation::string(QStringLiteral("/rʌn/")));
    EXPECT_EQ(fromJsonData<Pronunciation>(R"({"en-US":"a","en-GB":"b"})"), Pronunciation::stringMap(accents));
    // The two forms stay different even when both are empty.
    EXPECT_NE(Pronunciation::string(QString()), Pronunciation::stringMap({}));
    EXPECT_EQ(json::encode(Pronunciation::stringMap(accents)), (QJsonObject { { "en-US", "a" }, { "en-GB", "b" } }));
    EXPECT_EQ(json::encode(Pronunciation::string(QStringLiteral("x"))), QJsonValue("x"));
    // Neither form fits these values, so they share one message in place of an error for each form
    // tried. A null inside the map fails the whole value, and the empty path means the fault is at
    // the root.
    expectJsonFailures<Pronunciation>({
        { "3", RecordsWordPartsKind::typeMismatch, "Wrong type for Pronunciation", "" },
        { "[\"a\"]", RecordsWordPartsKind::typeMismatch, "Wrong type for Pronunciation", "" },
        { R"({"en-US":null})", RecordsWordPartsKind::typeMismatch, "Wrong type for Pronunciation", "" },
        { "true", RecordsWordPartsKind::typeMismatch, "Wrong type for Pronunciation", "" },
    });
}

TEST(Pronunciation, FromMapOrTextPrefersANonEmptyMap)
{
    const QMap<QString, QString> map { { QStringLiteral("en-US"), QStringLiteral("a") } };
    // The text is ignored while the map has an entry.
    EXPECT_EQ(Pronunciation::fromMapOrText(map, QStringLiteral("t")), Pronunciation::stringMap(map));
    // An empty map gives way to the text, and a single space counts as text.
    EXPECT_EQ(Pronunciation::fromMapOrText(QMap<QString, QString> {}, QStringLiteral(" ")),
        Pronunciation::string(QStringLiteral(" ")));
    // With no map and an empty text there is nothing to hold, so the result is nullopt and not an
    // empty pronunciation.
    EXPECT_EQ(Pronunciation::fromMapOrText(std::nullopt, QString()), std::nullopt);
    EXPECT_EQ(Pronunciation::fromMapOrText(std::nullopt, std::nullopt), std::nullopt);
}

TEST(WordParts, ReplacingKeepsOtherFields)
{
    const auto tag = fromJsonData<LexiconTag>(R"({"listKey":"a","kind":"band","defaultRank":1})");
    // Takes pairs of member pointer and new value and returns a changed copy; passing nullopt
    // clears a field, which is different from leaving it out of the call.
    const auto changed = replacing(tag, &LexiconTag::kind, std::nullopt, &LexiconTag::listKey, QStringLiteral("b"));
    EXPECT_EQ(changed.kind, std::nullopt);
    EXPECT_EQ(changed.listKey, QStringLiteral("b"));
    EXPECT_EQ(changed.defaultRank, 1.0);
}

} // namespace
} // namespace lexo
