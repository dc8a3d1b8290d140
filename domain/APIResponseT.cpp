/*
 * Converts the record from and to JSON. Values are read in the order the braces fill the record,
 * and an optional without a value gets no key when written.
 */
#include "domain/APIResponseT.h"

#include "domain/JsonReader.h"
#include "domain/JsonWriter.h"

namespace lexo {

APIResponseT APIResponseT::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    return { r.optional<T>("data"), r.optional<QString>("error"), r.optional<QString>("message"),
        r.required<bool>("success") };
}

QJsonObject APIResponseT::toJson() const
{
    JsonWriter w;
    w.write("data", data);
    w.write("error", error);
    w.write("message", message);
    w.write("success", success);
    return w.take();
}

} // namespace lexo
