/*
 * Builds the chat from the bottom up: two API clients, a service over each, then the view model
 * over both services, which pageInputs hands to the page. Given an identity, the constructor also
 * starts a coroutine that reads its user changes until the stream ends and passes a change to
 * another user on to the word cards.
 */
#include "LexoFeatures/Chat/ChatTutor.h"

#include "LexoFeatures/Chat/ChatViewModel.h"
#include "LexoServices/api/ApiClient.h"
#include "LexoServices/chat/ChatStreamService.h"
#include "LexoServices/chat/ChatTranscribeService.h"
#include "LexoServices/identity/IdentitySessioning.h"

#include <QPointer>

namespace lexo {

ChatTutor::ChatTutor(const Needs &needs, QObject *parent)
    : QObject(parent)
    , m_streamClient(
          std::make_unique<ApiClient>(needs.apiBaseURL, needs.headers, ApiClient::makeSession(needs.connectivity)))
    , m_transcribeClient(
          std::make_unique<ApiClient>(needs.apiBaseURL, needs.headers, ApiClient::makeSession(needs.connectivity)))
    , m_stream(std::make_unique<ChatStreamService>(*m_streamClient))
    , m_transcribe(std::make_unique<ChatTranscribeService>(*m_transcribeClient))
    , m_viewModel(std::make_unique<ChatViewModel>(*m_stream, needs.session, needs.translation, &needs.library,
          needs.libraryApi, needs.voiceCapture, m_transcribe.get(), needs.defaults, needs.crashReporter, needs.clock))
{
    // The stream must be in place before followUsers starts, because that coroutine runs at once
    // up to its first wait and dereferences m_userChanges on the way.
    if (needs.identity) {
        m_userChanges.emplace(needs.identity->userChanges());
        (void)followUsers();
    }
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

QCoro::Task<> ChatTutor::followUsers()
{
    // The tutor can be destroyed while the coroutine waits, so members are touched again only
    // after self is found alive.
    const QPointer<ChatTutor> self(this);
    for (;;) {
        QCoro::Task<std::optional<UserChange>> reading = m_userChanges->next();
        const std::optional<UserChange> change = co_await std::move(reading);
        if (!change || !self)
            co_return;
        if (change->isAnotherUser())
            m_viewModel->wordCards()->followNewUser();
    }
}

} // namespace lexo
