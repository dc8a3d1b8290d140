/*
 * Converts a stored word detail between JSON and the struct, using the same eleven keys in both
 * directions. A field that is absent stays absent through a round trip.
 */
#include "domain/word/CachedDetailBag.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

CachedDetailBag CachedDetailBag::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // The values fill the struct by position, so their order must follow the member order in the
    // header. Swapping exampleSentence and its translation would still compile, since both have
    // the same type.
    return {
        r.optional<QString>("exampleSentence"),
        r.optional<QString>("exampleSentenceTranslation"),
        r.optional<JSONValue>("collocations"),
        r.optional<JSONValue>("synonyms"),
        r.optional<QString>("etymology"),
        r.optional<QString>("usageNotes"),
        r.optional<JSONValue>("learnerTraps"),
        r.optional<QString>("grammarPattern"),
        r.optional<JSONValue>("similarPhrases"),
        r.optional<QString>("pronunciationTips"),
        r.optional<QString>("variations"),
    };
}

void CachedDetailBag::writeJson(JsonWriter &w) const
{
    // Each key must be spelled as in fromJson: a mismatch raises no error, because the field would
    // simply read back as none.
    w.write("exampleSentence", exampleSentence);
    w.write("exampleSentenceTranslation", exampleSentenceTranslation);
    w.write("collocations", collocations);
    w.write("synonyms", synonyms);
    w.write("etymology", etymology);
    w.write("usageNotes", usageNotes);
    w.write("learnerTraps", learnerTraps);
    w.write("grammarPattern", grammarPattern);
    w.write("similarPhrases", similarPhrases);
    w.write("pronunciationTips", pronunciationTips);
    w.write("variations", variations);
}

QJsonObject CachedDetailBag::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
