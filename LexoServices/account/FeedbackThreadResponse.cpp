/*
 * Maps the opened thread, its messages and the unread flag to and from JSON under matching keys.
 */
#include "LexoServices/account/FeedbackThreadResponse.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

FeedbackThreadResponse FeedbackThreadResponse::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // All three keys are required, and the values must stay in the order of the struct's fields.
    return { r.required<FeedbackThread>("thread"), r.required<QList<FeedbackMessage>>("messages"),
        r.required<bool>("hasUnreadDevMessages") };
}

void FeedbackThreadResponse::writeJson(JsonWriter &w) const
{
    w.write("thread", thread);
    w.write("messages", messages);
    w.write("hasUnreadDevMessages", hasUnreadDevMessages);
}

QJsonObject FeedbackThreadResponse::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
