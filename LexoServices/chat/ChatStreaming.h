#pragma once

#include "LexoServices/streams/EventStream.h"

#include "domain/chat/ChatStreamEvent.h"

#include <QCoro/QCoroTask>

#include <QString>

#include <optional>

namespace lexo {

// The events of one chat reply: start, text, tool and unknown events, then at most one done or
// error event, always the last. Dropping the stream stops it and closes its connection.
using ChatEventStream = EventStream<ChatStreamEvent>;

// Sends one chat turn and streams the tutor's reply.
class ChatStreaming {
public:
    virtual ~ChatStreaming() = default;

    // The reply once the server has answered with a 2xx status; every failure before that is thrown
    // here (LexoError). `conversationId` is none for the first turn of a conversation.
    virtual QCoro::Task<ChatEventStream> stream(std::optional<QString> conversationId, QString message) = 0;
};

} // namespace lexo
