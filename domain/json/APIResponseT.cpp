/*
 * Converts the envelope record between JSON and its fields, reading success as required and the
 * other three as optional.
 */
#include "domain/json/APIResponseT.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

APIResponseT APIResponseT::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // The values must follow the order in which the fields are declared, data first and success
    // last.
    return { r.optional<T>("data"), r.optional<QString>("error"), r.optional<QString>("message"),
        r.required<bool>("success") };
}

void APIResponseT::writeJson(JsonWriter &w) const
{
    w.write("data", data);
    w.write("error", error);
    w.write("message", message);
    w.write("success", success);
}

QJsonObject APIResponseT::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
