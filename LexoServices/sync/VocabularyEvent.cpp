/*
 * Decodes one event from JSON, where type, userId and timestamp must be present and the rest may
 * be missing.
 */
#include "LexoServices/sync/VocabularyEvent.h"

#include "domain/json/JsonReader.h"

namespace lexo {

VocabularyEvent VocabularyEvent::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // Values follow the struct's field order; swapping two of the same type would still compile.
    return {
        r.required<EventType>("type"),
        r.required<QString>("userId"),
        r.optional<QString>("libraryId"),
        r.optional<QString>("wordId"),
        r.optional<QString>("unitId"),
        r.optional<bool>("archived"),
        r.optional<QString>("senderSessionId"),
        r.required<double>("timestamp"),
    };
}

} // namespace lexo
