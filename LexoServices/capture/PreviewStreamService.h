#pragma once

#include "LexoServices/capture/PreviewStreaming.h"

#include "domain/word/CachedDetailBag.h"
#include "domain/word/V3Extension.h"

#include <QJsonObject>

#include <string_view>

namespace lexo {

class JsonWriter;

class ApiClient;

// The word-detail service on the main client: POST "/api/vocabulary/preview/stream" streams
// generated fields (after the AI-consent gate), GET "/api/vocabulary/words/<id>/detail" fetches a
// unit's stored detail. It keeps no cache.
class PreviewStreamService final : public PreviewStreaming {
public:
    // The preview request's JSON body; absent optionals are left out.
    struct PreviewBody {
        QString content;
        QString contentType;
        std::optional<QList<LibraryMeaning>> meanings;
        std::optional<QString> unitId;

        [[nodiscard]] QJsonObject toJson() const;
        void writeJson(JsonWriter &w) const;
        friend bool operator==(const PreviewBody &, const PreviewBody &) = default;
    };

    // The `data` of the stored-detail answer.
    struct Payload {
        static constexpr std::u16string_view typeName = u"PreviewStreamService.Payload";

        bool detailReady = false;
        std::optional<CachedDetailBag> detail;
        std::optional<QList<V3Extension>> extensions;

        [[nodiscard]] static Payload fromJson(const QJsonValue &value);
        friend bool operator==(const Payload &, const Payload &) = default;
    };

    explicit PreviewStreamService(ApiClient &apiClient);

    QCoro::Task<PreviewEventStream> previewStream(QString content, QString contentType,
        std::optional<QList<LibraryMeaning>> meanings, std::optional<QString> unitId) override;
    // The stored detail whether or not the server calls it ready: an unfinished one has no bag.
    // Never none. The id is sent as one path segment.
    QCoro::Task<std::optional<CachedDetailFetch>> fetchDetail(QString unitId) override;
    // Always none: there is no cache here.
    QCoro::Task<std::optional<CachedDetailFetch>> cachedDetail(QString unitId) override;
    void prime(QList<QString> unitIds) override;

private:
    ApiClient &m_apiClient;
};

} // namespace lexo
