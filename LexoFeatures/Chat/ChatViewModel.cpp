/*
 * Joins the conversation and the word cards into one model and passes resets on to both. A new
 * conversation empties the cards but keeps the loaded groups, while a sign-out drops these too and
 * makes account work in flight stale.
 */
#include "LexoFeatures/Chat/ChatViewModel.h"

namespace lexo {

ChatViewModel::ChatViewModel(ChatStreaming &service, SessionOnDemand &session, TranslationStreaming *translation,
    LibraryGroupsProviding *library, LibraryReading *libraryApi, VoiceCapturing *voiceCapture,
    ChatTranscribing *transcribe, UserDefaults &defaults, CrashReporter &crashReporter, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_conversation(service, session, voiceCapture, transcribe, this)
    , m_wordCards(translation, library, libraryApi, defaults, crashReporter, clock, this)
{
}

ChatViewModel::~ChatViewModel() = default;

void ChatViewModel::newConversation()
{
    m_conversation.newConversation();
    m_wordCards.clear();
}

QCoro::Task<> ChatViewModel::resetForSignOut()
{
    m_conversation.resetForSignOut();
    m_wordCards.resetForSignOut();
    co_return;
}

} // namespace lexo
