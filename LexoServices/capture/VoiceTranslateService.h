#pragma once

#include "LexoServices/capture/VoiceTranslating.h"

namespace lexo {

class ApiClient;
class CrashReporter;

// The voice translate stream: the recording uploaded whole as the multipart part "audio"
// ("recording.m4a", "audio/mp4") to "/api/vocabulary/voice-translate/stream" through the main
// client (its AI-consent gate runs first), answered with NDJSON events.
class VoiceTranslateService final : public VoiceTranslating {
public:
    VoiceTranslateService(ApiClient &apiClient, CrashReporter &crashReporter);

    QCoro::Task<QuickTranslateEventStream> voiceTranslate(QUrl fileURL) override;

private:
    ApiClient &m_apiClient;
    CrashReporter &m_crashReporter;
};

} // namespace lexo
