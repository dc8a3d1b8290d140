/*
 * Reads and changes the archived items through one path: a GET returns the list of ids, a POST
 * changes a single item. The client's errors pass through to the awaiting caller.
 */
#include "LexoServices/account/ListeningArchiveService.h"

#include "LexoServices/api/ApiClient.h"

#include "domain/errors/NetworkError.h"
#include "domain/json/JsonDecodingError.h"
#include "domain/json/JsonReader.h"

namespace lexo {

ListeningArchiveService::Response ListeningArchiveService::Response::fromJson(const QJsonValue &value)
{
    return { JsonReader(value).required<QList<QString>>("archivedUnitIds") };
}

ListeningArchiveService::ListeningArchiveService(ApiClient &apiClient)
    : m_apiClient(apiClient)
{
}

QCoro::Task<QList<QString>> ListeningArchiveService::fetchArchivedIds()
{
    co_return (co_await m_apiClient.request<Response>(HTTPMethod::get, path)).archivedUnitIds;
}

QCoro::Task<> ListeningArchiveService::setArchived(QString unitId, bool archived)
{
    // The flag travels in the body, so archiving and restoring are the same request apart from
    // this value.
    const QJsonObject body { { QStringLiteral("unitId"), unitId }, { QStringLiteral("archived"), archived } };
    co_await m_apiClient.requestData(HTTPMethod::post, path, std::nullopt, body);
}

} // namespace lexo
