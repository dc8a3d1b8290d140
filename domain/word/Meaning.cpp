/*
 * Converts one sense of a learning unit between JSON and the struct, using the same five keys in
 * both directions.
 */
#include "domain/word/Meaning.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

Meaning Meaning::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // Filled by position in header order; exampleEn and exampleZh share a type, so the compiler
    // would not notice them exchanged.
    return {
        r.optional<QString>("exampleEn"),
        r.optional<QString>("exampleZh"),
        r.optional<double>("orderIndex"),
        r.optional<QString>("partOfSpeech"),
        r.required<QString>("translation"),
    };
}

void Meaning::writeJson(JsonWriter &w) const
{
    w.write("exampleEn", exampleEn);
    w.write("exampleZh", exampleZh);
    w.write("orderIndex", orderIndex);
    w.write("partOfSpeech", partOfSpeech);
    w.write("translation", translation);
}

QJsonObject Meaning::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
