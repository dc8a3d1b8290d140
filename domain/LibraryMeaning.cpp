/*
 * Converts one library meaning to and from JSON under matching keys; translation is the one field
 * that must be present.
 */
#include "domain/LibraryMeaning.h"

#include "domain/JsonReader.h"
#include "domain/JsonWriter.h"

namespace lexo {

LibraryMeaning LibraryMeaning::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // orderIndex is read as a qint64 here, so it is held as an integer, not a double.
    return {
        r.optional<QString>("partOfSpeech"),
        r.required<QString>("translation"),
        r.optional<qint64>("orderIndex"),
    };
}

QJsonObject LibraryMeaning::toJson() const
{
    JsonWriter w;
    w.write("partOfSpeech", partOfSpeech);
    w.write("translation", translation);
    w.write("orderIndex", orderIndex);
    return w.take();
}

} // namespace lexo
