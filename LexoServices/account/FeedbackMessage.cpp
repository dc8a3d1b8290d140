/*
 * Converts a feedback message to and from a JSON object with four string fields, all required on
 * reading.
 */
#include "LexoServices/account/FeedbackMessage.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

FeedbackMessage FeedbackMessage::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // The values fill the struct in declaration order; as all are strings, reordering the members
    // would mix them up without a compile error.
    return { r.required<QString>("id"), r.required<QString>("sender"), r.required<QString>("content"),
        r.required<QString>("createdAt") };
}

void FeedbackMessage::writeJson(JsonWriter &w) const
{
    w.write("id", id);
    w.write("sender", sender);
    w.write("content", content);
    w.write("createdAt", createdAt);
}

QJsonObject FeedbackMessage::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
