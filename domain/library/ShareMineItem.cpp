/*
 * Converts one entry of the user's own shares between JSON and a struct. Status is passed through
 * as text without being checked against known values.
 */
#include "domain/library/ShareMineItem.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

ShareMineItem ShareMineItem::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // Positional, in the struct's order. The counts are required but maxImports is optional, so
    // code comparing importCount with the limit has to check first that a limit is set.
    return {
        r.optional<QString>("code"),
        r.required<QString>("createdAt"),
        r.required<double>("importCount"),
        r.required<QString>("libraryName"),
        r.optional<double>("maxImports"),
        r.required<QString>("shareId"),
        r.required<QString>("status"),
        r.required<QString>("token"),
        r.required<QString>("url"),
        r.required<double>("viewCount"),
    };
}

void ShareMineItem::writeJson(JsonWriter &w) const
{
    w.write("code", code);
    w.write("createdAt", createdAt);
    w.write("importCount", importCount);
    w.write("libraryName", libraryName);
    w.write("maxImports", maxImports);
    w.write("shareId", shareId);
    w.write("status", status);
    w.write("token", token);
    w.write("url", url);
    w.write("viewCount", viewCount);
}

QJsonObject ShareMineItem::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
