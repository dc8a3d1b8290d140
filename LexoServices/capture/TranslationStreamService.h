#pragma once

#include "LexoServices/capture/TranslationStreaming.h"

namespace lexo {

class ApiClient;
class CrashReporter;

// The quick-translate stream: GET "/api/vocabulary/quick-translate/stream" with the normalised text
// as "q", on a connection of its own, through the main client (its AI-consent gate runs first).
// An empty text fails at once with DomainError::invalidInput, before the gate.
class TranslationStreamService final : public TranslationStreaming {
public:
    TranslationStreamService(ApiClient &apiClient, CrashReporter &crashReporter);

    QCoro::Task<QuickTranslateEventStream> quickTranslate(QString query) override;

private:
    ApiClient &m_apiClient;
    CrashReporter &m_crashReporter;
};

} // namespace lexo
