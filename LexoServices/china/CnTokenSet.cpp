/*
 * Decides whether a stored access token is still usable and converts the token set to and from its
 * JSON form.
 */
#include "LexoServices/china/CnTokenSet.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

bool CnTokenSet::isAccessValid(double unixTime, double leeway) const
{
    // With an expiry of 1000 and a leeway of 60, 939 is valid and 940 is not.
    return unixTime < accessExpiresAt - leeway;
}

CnTokenSet CnTokenSet::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    return { r.required<QString>("accessToken"), r.required<QString>("refreshToken"),
        r.required<double>("accessExpiresAt"), r.optional<QString>("phoneNumber") };
}

void CnTokenSet::writeJson(JsonWriter &w) const
{
    // These keys must match those in fromJson, or a saved set no longer loads.
    w.write("accessToken", accessToken);
    w.write("refreshToken", refreshToken);
    w.write("accessExpiresAt", accessExpiresAt);
    w.write("phoneNumber", phoneNumber);
}

QJsonObject CnTokenSet::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
