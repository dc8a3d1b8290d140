/*
 * Wraps one captured item and its target group in a JSON object, posts it through the shared API
 * client and returns the decoded reply unchanged.
 */
#include "LexoServices/capture/MobileCaptureService.h"

#include "LexoServices/api/ApiClient.h"

#include "domain/errors/NetworkError.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

void MobileCaptureService::Body::writeJson(JsonWriter &w) const
{
    w.write("items", items);
    w.write("targetGroupId", targetGroupId);
}

QJsonObject MobileCaptureService::Body::toJson() const
{
    return JsonWriter::objectOf(*this);
}

MobileCaptureService::MobileCaptureService(ApiClient &apiClient)
    : m_apiClient(apiClient)
{
}

QCoro::Task<MobileCaptureResponse> MobileCaptureService::upload(MobileCaptureItem item, QString targetGroupId)
{
    // The inner braces make a list of exactly one item. Both arguments are moved from here, so
    // neither may be read afterwards.
    const Body body { { std::move(item) }, std::move(targetGroupId) };
    co_return co_await m_apiClient.request<MobileCaptureResponse>(
        HTTPMethod::post, QStringLiteral("/api/vocabulary/mobile-capture"), std::nullopt, body.toJson());
}

} // namespace lexo
