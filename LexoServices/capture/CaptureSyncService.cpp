/*
 * Reads and changes an account's capture turns on the server through the shared API client.
 * Listing and upserting use the timeline path itself, while deleting and patching use a path
 * ending in the turn's id. Changes return nothing on success and let the client's exceptions
 * through to the caller. The service keeps no copy of the turns, so each call stands alone.
 */
#include "LexoServices/capture/CaptureSyncService.h"

#include "LexoServices/api/ApiClient.h"
#include "LexoServices/capture/TurnSavedPatch.h"

#include "domain/errors/NetworkError.h"
#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

#include <algorithm>

namespace lexo {

namespace {

const QString timelinePath = QStringLiteral("/api/capture/timeline");

// Passing the id through pathSegment keeps it from being read as further path. Both callers build
// the path before they send, so a refused id stops the call first.
QString turnPath(const QString &id)
{
    return QString(timelinePath % u'/' % ApiClient::pathSegment(id));
}

} // namespace

void CaptureSyncService::Body::writeJson(JsonWriter &w) const
{
    w.write("turn", turn);
}

QJsonObject CaptureSyncService::Body::toJson() const
{
    return JsonWriter::objectOf(*this);
}

CaptureSyncService::Response CaptureSyncService::Response::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    bool success = r.required<bool>("success");
    return { success, r.required<QList<CaptureTurnWire>>("turns") };
}

CaptureSyncService::UpsertResponse CaptureSyncService::UpsertResponse::fromJson(const QJsonValue &value)
{
    return { JsonReader(value).required<bool>("success") };
}

CaptureSyncService::CaptureSyncService(ApiClient &apiClient)
    : m_apiClient(apiClient)
{
}

qint64 CaptureSyncService::clampedLimit(qint64 limit)
{
    // The upper bound is applied first, then the lower: 500 gives 200, 50 stays 50, and 0 or -3
    // gives 1.
    return std::max<qint64>(std::min(limit, maxLimit), 1);
}

QCoro::Task<QList<CaptureTurnWire>> CaptureSyncService::fetchTimeline(qint64 limit)
{
    // Sent through `send` rather than `request` to keep the answer's status for the failure below.
    const QList<QueryItem> query { { QStringLiteral("limit"), QString::number(clampedLimit(limit)) } };
    HttpRequest request = m_apiClient.makeRequest(HTTPMethod::get, timelinePath, query);
    const HttpResult answer = co_await m_apiClient.send(std::move(request), true);
    Response response = ApiClient::decode<Response>(timelinePath, answer.body);
    // The body can report a failure although it decoded well, so the flag is tested before the
    // turns are handed out.
    if (!response.success)
        throw ApiClient::statusError(answer);
    co_return std::move(response.turns);
}

QCoro::Task<void> CaptureSyncService::upsertTurn(CaptureTurnUpsertPayload turn)
{
    // The turn is wrapped under its "turn" key here, so callers pass the bare payload.
    const QJsonObject body = Body { std::move(turn) }.toJson();
    (void)co_await m_apiClient.request<UpsertResponse>(HTTPMethod::post, timelinePath, std::nullopt, body);
}

QCoro::Task<void> CaptureSyncService::deleteTurn(QString id)
{
    const QString path = turnPath(id);
    (void)co_await m_apiClient.requestData(HTTPMethod::delete_, path);
}

QCoro::Task<void> CaptureSyncService::patchTurnSaved(QString id, std::optional<QString> savedGroupId,
    std::optional<QString> savedGroupName, std::optional<QString> savedUnitId)
{
    const QString path = turnPath(id);
    // All three values go into one patch, so passing just one of them does not leave the other two
    // untouched on the server.
    const QJsonObject body
        = TurnSavedPatch { std::move(savedGroupId), std::move(savedGroupName), std::move(savedUnitId) }.toJson();
    (void)co_await m_apiClient.requestData(HTTPMethod::patch, path, std::nullopt, body);
}

} // namespace lexo
