/*
 * Converts a whole share preview between JSON and a struct, handing each part to its own type.
 */
#include "domain/library/SharePreviewResult.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

SharePreviewResult SharePreviewResult::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // All four parts are required, so one missing part fails the whole preview; an empty word list
    // is still valid.
    return {
        r.required<SharePreviewLibrary>("library"),
        r.required<SharePreviewOwner>("owner"),
        r.required<SharePreviewViewerState>("viewerState"),
        r.required<QList<SharePreviewWord>>("words"),
    };
}

void SharePreviewResult::writeJson(JsonWriter &w) const
{
    w.write("library", library);
    w.write("owner", owner);
    w.write("viewerState", viewerState);
    w.write("words", words);
}

QJsonObject SharePreviewResult::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
