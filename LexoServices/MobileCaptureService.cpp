/*
 * Uploads one captured item, with the group it is meant for, in a single POST and returns the
 * decoded reply. upload() fills a Body, whose toJson() gives the request's JSON.
 */
#include "LexoServices/MobileCaptureService.h"

#include "LexoServices/ApiClient.h"

#include "domain/JsonWriter.h"
#include "domain/NetworkError.h"

namespace lexo {

QJsonObject MobileCaptureService::Body::toJson() const
{
    JsonWriter w;
    w.write("items", items);
    w.write("targetGroupId", targetGroupId);
    return w.take();
}

MobileCaptureService::MobileCaptureService(ApiClient &apiClient)
    : m_apiClient(apiClient)
{
}

QCoro::Task<MobileCaptureResponse> MobileCaptureService::upload(MobileCaptureItem item, QString targetGroupId)
{
    // The body holds a list of items, so the single item goes out as a list of one.
    const Body body{{std::move(item)}, std::move(targetGroupId)};
    co_return co_await m_apiClient.request<MobileCaptureResponse>(
        HTTPMethod::post, QStringLiteral("/api/vocabulary/mobile-capture"), std::nullopt, body.toJson());
}

}  // namespace lexo
