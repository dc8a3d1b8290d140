/*
 * Converts a tag and its nested two-language display name between JSON and C++ values. Reading and
 * writing use the same keys, so a key renamed in one direction must be renamed in the other.
 */
#include "domain/LexiconTag.h"

#include "domain/JsonReader.h"
#include "domain/JsonWriter.h"

namespace lexo {

LexiconTag::DisplayName LexiconTag::DisplayName::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    return { r.optional<QString>("en"), r.optional<QString>("zh") };
}

QJsonObject LexiconTag::DisplayName::toJson() const
{
    JsonWriter w;
    w.write("en", en);
    w.write("zh", zh);
    return w.take();
}

LexiconTag LexiconTag::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // The values are matched by position, so a new field must be inserted at its member's place;
    // only listKey has to be present.
    return {
        r.optional<QStringList>("bands"),
        r.optional<double>("defaultRank"),
        r.optional<DisplayName>("displayName"),
        r.optional<Kind>("kind"),
        r.required<QString>("listKey"),
    };
}

QJsonObject LexiconTag::toJson() const
{
    JsonWriter w;
    w.write("bands", bands);
    w.write("defaultRank", defaultRank);
    w.write("displayName", displayName);
    w.write("kind", kind);
    w.write("listKey", listKey);
    return w.take();
}

} // namespace lexo
