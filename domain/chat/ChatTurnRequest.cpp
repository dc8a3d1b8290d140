/*
 * Reads and writes the body of a chat turn; writeJson uses the same two keys as fromJson, so a
 * renamed or added field must change in both.
 */
#include "domain/chat/ChatTurnRequest.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

ChatTurnRequest ChatTurnRequest::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    return { r.optional<QString>("conversationId"), r.required<QString>("message") };
}

QJsonObject ChatTurnRequest::toJson() const
{
    return JsonWriter::objectOf(*this);
}

void ChatTurnRequest::writeJson(JsonWriter &w) const
{
    w.write("conversationId", conversationId);
    w.write("message", message);
}

} // namespace lexo
