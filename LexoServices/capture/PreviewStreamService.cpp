/*
 * Gets word details in two ways: a POST whose reply is read line by line as typed events, and a
 * GET whose enveloped reply is decoded whole. For the stream, the opening request is awaited first
 * and only an opened line stream is wrapped into events, so a failure to open reaches the caller
 * before any event stream exists. No result is kept between calls, so the cache lookup and the
 * priming call have nothing to do.
 */
#include "LexoServices/capture/PreviewStreamService.h"

#include "LexoServices/api/ApiClient.h"
#include "LexoServices/streams/NDJSONEventStream.h"

#include "domain/errors/NetworkError.h"
#include "domain/json/ApiEnvelope.h"
#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {
namespace {

constexpr NDJSONEventStreamRules rules {
    u"Preview NDJSON malformed · skipping · %{private}s · type=%{public}s · length=%ld · error=%{public}s", 80, true
};

} // namespace

void PreviewStreamService::PreviewBody::writeJson(JsonWriter &w) const
{
    w.write("content", content);
    w.write("contentType", contentType);
    w.write("meanings", meanings);
    w.write("unitId", unitId);
}

QJsonObject PreviewStreamService::PreviewBody::toJson() const
{
    return JsonWriter::objectOf(*this);
}

PreviewStreamService::Payload PreviewStreamService::Payload::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // The flag is read as required even though fetchDetail() passes it on to nobody; the other two
    // values may be missing from a good answer.
    return {
        r.required<bool>("detailReady"),
        r.optional<CachedDetailBag>("detail"),
        r.optional<QList<V3Extension>>("extensions"),
    };
}

PreviewStreamService::PreviewStreamService(ApiClient &apiClient)
    : m_apiClient(apiClient)
{
}

QCoro::Task<PreviewEventStream> PreviewStreamService::previewStream(
    QString content, QString contentType, std::optional<QList<LibraryMeaning>> meanings, std::optional<QString> unitId)
{
    const PreviewBody body { std::move(content), std::move(contentType), std::move(meanings), std::move(unitId) };
    QCoro::Task<LineStream> opening = m_apiClient.streamLines(
        HTTPMethod::post, QStringLiteral("/api/vocabulary/preview/stream"), std::nullopt, QJsonValue(body.toJson()));
    LineStream lines = co_await openLineStream(std::move(opening));
    // The end callback is empty because this stream holds no resource of its own to release.
    co_return NDJSONEventStream<PreviewStreamEvent>::open(std::move(lines), rules, onStreamEnd([] {}));
}

QCoro::Task<std::optional<CachedDetailFetch>> PreviewStreamService::fetchDetail(QString unitId)
{
    const QString path = QString(u"/api/vocabulary/words/" % ApiClient::pathSegment(unitId) % u"/detail");
    const auto envelope = co_await m_apiClient.request<ApiEnvelope<Payload>>(HTTPMethod::get, path);
    // A missing extensions list becomes an empty one, while a missing detail stays none, so
    // callers need to check only the detail.
    co_return CachedDetailFetch { envelope.data.detail, envelope.data.extensions.value_or(QList<V3Extension>()) };
}

QCoro::Task<std::optional<CachedDetailFetch>> PreviewStreamService::cachedDetail(QString)
{
    co_return std::nullopt;
}

void PreviewStreamService::prime(QList<QString>) { }

} // namespace lexo
