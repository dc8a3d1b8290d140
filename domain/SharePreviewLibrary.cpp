/*
 * Converts the library part of a share preview to and from JSON; the description may be missing,
 * but name and wordCount may not.
 */
#include "domain/SharePreviewLibrary.h"

#include "domain/JsonReader.h"
#include "domain/JsonWriter.h"

namespace lexo {

SharePreviewLibrary SharePreviewLibrary::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // description and name differ only in being optional, so keep their order.
    return { r.optional<QString>("description"), r.required<QString>("name"), r.required<double>("wordCount") };
}

QJsonObject SharePreviewLibrary::toJson() const
{
    JsonWriter w;
    w.write("description", description);
    w.write("name", name);
    w.write("wordCount", wordCount);
    return w.take();
}

} // namespace lexo
