/*
 * Maps the profile values to and from JSON, with the same key names in both directions.
 */
#include "domain/settings/ProfileSettings.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

ProfileSettings ProfileSettings::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // Filled by position: three of the four are optional strings, so a swapped pair would compile
    // and mix up the values.
    return {
        r.optional<QString>("avatarId"),
        r.required<QString>("nativeLanguage"),
        r.optional<QString>("nickname"),
        r.optional<QString>("uiLanguage"),
    };
}

void ProfileSettings::writeJson(JsonWriter &w) const
{
    w.write("avatarId", avatarId);
    w.write("nativeLanguage", nativeLanguage);
    w.write("nickname", nickname);
    w.write("uiLanguage", uiLanguage);
}

QJsonObject ProfileSettings::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
