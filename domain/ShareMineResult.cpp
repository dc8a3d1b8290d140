/*
 * Converts a list of shares to and from JSON, wrapped in an object under "shares" rather than as a
 * bare array; the key must be present.
 */
#include "domain/ShareMineResult.h"

#include "domain/JsonReader.h"
#include "domain/JsonWriter.h"

namespace lexo {

ShareMineResult ShareMineResult::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    return { r.required<QList<ShareMineItem>>("shares") };
}

void ShareMineResult::writeJson(JsonWriter &w) const
{
    w.write("shares", shares);
}

QJsonObject ShareMineResult::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
