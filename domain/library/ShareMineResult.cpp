/*
 * Converts the list of the user's shares, held under the single key "shares", between JSON and a
 * struct.
 */
#include "domain/library/ShareMineResult.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

ShareMineResult ShareMineResult::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // An empty array is a valid answer; a missing key is an error.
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
