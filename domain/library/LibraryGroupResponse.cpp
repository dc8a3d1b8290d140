/*
 * Converts a library group as returned to the client from JSON to structs and back. fromJson
 * separates the keys a group must have from those it may lack, and writeJson puts out the same
 * set. The word count is a small struct of its own, read and written as a nested value.
 */
#include "domain/library/LibraryGroupResponse.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

LibraryGroupResponse::WordCount LibraryGroupResponse::WordCount::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    return { r.optional<qint64>("favoriteWords") };
}

void LibraryGroupResponse::WordCount::writeJson(JsonWriter &w) const
{
    w.write("favoriteWords", favoriteWords);
}

QJsonObject LibraryGroupResponse::WordCount::toJson() const
{
    return JsonWriter::objectOf(*this);
}

LibraryGroupResponse LibraryGroupResponse::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // Filled by position, in declaration order; isFolder and isSystem, or createdAt and updatedAt,
    // could be exchanged here without a compile error. sortOrder is read as a double, so a
    // position such as 1.5 keeps its fraction, while depth is a whole number.
    return {
        r.required<QString>("id"),
        r.optional<QString>("userId"),
        r.required<QString>("name"),
        r.optional<QString>("description"),
        r.required<QString>("color"),
        r.optional<bool>("isPublic"),
        r.required<bool>("isFolder"),
        r.required<bool>("isSystem"),
        r.optional<QString>("parentId"),
        r.optional<QString>("path"),
        r.optional<qint64>("depth"),
        r.required<double>("sortOrder"),
        r.required<QString>("createdAt"),
        r.required<QString>("updatedAt"),
        r.optional<WordCount>("_count"),
    };
}

void LibraryGroupResponse::writeJson(JsonWriter &w) const
{
    w.write("id", id);
    w.write("userId", userId);
    w.write("name", name);
    w.write("description", description);
    w.write("color", color);
    w.write("isPublic", isPublic);
    w.write("isFolder", isFolder);
    w.write("isSystem", isSystem);
    w.write("parentId", parentId);
    w.write("path", path);
    w.write("depth", depth);
    w.write("sortOrder", sortOrder);
    w.write("createdAt", createdAt);
    w.write("updatedAt", updatedAt);
    // The key has a leading underscore that the member lacks; it must stay the same as in
    // fromJson.
    w.write("_count", count);
}

QJsonObject LibraryGroupResponse::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
