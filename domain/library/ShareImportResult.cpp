/*
 * Converts the outcome of a share import between JSON and a struct, with all four keys required
 * when reading.
 */
#include "domain/library/ShareImportResult.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

ShareImportResult ShareImportResult::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // Filled by position: libraryName and targetGroupId are both strings, so exchanging them would
    // compile and put the name where the group id belongs.
    return {
        r.required<bool>("alreadyImported"),
        r.required<double>("imported"),
        r.required<QString>("libraryName"),
        r.required<QString>("targetGroupId"),
    };
}

void ShareImportResult::writeJson(JsonWriter &w) const
{
    w.write("alreadyImported", alreadyImported);
    w.write("imported", imported);
    w.write("libraryName", libraryName);
    w.write("targetGroupId", targetGroupId);
}

QJsonObject ShareImportResult::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
