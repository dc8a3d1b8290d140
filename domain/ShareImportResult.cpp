/*
 * Converts the outcome of importing a share to and from JSON; an object without any one of its
 * four fields fails to decode.
 */
#include "domain/ShareImportResult.h"

#include "domain/JsonReader.h"
#include "domain/JsonWriter.h"

namespace lexo {

ShareImportResult ShareImportResult::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // The count in imported is read as a double, and libraryName comes before targetGroupId, both
    // plain strings matched by position.
    return {
        r.required<bool>("alreadyImported"),
        r.required<double>("imported"),
        r.required<QString>("libraryName"),
        r.required<QString>("targetGroupId"),
    };
}

QJsonObject ShareImportResult::toJson() const
{
    JsonWriter w;
    w.write("alreadyImported", alreadyImported);
    w.write("imported", imported);
    w.write("libraryName", libraryName);
    w.write("targetGroupId", targetGroupId);
    return w.take();
}

} // namespace lexo
