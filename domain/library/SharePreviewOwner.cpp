/*
 * Converts the owner part of a share preview between JSON and a struct.
 */
#include "domain/library/SharePreviewOwner.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

SharePreviewOwner SharePreviewOwner::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // Required, so a preview whose owner lacks a display name fails to read.
    return { r.required<QString>("displayName") };
}

void SharePreviewOwner::writeJson(JsonWriter &w) const
{
    w.write("displayName", displayName);
}

QJsonObject SharePreviewOwner::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
