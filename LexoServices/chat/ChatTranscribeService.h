#pragma once

#include "LexoServices/chat/ChatTranscribing.h"

#include <QJsonObject>
#include <QJsonValue>

namespace lexo {

class ApiClient;

// The chat's speech to text: the recording uploaded whole as the multipart part "audio" (under its
// own file name, "audio/mp4") to "/api/chat/transcribe" through the chat's own client (no AI-consent
// gate), answered with {"data": {"text": …}}. A file that cannot be read fails before anything is
// sent (PersistenceError); every failure is thrown unchanged, nothing is logged or retried.
class ChatTranscribeService final : public ChatTranscribing {
public:
    // The reply body; other keys are ignored.
    struct Envelope {
        struct Payload {
            QString text;

            [[nodiscard]] static Payload fromJson(const QJsonValue &value);
            [[nodiscard]] QJsonObject toJson() const;
            friend bool operator==(const Payload &, const Payload &) = default;
        };

        Payload data;

        [[nodiscard]] static Envelope fromJson(const QJsonValue &value);
        [[nodiscard]] QJsonObject toJson() const;
        friend bool operator==(const Envelope &, const Envelope &) = default;
    };

    explicit ChatTranscribeService(ApiClient &apiClient);

    QCoro::Task<QString> transcribe(QUrl fileURL) override;

private:
    ApiClient &m_apiClient;
};

} // namespace lexo
