/*
 * Converts practice settings to and from JSON; each field is required, so an object lacking one
 * fails to decode instead of being filled with defaults.
 */
#include "domain/PracticeConfig.h"

#include "domain/JsonReader.h"
#include "domain/JsonWriter.h"

namespace lexo {

PracticeConfig PracticeConfig::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // Values are taken in reading order, across each row; repeatGapSeconds and speed are both
    // doubles, so swapping them would still compile.
    return {
        r.required<qint64>("repeatPerWord"), r.required<bool>("includeZhAudio"), r.required<double>("repeatGapSeconds"),
        r.required<double>("speed"),         r.required<QueueLoopMode>("queueLoop"), r.required<bool>("shuffle"),
    };
}

QJsonObject PracticeConfig::toJson() const
{
    JsonWriter w;
    w.write("repeatPerWord", repeatPerWord);
    w.write("includeZhAudio", includeZhAudio);
    w.write("repeatGapSeconds", repeatGapSeconds);
    w.write("speed", speed);
    w.write("queueLoop", queueLoop);
    w.write("shuffle", shuffle);
    return w.take();
}

}  // namespace lexo
