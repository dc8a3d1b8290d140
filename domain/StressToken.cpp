/*
 * Converts one word and its stress flag to and from JSON; a missing flag is an error and does not
 * mean unstressed.
 */
#include "domain/StressToken.h"

#include "domain/JsonReader.h"
#include "domain/JsonWriter.h"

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
