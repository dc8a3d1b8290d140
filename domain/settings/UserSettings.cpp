/*
 * Maps the three settings sections to and from one JSON object, each section nested under its own
 * key.
 */
#include "domain/settings/UserSettings.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

UserSettings UserSettings::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // All three sections are read as required, and their order follows the fields of the struct.
    return {
        r.required<AudioSettings>("audio"),
        r.required<LearningSettings>("learning"),
        r.required<ProfileSettings>("profile"),
    };
}

void UserSettings::writeJson(JsonWriter &w) const
{
    w.write("audio", audio);
    w.write("learning", learning);
    w.write("profile", profile);
}

QJsonObject UserSettings::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
