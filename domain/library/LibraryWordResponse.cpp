/*
 * Converts a saved entry, with its nested meanings, tags and tokens, from JSON to a struct and
 * back. Just the identity, content, readiness flag and timestamps are required, so an entry whose
 * details are still lacking can be read. Nested types are read and written through the same reader
 * and writer calls as plain strings.
 */
#include "domain/library/LibraryWordResponse.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

LibraryWordResponse LibraryWordResponse::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // The twenty values match the members by position, not by key. Many neighbours share a type,
    // such as synonyms and collocations, so an entry out of place can compile and land in the
    // wrong member.
    return {
        r.required<QString>("id"),
        r.required<QString>("content"),
        r.required<QString>("contentType"),
        r.optional<QList<LibraryMeaning>>("meanings"),
        r.optional<QString>("primaryTranslation"),
        r.optional<Pronunciation>("pronunciation"),
        r.optional<QString>("frequency"),
        r.optional<QList<LexiconTag>>("tags"),
        r.optional<QList<StressToken>>("stressTokens"),
        r.optional<QList<SentenceToken>>("sentenceTokens"),
        r.required<bool>("detailReady"),
        r.optional<QString>("userId"),
        r.required<QString>("createdAt"),
        r.required<QString>("updatedAt"),
        r.optional<QString>("example_sentence"),
        r.optional<QString>("example_sentence_translation"),
        r.optional<QStringList>("collocations"),
        r.optional<QStringList>("synonyms"),
        r.optional<QString>("etymology"),
        r.optional<QString>("usage_notes"),
    };
}

void LibraryWordResponse::writeJson(JsonWriter &w) const
{
    w.write("id", id);
    w.write("content", content);
    w.write("contentType", contentType);
    // The list is optional as a whole: unset and present but empty are two different states of the
    // struct.
    w.write("meanings", meanings);
    w.write("primaryTranslation", primaryTranslation);
    w.write("pronunciation", pronunciation);
    w.write("frequency", frequency);
    w.write("tags", tags);
    w.write("stressTokens", stressTokens);
    w.write("sentenceTokens", sentenceTokens);
    w.write("detailReady", detailReady);
    w.write("userId", userId);
    w.write("createdAt", createdAt);
    w.write("updatedAt", updatedAt);
    // Key and member are spelled differently here and for usageNotes below; the key must match the
    // one fromJson reads, or the value is lost on a round trip.
    w.write("example_sentence", exampleSentence);
    w.write("example_sentence_translation", exampleSentenceTranslation);
    w.write("collocations", collocations);
    w.write("synonyms", synonyms);
    w.write("etymology", etymology);
    w.write("usage_notes", usageNotes);
}

QJsonObject LibraryWordResponse::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
