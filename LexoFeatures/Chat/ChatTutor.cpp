#include "LexoFeatures/Chat/ChatTutor.h"

#include "LexoFeatures/Chat/ChatViewModel.h"
#include "LexoFeatures/ScreenServices.h"
#include "LexoServices/api/ApiClient.h"
#include "LexoServices/chat/ChatStreamService.h"
#include "LexoServices/chat/ChatTranscribeService.h"
#include "LexoServices/config/LexoConfig.h"

namespace lexo {

ChatTutor::ChatTutor(const Parts &parts, QObject *parent)
    : QObject(parent)
    , m_streamClient(
          std::make_unique<ApiClient>(parts.apiBaseURL, parts.headers, ApiClient::makeSession(parts.connectivity)))
    , m_transcribeClient(
          std::make_unique<ApiClient>(parts.apiBaseURL, parts.headers, ApiClient::makeSession(parts.connectivity)))
    , m_stream(std::make_unique<ChatStreamService>(*m_streamClient))
    , m_transcribe(std::make_unique<ChatTranscribeService>(*m_transcribeClient))
    , m_viewModel(std::make_unique<ChatViewModel>(*m_stream, parts.translation, parts.mobileCapture, parts.libraryApi,
          parts.voiceCapture, m_transcribe.get(), parts.defaults, parts.crashReporter, parts.clock))
{
}

ChatTutor::ChatTutor(const ScreenServices &services, QObject *parent)
    : ChatTutor(Parts { services.config.apiBaseURL(), services.headers, services.connectivity, &services.translation,
                    &services.mobileCapture, &services.libraryApi, &services.voiceCapture, services.defaults,
                    services.crashReporter, services.clock },
        parent)
{
}

ChatTutor::~ChatTutor()
{
    // Answered after this, a request would resume into a service or model already gone.
    m_streamClient->cancelInFlight();
    m_transcribeClient->cancelInFlight();
}

QVariantMap ChatTutor::pageInputs() const
{
    return { { QStringLiteral("viewModel"), QVariant::fromValue<QObject *>(m_viewModel.get()) } };
}

QCoro::Task<> ChatTutor::resetForSignOut()
{
    return m_viewModel->resetForSignOut();
}

} // namespace lexo
