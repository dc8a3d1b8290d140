/*
 * Reads and writes one meaning of a word, of which the translation alone is required.
 */
#include "domain/library/LibraryMeaning.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

LibraryMeaning LibraryMeaning::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // Positional, so a new field must take the same place here as in the struct.
    return {
        r.optional<QString>("partOfSpeech"),
        r.required<QString>("translation"),
        r.optional<qint64>("orderIndex"),
    };
}

void LibraryMeaning::writeJson(JsonWriter &w) const
{
    w.write("partOfSpeech", partOfSpeech);
    w.write("translation", translation);
    w.write("orderIndex", orderIndex);
}

QJsonObject LibraryMeaning::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
