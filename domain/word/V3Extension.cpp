/*
 * Converts one extra detail line between JSON and the struct, with all four keys required.
 */
#include "domain/word/V3Extension.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

V3Extension V3Extension::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // Filled by position in header order; key and label are both strings, so exchanging them would
    // go unnoticed by the compiler.
    return {
        r.required<QString>("key"),
        r.required<QString>("label"),
        r.required<V3ExtensionSource>("source"),
        r.required<QString>("value"),
    };
}

void V3Extension::writeJson(JsonWriter &w) const
{
    w.write("key", key);
    w.write("label", label);
    w.write("source", source);
    w.write("value", value);
}

QJsonObject V3Extension::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
