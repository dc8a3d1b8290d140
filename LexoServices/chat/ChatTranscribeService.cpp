/*
 * Uploads a local recording and returns the transcript from the reply. transcribe() reads the
 * file, awaits the upload and trims the text. Envelope and its nested Payload mirror the JSON,
 * each reading one required key, so a reply lacking either fails and does not pass for an empty
 * transcript.
 */
#include "LexoServices/chat/ChatTranscribeService.h"

#include "LexoServices/api/ApiClient.h"

#include "domain/json/JsonCoding.h"
#include "domain/json/JsonReader.h"

#include <QFileInfo>

namespace lexo {

ChatTranscribeService::Envelope::Payload ChatTranscribeService::Envelope::Payload::fromJson(const QJsonValue &value)
{
    return { JsonReader(value).required<QString>("text") };
}

QJsonObject ChatTranscribeService::Envelope::Payload::toJson() const
{
    return { { QStringLiteral("text"), text } };
}

ChatTranscribeService::Envelope ChatTranscribeService::Envelope::fromJson(const QJsonValue &value)
{
    return { JsonReader(value).required<Payload>("data") };
}

QJsonObject ChatTranscribeService::Envelope::toJson() const
{
    return { { QStringLiteral("data"), data.toJson() } };
}

ChatTranscribeService::ChatTranscribeService(ApiClient &apiClient)
    : m_apiClient(apiClient)
{
}

QCoro::Task<QString> ChatTranscribeService::transcribe(QUrl fileURL)
{
    const QString path = fileURL.toLocalFile();
    const QByteArray audio = json::readFile(path);
    // Only the last path component goes out: /tmp/a/rec.m4a is sent as rec.m4a.
    const QString fileName = QFileInfo(path).fileName();
    QCoro::Task<Envelope> uploading = m_apiClient.uploadMultipart<Envelope>(QStringLiteral("/api/chat/transcribe"),
        audio, fileName, QStringLiteral("audio/mp4"), QStringLiteral("audio"), {});
    const Envelope reply = co_await std::move(uploading);
    const QString text = reply.data.text.trimmed();
    co_return text;
}

} // namespace lexo
