#pragma once

#include "LexoServices/account/Feedbacking.h"
#include "LexoServices/config/LexoRegion.h"

#include <QJsonObject>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

class JsonWriter;

class ApiClient;
class LexoConfig;

// The developer-feedback thread over "/api/feedback/threads". Keeps no state.
class FeedbackService final : public Feedbacking {
public:
    // What the client tells the backend about itself when it opens the thread.
    struct Metadata {
        std::optional<QString> appVersion; // key left out when unknown
        QString deviceModel;
        QString locale;
        QString region;

        // `locale` is cut to its first 16 characters.
        [[nodiscard]] static Metadata make(std::optional<QString> appVersion, const QString &locale, LexoRegion region);
        // The bundle's version, the system locale's name and the running edition.
        [[nodiscard]] static Metadata current(const LexoConfig &config);
        [[nodiscard]] QJsonObject toJson() const;
        void writeJson(JsonWriter &w) const;
        friend bool operator==(const Metadata &, const Metadata &) = default;
    };

    // Data of the send answer.
    struct Response {
        static constexpr std::u16string_view typeName = u"Response";
        FeedbackMessage message;
        [[nodiscard]] static Response fromJson(const QJsonValue &value);
    };

    // Data of the mark-read answer.
    struct Ack {
        static constexpr std::u16string_view typeName = u"Ack";
        std::optional<QString> userLastReadAt;
        [[nodiscard]] static Ack fromJson(const QJsonValue &value);
    };

    static inline const QString openPath = QStringLiteral("/api/feedback/threads/me");

    FeedbackService(ApiClient &apiClient, Metadata metadata);

    QCoro::Task<FeedbackThreadResponse> openMyThread() override;
    // An empty thread id, "." or ".." is refused with NetworkError::invalidURL before sending; any
    // other id is one percent-encoded path segment.
    QCoro::Task<FeedbackMessage> sendMessage(QString threadId, QString content) override;
    QCoro::Task<> markRead(QString threadId) override;

private:
    ApiClient &m_apiClient;
    Metadata m_metadata;
};

} // namespace lexo
