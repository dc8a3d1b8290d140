/*
 * Carries the feedback conversation over HTTP through a shared ApiClient. Opening the thread posts
 * the metadata fixed at construction; the thread id from that answer then goes into the paths for
 * sending a message and marking the thread read. Each answer is decoded through an envelope and
 * only its data is looked at. Errors are not caught here, so they reach whoever awaits the call.
 */
#include "LexoServices/account/FeedbackService.h"

#include "LexoServices/api/ApiClient.h"
#include "LexoServices/config/LexoConfig.h"

#include "domain/errors/NetworkError.h"
#include "domain/json/ApiEnvelope.h"
#include "domain/json/JsonDecodingError.h"
#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

#include <QLocale>

namespace lexo {

namespace {

// The id is encoded before it is joined, so a slash inside it cannot add a path level: id "a/b"
// with tail "/read" gives "/api/feedback/threads/a%2Fb/read".
QString threadPath(const QString &threadId, QStringView tail)
{
    return QString(u"/api/feedback/threads/" % ApiClient::pathSegment(threadId) % tail);
}

} // namespace

FeedbackService::Metadata FeedbackService::Metadata::make(
    std::optional<QString> appVersion, const QString &locale, LexoRegion region)
{
    return { std::move(appVersion), QStringLiteral("Mac"), locale.left(16), rawValue(region) };
}

FeedbackService::Metadata FeedbackService::Metadata::current(const LexoConfig &config)
{
    return make(config.sources().bundleString(QStringLiteral("CFBundleShortVersionString")), QLocale::system().name(),
        config.region());
}

void FeedbackService::Metadata::writeJson(JsonWriter &w) const
{
    w.write("appVersion", appVersion);
    w.write("deviceModel", deviceModel);
    w.write("locale", locale);
    w.write("region", region);
}

QJsonObject FeedbackService::Metadata::toJson() const
{
    return JsonWriter::objectOf(*this);
}

FeedbackService::Response FeedbackService::Response::fromJson(const QJsonValue &value)
{
    return { JsonReader(value).required<FeedbackMessage>("message") };
}

FeedbackService::Ack FeedbackService::Ack::fromJson(const QJsonValue &value)
{
    return { JsonReader(value).optional<QString>("userLastReadAt") };
}

FeedbackService::FeedbackService(ApiClient &apiClient, Metadata metadata)
    : m_apiClient(apiClient)
    , m_metadata(std::move(metadata))
{
}

QCoro::Task<FeedbackThreadResponse> FeedbackService::openMyThread()
{
    const QJsonObject body { { QStringLiteral("metadata"), m_metadata.toJson() } };
    co_return (co_await m_apiClient.request<ApiEnvelope<FeedbackThreadResponse>>(
                   HTTPMethod::post, openPath, std::nullopt, body))
        .data;
}

QCoro::Task<FeedbackMessage> FeedbackService::sendMessage(QString threadId, QString content)
{
    // Built before the request, so a refused id ends the call with nothing sent; as this is a
    // coroutine, the exception surfaces when the task is awaited.
    const QString path = threadPath(threadId, u"/messages");
    const QJsonObject body { { QStringLiteral("content"), content } };
    co_return (co_await m_apiClient.request<ApiEnvelope<Response>>(HTTPMethod::post, path, std::nullopt, body))
        .data.message;
}

QCoro::Task<> FeedbackService::markRead(QString threadId)
{
    const QString path = threadPath(threadId, u"/read");
    // The decoded answer is dropped; the caller learns only that the call completed.
    co_await m_apiClient.request<ApiEnvelope<Ack>>(HTTPMethod::patch, path);
}

} // namespace lexo
