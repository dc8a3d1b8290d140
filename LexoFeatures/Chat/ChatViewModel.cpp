#include "LexoFeatures/Chat/ChatViewModel.h"

namespace lexo {

ChatViewModel::ChatViewModel(ChatStreaming &service, TranslationStreaming *translation, MobileCapturing *mobileCapture,
    LibraryApiClienting *libraryApi, VoiceCapturing *voiceCapture, ChatTranscribing *transcribe, UserDefaults &defaults,
    CrashReporter &crashReporter, Clock &clock, LibraryGroupsProviding *library, QObject *parent)
    : QObject(parent)
    , m_conversation(service, voiceCapture, transcribe, this)
    , m_wordCards(translation, mobileCapture, libraryApi, defaults, crashReporter, clock, library, this)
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
