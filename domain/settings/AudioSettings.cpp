/*
 * Maps the speech values to and from JSON; reading and writing must use the same key names.
 */
#include "domain/settings/AudioSettings.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

AudioSettings AudioSettings::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // Filled by position, so the order must follow the fields of the struct; swapping two of the
    // doubles would still compile.
    return {
        r.required<double>("pitch"),
        r.required<double>("speechRate"),
        r.required<QString>("voiceId"),
        r.required<double>("volume"),
    };
}

void AudioSettings::writeJson(JsonWriter &w) const
{
    w.write("pitch", pitch);
    w.write("speechRate", speechRate);
    w.write("voiceId", voiceId);
    w.write("volume", volume);
}

QJsonObject AudioSettings::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
