#pragma once

#include "domain/listening/QueueLoopMode.h"

#include <QJsonObject>
#include <QJsonValue>

namespace lexo {

class JsonWriter;

// The listening drill's settings, stored as a JSON object keyed by the field names. The member
// initialisers are the defaults.
struct PracticeConfig {
    qint64 repeatPerWord = 1;
    bool includeZhAudio = true;
    // Pause between English plays of one word; not above 0 means continuous play with no pauses at all.
    double repeatGapSeconds = 0.0;
    double speed = 1.0;
    QueueLoopMode queueLoop = QueueLoopMode::queue;
    bool shuffle = false;

    // `default` is a keyword.
    [[nodiscard]] static PracticeConfig default_() { return {}; }
    // English plays per word: repeatPerWord when 2 or more, else 1.
    [[nodiscard]] qint64 effectiveRepeat() const { return repeatPerWord >= 2 ? repeatPerWord : 1; }

    // Strict: all six keys must be present with their types; throws JsonDecodingError.
    [[nodiscard]] static PracticeConfig fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const PracticeConfig &, const PracticeConfig &) = default;
};

} // namespace lexo
