/*
 * Converts the owner part of a share preview to and from JSON; displayName is its only field and
 * must be present.
 */
#include "domain/SharePreviewOwner.h"

#include "domain/JsonReader.h"
#include "domain/JsonWriter.h"

namespace lexo {

SharePreviewOwner SharePreviewOwner::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    return { r.required<QString>("displayName") };
}

QJsonObject SharePreviewOwner::toJson() const
{
    JsonWriter w;
    w.write("displayName", displayName);
    return w.take();
}

} // namespace lexo
