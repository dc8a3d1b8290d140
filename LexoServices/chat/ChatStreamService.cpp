/*
 * Posts one chat message, with its conversation id if there is one, and returns the reply as a
 * stream of typed events. The service keeps no conversation state, so the caller must pass the id
 * each time.
 */
#include "LexoServices/chat/ChatStreamService.h"

#include "LexoServices/api/ApiClient.h"
#include "LexoServices/streams/NDJSONEventStream.h"

#include "domain/chat/ChatTurnRequest.h"

namespace lexo {
namespace {

constexpr NDJSONEventStreamRules chatStreamServiceRules {
    u"Bad chat NDJSON line · skipping · %{private}s · type=%{public}s · length=%ld · error=%{public}s", 100, true, true
};

} // namespace

ChatStreamService::ChatStreamService(ApiClient &apiClient)
    : m_apiClient(apiClient)
{
}

QCoro::Task<ChatEventStream> ChatStreamService::stream(std::optional<QString> conversationId, QString message)
{
    const ChatTurnRequest request { std::move(conversationId), std::move(message) };
    const QJsonValue body = request.toJson();
    QCoro::Task<LineStream> opening
        = m_apiClient.streamLines(HTTPMethod::post, QStringLiteral("/api/chat/mobile-stream"), std::nullopt, body);
    // Awaited before the event stream is built, so a failure to open is thrown to the caller.
    LineStream lines = co_await openLineStream(std::move(opening));
    // Nothing needs releasing when the stream ends, hence the empty callback.
    co_return NDJSONEventStream<ChatStreamEvent>::open(std::move(lines), chatStreamServiceRules, onStreamEnd([] {}));
}

} // namespace lexo
