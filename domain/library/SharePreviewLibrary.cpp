/*
 * Converts the library part of a share preview between JSON and a struct.
 */
#include "domain/library/SharePreviewLibrary.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

SharePreviewLibrary SharePreviewLibrary::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // Positional: description comes first because the struct declares it first, and it is the one
    // value that may be absent.
    return { r.optional<QString>("description"), r.required<QString>("name"), r.required<double>("wordCount") };
}

void SharePreviewLibrary::writeJson(JsonWriter &w) const
{
    w.write("description", description);
    w.write("name", name);
    w.write("wordCount", wordCount);
}

QJsonObject SharePreviewLibrary::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
