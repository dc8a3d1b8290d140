/*
 * Converts the viewer part of a share preview to and from JSON; a missing isAuthenticated is an
 * error and is not read as false.
 */
#include "domain/SharePreviewViewerState.h"

#include "domain/JsonReader.h"
#include "domain/JsonWriter.h"

namespace lexo {

SharePreviewViewerState SharePreviewViewerState::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    return { r.required<bool>("isAuthenticated") };
}

QJsonObject SharePreviewViewerState::toJson() const
{
    JsonWriter w;
    w.write("isAuthenticated", isAuthenticated);
    return w.take();
}

} // namespace lexo
