/*
 * Decodes one tag system from the catalogue, writes it back under the same keys, and decides which
 * content types it covers.
 */
#include "LexoServices/library/TagSystemResponse.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

bool TagSystemResponse::applies(const QString &contentType) const
{
    // An empty list counts as no list. A filled one decides alone, even for "scenario": with only
    // "phrase" listed, that system does not apply to "word".
    if (appliesTo && !appliesTo->isEmpty())
        return appliesTo->contains(contentType);
    if (key == u"scenario")
        return true;
    return contentType == u"word";
}

TagSystemResponse TagSystemResponse::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // Values fill the struct in declaration order, so this list must follow any reordering of its
    // fields.
    return {
        r.required<QString>("key"),
        r.required<QMap<QString, QString>>("displayName"),
        r.required<QString>("kind"),
        r.required<double>("defaultRank"),
        r.optional<QString>("description"),
        r.optional<QList<QString>>("appliesTo"),
    };
}

void TagSystemResponse::writeJson(JsonWriter &w) const
{
    w.write("key", key);
    w.write("displayName", displayName);
    w.write("kind", kind);
    w.write("defaultRank", defaultRank);
    w.write("description", description);
    w.write("appliesTo", appliesTo);
}

QJsonObject TagSystemResponse::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
