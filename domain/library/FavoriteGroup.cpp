/*
 * Converts a library group and its nested word count from JSON to structs and back. Reading pulls
 * each key through JsonReader as required or optional, and writeJson puts out the same keys.
 * toJson goes through JsonWriter::objectOf, so the keys to write are listed once.
 */
#include "domain/library/FavoriteGroup.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

FavoriteGroup::Count FavoriteGroup::Count::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // Required inside the block, although the group itself may come without a "_count" block.
    return { r.required<double>("favoriteWords") };
}

void FavoriteGroup::Count::writeJson(JsonWriter &w) const
{
    w.write("favoriteWords", favoriteWords);
}

QJsonObject FavoriteGroup::Count::toJson() const
{
    return JsonWriter::objectOf(*this);
}

FavoriteGroup FavoriteGroup::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // These values fill the members by position, so their order must follow the struct's
    // declaration. Swapping category and color would still compile and silently exchange the two.
    return {
        r.optional<Count>("_count"),
        r.required<QString>("category"),
        r.required<QString>("color"),
        r.required<QString>("createdAt"),
        r.optional<QString>("description"),
        r.required<QString>("id"),
        r.required<bool>("isFolder"),
        r.optional<bool>("isPublic"),
        r.required<QString>("name"),
        r.optional<QString>("parentId"),
        r.required<double>("sortOrder"),
        r.required<QString>("updatedAt"),
    };
}

void FavoriteGroup::writeJson(JsonWriter &w) const
{
    w.write("_count", count);
    w.write("category", category);
    w.write("color", color);
    w.write("createdAt", createdAt);
    w.write("description", description);
    w.write("id", id);
    w.write("isFolder", isFolder);
    w.write("isPublic", isPublic);
    w.write("name", name);
    w.write("parentId", parentId);
    w.write("sortOrder", sortOrder);
    w.write("updatedAt", updatedAt);
}

QJsonObject FavoriteGroup::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
