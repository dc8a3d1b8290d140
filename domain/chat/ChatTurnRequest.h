#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace lexo {

class JsonWriter;

// The body of one chat turn: the user's message and, after the first turn, the conversation's id.
// The first turn has no "conversationId" key at all (never null); an empty id is sent as it is.
struct ChatTurnRequest {
    std::optional<QString> conversationId;
    QString message;

    [[nodiscard]] static ChatTurnRequest fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &writer) const;

    friend bool operator==(const ChatTurnRequest &, const ChatTurnRequest &) = default;
};

} // namespace lexo
