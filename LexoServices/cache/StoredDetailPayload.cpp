/*
 * Turns a word's stored detail and its extension lines into a JSON object and back, with reading
 * and writing using the same two keys so that what was written can be read again.
 */
#include "LexoServices/cache/StoredDetailPayload.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

StoredDetailPayload StoredDetailPayload::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    std::optional<CachedDetailBag> detail = r.optional<CachedDetailBag>("detail");
    return { std::move(detail), r.required<QList<V3Extension>>("extensions") };
}

void StoredDetailPayload::writeJson(JsonWriter &w) const
{
    w.write("detail", detail);
    w.write("extensions", extensions);
}

QJsonObject StoredDetailPayload::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
