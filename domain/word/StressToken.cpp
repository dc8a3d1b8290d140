/*
 * Converts one token and its stress flag between JSON and the struct; reading asks for both keys
 * as required.
 */
#include "domain/word/StressToken.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

StressToken StressToken::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    return { r.required<bool>("stressed"), r.required<QString>("word") };
}

void StressToken::writeJson(JsonWriter &w) const
{
    w.write("stressed", stressed);
    w.write("word", word);
}

QJsonObject StressToken::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
