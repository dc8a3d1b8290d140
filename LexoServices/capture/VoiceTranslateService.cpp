/*
 * Reads a recorded file into memory, uploads it and turns the reply's lines into translation
 * events. Responsibility for deleting the file is held by a local guard during the upload and
 * passes to the event stream once that opens.
 */
#include "LexoServices/capture/VoiceTranslateService.h"

#include "LexoServices/api/ApiClient.h"
#include "LexoServices/streams/NDJSONEventStream.h"

#include "LexoPlatform/CrashReporter.h"
#include "domain/json/JsonCoding.h"

#include <QFile>

namespace lexo {
namespace {

constexpr NDJSONEventStreamRules voiceTranslateServiceRules {
    u"Bad voice NDJSON · skip · %{private}s · type=%{public}s · length=%ld · error=%{public}s", 100, false
};

} // namespace

VoiceTranslateService::VoiceTranslateService(ApiClient &apiClient, CrashReporter &crashReporter)
    : m_apiClient(apiClient)
    , m_crashReporter(crashReporter)
{
}

QCoro::Task<QuickTranslateEventStream> VoiceTranslateService::voiceTranslate(QUrl fileURL)
{
    const QString path = fileURL.toLocalFile();
    // The recording is ours from here: it goes when the stream ends, or on the way out when no
    // stream opens (no consent, offline, a failing status).
    StreamEnd deleteRecording = onStreamEnd([path] { QFile::remove(path); });
    // Read after the guard is made, so that an exception here also removes the file. The bytes
    // stay in this coroutine for the breadcrumb's size below.
    const QByteArray audio = json::readFile(path);

    // Taken before the await so that the lines after it need no member of the service.
    CrashReporter &crashReporter = m_crashReporter;
    QCoro::Task<LineStream> opening
        = m_apiClient.uploadMultipart(QStringLiteral("/api/vocabulary/voice-translate/stream"), audio,
            QStringLiteral("recording.m4a"), QStringLiteral("audio/mp4"), QStringLiteral("audio"), {});
    LineStream lines = co_await openLineStream(std::move(opening));

    // Left only once the stream has opened, and carries just the size of the audio.
    const QMap<QString, QString> data { { QStringLiteral("bytes"), QString::number(audio.size()) } };
    crashReporter.addBreadcrumb(
        QStringLiteral("translation"), QStringLiteral("voiceTranslate started"), CrashReporter::Level::info, data);
    // Moving the guard keeps the file until the stream ends; left here, it would act as soon as
    // this coroutine returned.
    co_return NDJSONEventStream<QuickTranslateStreamEvent>::open(
        std::move(lines), voiceTranslateServiceRules, std::move(deleteRecording));
}

} // namespace lexo
