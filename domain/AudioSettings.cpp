/*
 * Reads and writes four fields under the same keys, so a written object can be read back. Three
 * are doubles filled by position: swapping two would still compile.
 */
#include "domain/AudioSettings.h"

#include "domain/JsonReader.h"
#include "domain/JsonWriter.h"

namespace lexo {

AudioSettings AudioSettings::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    return {
        r.required<double>("pitch"),
        r.required<double>("speechRate"),
        r.required<QString>("voiceId"),
        r.required<double>("volume"),
    };
}

QJsonObject AudioSettings::toJson() const
{
    JsonWriter w;
    w.write("pitch", pitch);
    w.write("speechRate", speechRate);
    w.write("voiceId", voiceId);
    w.write("volume", volume);
    return w.take();
}

} // namespace lexo
