/*
 * Converts a meaning to and from JSON; only the translation is required, so one without examples
 * or a position still decodes.
 */
#include "domain/Meaning.h"

#include "domain/JsonReader.h"
#include "domain/JsonWriter.h"

namespace lexo {

Meaning Meaning::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // Both examples have the same type, so swapping these two positional reads would compile and
    // silently exchange the texts.
    return {
        r.optional<QString>("exampleEn"),
        r.optional<QString>("exampleZh"),
        r.optional<double>("orderIndex"),
        r.optional<QString>("partOfSpeech"),
        r.required<QString>("translation"),
    };
}

QJsonObject Meaning::toJson() const
{
    JsonWriter w;
    w.write("exampleEn", exampleEn);
    w.write("exampleZh", exampleZh);
    w.write("orderIndex", orderIndex);
    w.write("partOfSpeech", partOfSpeech);
    w.write("translation", translation);
    return w.take();
}

} // namespace lexo
