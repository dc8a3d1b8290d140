#pragma once

#include "LexoFeatures/Chat/ChatViewModel.h"
#include "LexoServices/account/SignOutResetting.h"
#include "LexoServices/identity/UserChange.h"
#include "LexoServices/streams/AsyncStream.h"

#include <QCoro/QCoroTask>

#include <QObject>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace lexo {

class ApiClient;
class AuthHeaderInjecting;
class ChatStreamService;
class ChatTranscribeService;
class Clock;
class ConnectivityWatching;
class CrashReporter;
class IdentitySessioning;
class LibraryGroupsProviding;
class LibraryReading;
class SessionOnDemand;
class TranslationStreaming;
class UserDefaults;
class VoiceCapturing;

// The chat tutor's screen and what only it uses: a reply streams for minutes and a recording uploads
// for seconds, so each has an API client of its own, on a session of its own and without the main
// client's AI-request gate, with its service; the view model the page takes works over them. Going,
// it ends its clients' requests first, while everything awaiting them still exists. The conversation
// is the signed-in account's: a sign-out resets the view model, and the word cards follow each new
// user of the identity session.
class ChatTutor final : public QObject, public SignOutResetting {
    Q_OBJECT

public:
    // What the tutor takes from the application; every part marked as a pointer may be absent.
    struct Needs {
        QUrl apiBaseURL;
        AuthHeaderInjecting &headers;
        ConnectivityWatching *connectivity = nullptr;
        TranslationStreaming *translation = nullptr;
        // The way the word cards change the library, and its reads, the groups their picker offers.
        LibraryGroupsProviding &library;
        LibraryReading *libraryApi = nullptr;
        VoiceCapturing *voiceCapture = nullptr;
        UserDefaults &defaults;
        CrashReporter &crashReporter;
        Clock &clock;
        // Who is signed in; without it the word cards follow no change of user.
        IdentitySessioning *identity = nullptr;
        // Asked for the session at once when the user sends or retries without one.
        SessionOnDemand &session;
    };

    // The tutor's page in the features' modules.
    static constexpr const char *page = "Chat/AgentRootView.qml";

    explicit ChatTutor(const Needs &needs, QObject *parent = nullptr);
    ~ChatTutor() override;

    [[nodiscard]] ChatViewModel &viewModel() const { return *m_viewModel; }
    // The page's required properties: the view model.
    [[nodiscard]] QVariantMap pageInputs() const;
    QCoro::Task<> resetForSignOut() override;
    [[nodiscard]] ApiClient &streamClient() const { return *m_streamClient; }
    [[nodiscard]] ApiClient &transcribeClient() const { return *m_transcribeClient; }

private:
    QCoro::Task<> followUsers();

    std::unique_ptr<ApiClient> m_streamClient;
    std::unique_ptr<ApiClient> m_transcribeClient;
    std::unique_ptr<ChatStreamService> m_stream;
    std::unique_ptr<ChatTranscribeService> m_transcribe;
    std::unique_ptr<ChatViewModel> m_viewModel;
    std::optional<AsyncStream<UserChange>> m_userChanges;
};

} // namespace lexo
