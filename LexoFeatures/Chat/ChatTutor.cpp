#include "LexoFeatures/Chat/ChatTutor.h"

#include "LexoFeatures/Chat/ChatViewModel.h"
#include "LexoServices/api/ApiClient.h"
#include "LexoServices/chat/ChatStreamService.h"
#include "LexoServices/chat/ChatTranscribeService.h"

namespace lexo {

ChatTutor::ChatTutor(const Needs &needs, QObject *parent)
    : QObject(parent)
    , m_streamClient(
          std::make_unique<ApiClient>(needs.apiBaseURL, needs.headers, ApiClient::makeSession(needs.connectivity)))
    , m_transcribeClient(
          std::make_unique<ApiClient>(needs.apiBaseURL, needs.headers, ApiClient::makeSession(needs.connectivity)))
    , m_stream(std::make_unique<ChatStreamService>(*m_streamClient))
    , m_transcribe(std::make_unique<ChatTranscribeService>(*m_transcribeClient))
    , m_viewModel(std::make_unique<ChatViewModel>(*m_stream, needs.translation, needs.mobileCapture, needs.libraryApi,
          needs.voiceCapture, m_transcribe.get(), needs.defaults, needs.crashReporter, needs.clock, needs.library))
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
