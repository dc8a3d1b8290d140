/*
 * Converts a word-list tag and its nested display name between JSON and the structs. Reading picks
 * each key out of a JsonReader, and writing passes the same keys to a JsonWriter.
 */
#include "domain/word/LexiconTag.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

LexiconTag::DisplayName LexiconTag::DisplayName::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // Both members have the same type, so swapping these two would still compile and would
    // exchange the names.
    return { r.optional<QString>("en"), r.optional<QString>("zh") };
}

void LexiconTag::DisplayName::writeJson(JsonWriter &w) const
{
    w.write("en", en);
    w.write("zh", zh);
}

QJsonObject LexiconTag::DisplayName::toJson() const
{
    return JsonWriter::objectOf(*this);
}

LexiconTag LexiconTag::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // The values fill the members by position, so their order must follow the declarations in the
    // header.
    return {
        r.optional<QStringList>("bands"),
        r.optional<double>("defaultRank"),
        r.optional<DisplayName>("displayName"),
        r.optional<Kind>("kind"),
        r.required<QString>("listKey"),
    };
}

void LexiconTag::writeJson(JsonWriter &w) const
{
    w.write("bands", bands);
    w.write("defaultRank", defaultRank);
    w.write("displayName", displayName);
    w.write("kind", kind);
    w.write("listKey", listKey);
}

QJsonObject LexiconTag::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
