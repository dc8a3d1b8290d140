/*
 * Reads and writes the listening drill's settings, using the same six keys both ways.
 */
#include "domain/listening/PracticeConfig.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

PracticeConfig PracticeConfig::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // Positional: repeatGapSeconds and speed are both doubles and could be swapped unnoticed. No
    // range is checked; a repeatPerWord of 0 is kept as it is and counts as 1 in effectiveRepeat.
    return {
        r.required<qint64>("repeatPerWord"),
        r.required<bool>("includeZhAudio"),
        r.required<double>("repeatGapSeconds"),
        r.required<double>("speed"),
        r.required<QueueLoopMode>("queueLoop"),
        r.required<bool>("shuffle"),
    };
}

void PracticeConfig::writeJson(JsonWriter &w) const
{
    w.write("repeatPerWord", repeatPerWord);
    w.write("includeZhAudio", includeZhAudio);
    w.write("repeatGapSeconds", repeatGapSeconds);
    w.write("speed", speed);
    w.write("queueLoop", queueLoop);
    w.write("shuffle", shuffle);
}

QJsonObject PracticeConfig::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
