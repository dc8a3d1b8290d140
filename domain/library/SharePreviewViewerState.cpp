/*
 * Converts the viewer part of a share preview between JSON and a struct.
 */
#include "domain/library/SharePreviewViewerState.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

SharePreviewViewerState SharePreviewViewerState::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // Required: a missing flag is an error and is not taken as false, the member's default.
    return { r.required<bool>("isAuthenticated") };
}

void SharePreviewViewerState::writeJson(JsonWriter &w) const
{
    w.write("isAuthenticated", isAuthenticated);
}

QJsonObject SharePreviewViewerState::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
