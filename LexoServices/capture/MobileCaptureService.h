#pragma once

#include "LexoServices/capture/MobileCapturing.h"

#include <QJsonObject>

namespace lexo {

class JsonWriter;

class ApiClient;

// Posts one item at a time to "/api/vocabulary/mobile-capture" over the main API client.
class MobileCaptureService final : public MobileCapturing {
public:
    struct Body {
        QList<MobileCaptureItem> items;
        QString targetGroupId;

        [[nodiscard]] QJsonObject toJson() const;
        void writeJson(JsonWriter &w) const;
    };

    explicit MobileCaptureService(ApiClient &apiClient);

    QCoro::Task<MobileCaptureResponse> upload(MobileCaptureItem item, QString targetGroupId) override;

private:
    ApiClient &m_apiClient;
};

} // namespace lexo
