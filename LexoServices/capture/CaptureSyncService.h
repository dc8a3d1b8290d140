#pragma once

#include "LexoServices/capture/CaptureSyncing.h"

#include <QJsonObject>

#include <string_view>

namespace lexo {

class JsonWriter;

class ApiClient;

// The capture timeline over the main API client: "/api/capture/timeline" and its turns. Answers are
// bare objects, not enveloped.
class CaptureSyncService final : public CaptureSyncing {
public:
    // The post's body: {"turn": {...}}.
    struct Body {
        CaptureTurnUpsertPayload turn;

        [[nodiscard]] QJsonObject toJson() const;
        void writeJson(JsonWriter &w) const;
    };

    struct Response {
        static constexpr std::u16string_view typeName = u"CaptureSyncService.Response";

        bool success = false;
        QList<CaptureTurnWire> turns;

        [[nodiscard]] static Response fromJson(const QJsonValue &value);
    };

    struct UpsertResponse {
        static constexpr std::u16string_view typeName = u"CaptureSyncService.UpsertResponse";

        bool success = false;

        [[nodiscard]] static UpsertResponse fromJson(const QJsonValue &value);
    };

    // Most turns one fetch asks for.
    static constexpr qint64 maxLimit = 200;

    explicit CaptureSyncService(ApiClient &apiClient);

    // A fetch answered with "success": false throws NetworkError::httpStatus with the answer's status
    // and body, so that no caller mistakes a server failure for an empty timeline.
    QCoro::Task<QList<CaptureTurnWire>> fetchTimeline(qint64 limit) override;
    // The answer's "success" is decoded but not looked at.
    QCoro::Task<void> upsertTurn(CaptureTurnUpsertPayload turn) override;
    // The id travels as one path segment; an empty id, "." and ".." are refused before sending.
    QCoro::Task<void> deleteTurn(QString id) override;
    QCoro::Task<void> patchTurnSaved(QString id, std::optional<QString> savedGroupId,
        std::optional<QString> savedGroupName, std::optional<QString> savedUnitId) override;

    // min(limit, 200), and at least 1.
    [[nodiscard]] static qint64 clampedLimit(qint64 limit);

private:
    ApiClient &m_apiClient;
};

} // namespace lexo
