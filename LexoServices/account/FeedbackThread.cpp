/*
 * Maps a feedback thread to and from JSON under the same five keys in both directions.
 */
#include "LexoServices/account/FeedbackThread.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

FeedbackThread FeedbackThread::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // Fills the struct by position, so the order must follow the field declarations; swapping two
    // strings would still compile.
    return { r.required<QString>("id"), r.required<QString>("status"), r.required<QString>("createdAt"),
        r.optional<QString>("userLastReadAt"), r.optional<QString>("devLastReadAt") };
}

void FeedbackThread::writeJson(JsonWriter &w) const
{
    w.write("id", id);
    w.write("status", status);
    w.write("createdAt", createdAt);
    w.write("userLastReadAt", userLastReadAt);
    w.write("devLastReadAt", devLastReadAt);
}

QJsonObject FeedbackThread::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
