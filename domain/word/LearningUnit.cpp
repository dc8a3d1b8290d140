/*
 * Converts a learning unit and the values nested in it between JSON and the struct. Content,
 * creation time, id, primary translation and type are required; the other fields may be absent.
 * Nested values go through the same reader and writer calls as plain ones.
 */
#include "domain/word/LearningUnit.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

LearningUnit LearningUnit::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // Filled by member position, in alphabetical order of the keys. A new field must go in the
    // same place here and in the struct, since a shift between fields of one type, such as
    // definition and memoryTricks, would not be caught by the compiler.
    return {
        r.required<QString>("content"),
        r.optional<PreviewContentType>("contentType"),
        r.required<QString>("createdAt"),
        r.optional<QList<CustomAttribute>>("customAttributes"),
        r.optional<QString>("definition"),
        r.optional<bool>("detailReady"),
        r.optional<QStringList>("exampleSentences"),
        r.optional<ExtraInfo>("extraInfo"),
        r.optional<LongmanFrequency>("frequency"),
        r.required<QString>("id"),
        r.optional<QList<Meaning>>("meanings"),
        r.optional<QString>("memoryTricks"),
        r.required<QString>("primaryTranslation"),
        r.optional<Pronunciation>("pronunciation"),
        r.optional<QString>("scenario"),
        r.optional<QList<SentenceToken>>("sentenceTokens"),
        r.optional<QList<StressToken>>("stressTokens"),
        r.optional<QList<LexiconTag>>("tags"),
        r.required<TypeEnum>("type"),
        r.optional<QString>("updatedAt"),
    };
}

void LearningUnit::writeJson(JsonWriter &w) const
{
    w.write("content", content);
    w.write("contentType", contentType);
    // Both times are carried as strings, with no parsing or check of their format here.
    w.write("createdAt", createdAt);
    w.write("customAttributes", customAttributes);
    w.write("definition", definition);
    w.write("detailReady", detailReady);
    w.write("exampleSentences", exampleSentences);
    w.write("extraInfo", extraInfo);
    w.write("frequency", frequency);
    w.write("id", id);
    w.write("meanings", meanings);
    w.write("memoryTricks", memoryTricks);
    w.write("primaryTranslation", primaryTranslation);
    w.write("pronunciation", pronunciation);
    w.write("scenario", scenario);
    w.write("sentenceTokens", sentenceTokens);
    w.write("stressTokens", stressTokens);
    // These tags are LexiconTag values, unlike the tags inside extraInfo, which are plain strings.
    w.write("tags", tags);
    w.write("type", type);
    w.write("updatedAt", updatedAt);
}

QJsonObject LearningUnit::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
