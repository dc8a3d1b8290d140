/*
 * Converts the word-detail bag between JSON and the struct. Every key is read as optional, so a
 * bag may hold any part of the fields. Keys are spelled out in both directions and must stay in
 * step, since a key changed on one side alone would no longer survive a round trip.
 */
#include "domain/word/V3DetailBag.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

V3DetailBag V3DetailBag::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // The order follows the member declarations, not the keys; several neighbours are optional
    // strings, so a misplaced line could compile and fill the wrong field.
    return {
        r.optional<QStringList>("collocations"),
        r.optional<QString>("etymology"),
        r.optional<QString>("example_sentence"),
        r.optional<QString>("example_sentence_translation"),
        r.optional<QString>("grammar_pattern"),
        r.optional<QList<LearnerTrap>>("learner_traps"),
        r.optional<QString>("pronunciation_tips"),
        r.optional<QList<SimilarPhrase>>("similar_phrases"),
        r.optional<QStringList>("synonyms"),
        r.optional<QString>("usage_notes"),
        r.optional<QString>("variations"),
    };
}

void V3DetailBag::writeJson(JsonWriter &w) const
{
    w.write("collocations", collocations);
    w.write("etymology", etymology);
    w.write("example_sentence", exampleSentence);
    w.write("example_sentence_translation", exampleSentenceTranslation);
    w.write("grammar_pattern", grammarPattern);
    w.write("learner_traps", learnerTraps);
    w.write("pronunciation_tips", pronunciationTips);
    w.write("similar_phrases", similarPhrases);
    w.write("synonyms", synonyms);
    w.write("usage_notes", usageNotes);
    w.write("variations", variations);
}

QJsonObject V3DetailBag::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
