/*
 * Converts a custom attribute between JSON and the struct; only the id may be absent.
 */
#include "domain/word/CustomAttribute.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

CustomAttribute CustomAttribute::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // Filled by member position: key, label and value are all strings, so a wrong order would
    // compile and mix them up silently.
    return {
        r.optional<QString>("id"),
        r.required<QString>("key"),
        r.required<QString>("label"),
        r.required<V3ExtensionSource>("source"),
        r.required<QString>("value"),
    };
}

void CustomAttribute::writeJson(JsonWriter &w) const
{
    w.write("id", id);
    w.write("key", key);
    w.write("label", label);
    w.write("source", source);
    w.write("value", value);
}

QJsonObject CustomAttribute::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
