/*
 * Converts a newly created share between JSON and a struct; code and maxImports may be absent, the
 * rest is required.
 */
#include "domain/library/ShareLibraryResult.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

ShareLibraryResult ShareLibraryResult::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // The last four values are all strings matched by position, so a changed order here would
    // compile and, for example, put the token into url.
    return {
        r.optional<QString>("code"),
        r.optional<double>("maxImports"),
        r.required<QString>("shareId"),
        r.required<QString>("shareText"),
        r.required<QString>("token"),
        r.required<QString>("url"),
    };
}

void ShareLibraryResult::writeJson(JsonWriter &w) const
{
    w.write("code", code);
    w.write("maxImports", maxImports);
    w.write("shareId", shareId);
    w.write("shareText", shareText);
    w.write("token", token);
    w.write("url", url);
}

QJsonObject ShareLibraryResult::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
