#pragma once

#include "LexoServices/chat/ChatStreaming.h"

namespace lexo {

class ApiClient;

// The chat stream: POST "/api/chat/mobile-stream" with the turn as its JSON body, on a connection of
// its own, through the chat's own client (no AI-consent gate), answered with NDJSON events. Lines of
// only white space are skipped silently; an undecodable line is logged (its first 100 characters,
// private) and skipped.
class ChatStreamService final : public ChatStreaming {
public:
    explicit ChatStreamService(ApiClient &apiClient);

    QCoro::Task<ChatEventStream> stream(std::optional<QString> conversationId, QString message) override;

private:
    ApiClient &m_apiClient;
};

} // namespace lexo
