#pragma once

#include "LexoFeatures/Shell/AppRouter.h"
#include "LexoFeatures/Shell/SyncStatusBarViewModel.h"
#include "LexoServices/config/LexoRegion.h"
#include "LexoServices/identity/LexoAuthState.h"
#include "LexoServices/streams/AsyncStream.h"
#include "LexoServices/updates/LexoUpdater.h"

#include <QCoro/QCoroTask>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QtQml/qqmlregistration.h>
#include <optional>

namespace lexo {

class AccountLaunching;
class AccountProfile;
class AccountViewModel;
class AudioPlaybackServicing;
class CnAccountViewModel;
class CaptureLaunching;
class CaptureView;
class ChatViewModel;
class FeedbackViewModel;
class LibraryLaunching;
class LibrarySharing;
class LibraryViewModel;
class ListeningViewModel;
class PracticePreferences;
class PracticeViewModel;
class SpellingViewModel;
class TagSystemsServicing;
class TagSystemsSheetState;
class LocaleState;
class IdentitySessioning;
class SentryService;
class SyncEngining;
class UserDefaults;

// The main window's behaviour around its screens: the launch task of each content instance, the
// onboarding gate and its finish, share links, and the live preferences the window reads (onboarding
// done, ambient style). It outlives the window; the router and the onboarding flag with it.
//
// The account row reads the edition's account model here: `accountViewModel` in the global edition
// (null in China), `cnAccountViewModel` in the China edition (null in the global one); both are null
// until the services are built and notify `accountsChanged` when set. Which one is non-null decides
// the sign-in sheet and the sign-out call, never the region. The library screen reads the app-wide
// `libraryViewModel` (null until the services are built, then notifies `libraryChanged`) and speaks
// through `speak`; its sharing sheets work over `librarySharing` (the same model in the sharing
// role) and its tag sheet over a state made by `makeTagSystemsSheetState`.
class ShellWindowController final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the composition root")
    Q_PROPERTY(lexo::AppRouter *router READ router CONSTANT)
    Q_PROPERTY(bool ready READ isReady NOTIFY readyChanged)
    Q_PROPERTY(lexo::LexoUpdater *updater READ updater NOTIFY readyChanged)
    Q_PROPERTY(bool onboardingCompleted READ onboardingCompleted NOTIFY onboardingCompletedChanged)
    Q_PROPERTY(bool showingOnboarding READ showingOnboarding WRITE setShowingOnboarding NOTIFY showingOnboardingChanged)
    Q_PROPERTY(QString ambientStyle READ ambientStyle NOTIFY ambientStyleChanged)
    Q_PROPERTY(bool agentEnabled READ agentEnabled CONSTANT)
    Q_PROPERTY(bool isChina READ isChina CONSTANT)
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
    Q_PROPERTY(QString localeName READ localeName NOTIFY languageChanged)
    Q_PROPERTY(int launchCount READ launchCount NOTIFY launchCountChanged)
    Q_PROPERTY(bool hasSession READ hasSession NOTIFY hasSessionChanged)
    Q_PROPERTY(lexo::AccountViewModel *accountViewModel READ accountViewModel NOTIFY accountsChanged)
    Q_PROPERTY(lexo::CnAccountViewModel *cnAccountViewModel READ cnAccountViewModel NOTIFY accountsChanged)
    Q_PROPERTY(lexo::LibraryViewModel *libraryViewModel READ libraryViewModel NOTIFY libraryChanged)
    Q_PROPERTY(lexo::AccountProfile *accountProfile READ accountProfile NOTIFY accountsChanged)
    Q_MOC_INCLUDE("LexoFeatures/Accounts/AccountProfile.h")
    // The main window's translate screen; null until the services are built.
    Q_PROPERTY(lexo::CaptureView *captureView READ captureView NOTIFY captureChanged)
    Q_MOC_INCLUDE("LexoFeatures/Capture/CaptureView.h")
    // The listening drill; null until the services are built.
    Q_PROPERTY(lexo::ListeningViewModel *listeningViewModel READ listeningViewModel NOTIFY listeningChanged)
    Q_MOC_INCLUDE("LexoFeatures/Practice/ListeningViewModel.h")
    // The typing and spelling drills and the practice screen's preferences; null until the services
    // are built.
    Q_PROPERTY(lexo::PracticeViewModel *practiceViewModel READ practiceViewModel NOTIFY practiceChanged)
    Q_PROPERTY(lexo::SpellingViewModel *spellingViewModel READ spellingViewModel NOTIFY practiceChanged)
    Q_PROPERTY(lexo::PracticePreferences *practicePreferences READ practicePreferences NOTIFY practiceChanged)
    Q_MOC_INCLUDE("LexoFeatures/Practice/PracticeViewModel.h")
    Q_MOC_INCLUDE("LexoFeatures/Practice/SpellingViewModel.h")
    Q_MOC_INCLUDE("LexoFeatures/Practice/PracticePreferences.h")
    // The chat tutor's one model; null until the services are built.
    Q_PROPERTY(lexo::ChatViewModel *chatViewModel READ chatViewModel NOTIFY chatChanged)
    Q_MOC_INCLUDE("LexoFeatures/Chat/ChatViewModel.h")
    // The one conversation with the developers; null until the services are built.
    Q_PROPERTY(lexo::FeedbackViewModel *feedbackViewModel READ feedbackViewModel NOTIFY feedbackChanged)
    Q_MOC_INCLUDE("LexoFeatures/Feedback/FeedbackViewModel.h")
    // The settings section's state and the folder of its screens (the settings feature sits above
    // the shell); both empty until the services are built.
    Q_PROPERTY(QObject *settings READ settings NOTIFY settingsChanged)
    Q_PROPERTY(QString settingsPages READ settingsPagesText NOTIFY settingsChanged)
    Q_MOC_INCLUDE("LexoFeatures/Accounts/AccountViewModel.h")
    Q_PROPERTY(lexo::LibrarySharing *librarySharing READ librarySharing NOTIFY libraryChanged)
    Q_MOC_INCLUDE("LexoFeatures/Library/LibraryViewModel.h")
    Q_MOC_INCLUDE("LexoFeatures/Sharing/LibrarySharing.h")
    Q_MOC_INCLUDE("LexoFeatures/WordDetail/TagSystemsSheetState.h")
    Q_MOC_INCLUDE("LexoFeatures/Accounts/CnAccountViewModel.h")
    Q_PROPERTY(QString aiDataDisclosure READ aiDataDisclosure NOTIFY linksChanged)
    Q_PROPERTY(QUrl termsURL READ termsURL NOTIFY linksChanged)
    Q_PROPERTY(QUrl privacyURL READ privacyURL NOTIFY linksChanged)
    Q_PROPERTY(QUrl appStoreURL READ appStoreURL NOTIFY linksChanged)
    Q_PROPERTY(QString appStoreLink READ appStoreLink NOTIFY linksChanged)

public:
    // The services the window's launch uses; set once they are built (after the first frame).
    struct Services {
        LibraryLaunching *library = nullptr;
        CaptureLaunching *capture = nullptr;
        AccountLaunching *account = nullptr; // none until the account model is built
        SentryService *sentry = nullptr;
        LexoUpdater *updater = nullptr;
        SyncEngining *syncEngine = nullptr;
        IdentitySessioning *identity = nullptr;
        // The account model of the edition: exactly one of the two once built.
        AccountViewModel *accountViewModel = nullptr;
        CnAccountViewModel *cnAccountViewModel = nullptr;
        // The library screen's model and the player its speak actions use.
        LibraryViewModel *libraryViewModel = nullptr;
        AudioPlaybackServicing *playback = nullptr;
        // The library model as the sharing sheets use it, and the card tag systems.
        LibrarySharing *librarySharing = nullptr;
        TagSystemsServicing *tagSystems = nullptr;
        // The nickname and avatar chosen on this computer, with their pushes.
        AccountProfile *accountProfile = nullptr;
        // The main window's translate screen.
        CaptureView *captureView = nullptr;
        // The listening drill of the practice screen.
        ListeningViewModel *listeningViewModel = nullptr;
        // The chat tutor's model.
        ChatViewModel *chatViewModel = nullptr;
        // The conversation with the developers.
        FeedbackViewModel *feedbackViewModel = nullptr;
        // The typing and spelling drills and the practice screen's preferences.
        PracticeViewModel *practiceViewModel = nullptr;
        SpellingViewModel *spellingViewModel = nullptr;
        PracticePreferences *practicePreferences = nullptr;
        // The settings section's state and the folder of its pages.
        QObject *settings = nullptr;
        QUrl settingsPages;
    };

    ShellWindowController(AppRouter &router, UserDefaults &defaults, LocaleState &locale, LexoRegion region,
        bool agentEnabled, QObject *parent = nullptr);
    ~ShellWindowController() override;

    // The product's own links and texts (LexoLinks of the configuration).
    struct Links {
        QString aiDataDisclosure;
        QUrl termsURL;
        QUrl privacyURL;
        QUrl appStoreURL;
    };

    void setServices(Services services);
    void setLinks(Links links);
    [[nodiscard]] const QString &aiDataDisclosure() const { return m_links.aiDataDisclosure; }
    [[nodiscard]] const QUrl &termsURL() const { return m_links.termsURL; }
    [[nodiscard]] const QUrl &privacyURL() const { return m_links.privacyURL; }
    [[nodiscard]] const QUrl &appStoreURL() const { return m_links.appStoreURL; }
    // The store page as the text the QR code encodes and the copy button copies.
    [[nodiscard]] QString appStoreLink() const { return m_links.appStoreURL.toString(QUrl::FullyEncoded); }
    [[nodiscard]] bool isReady() const { return m_services.library && m_services.capture; }

    [[nodiscard]] AppRouter *router() const { return &m_router; }
    [[nodiscard]] LexoUpdater *updater() const { return m_services.updater; }
    // The placeholder onboarding's one step: consent and completion stored, then the finish.
    Q_INVOKABLE void completeOnboarding();
    // The onboarding replay's finish: consent and completion stored, nothing else.
    Q_INVOKABLE void storeOnboardingConsent();
    [[nodiscard]] bool onboardingCompleted() const;
    [[nodiscard]] bool showingOnboarding() const { return m_showingOnboarding; }
    void setShowingOnboarding(bool showing);
    // "solid", "breath" or "rain": the stored style, any other value "rain".
    [[nodiscard]] QString ambientStyle() const;
    [[nodiscard]] bool agentEnabled() const { return m_agentEnabled; }
    [[nodiscard]] bool isChina() const { return m_region == LexoRegion::cn; }
    [[nodiscard]] QString language() const;
    // "zh-Hans" for Chinese, else the language code itself.
    [[nodiscard]] QString localeName() const;
    [[nodiscard]] int launchCount() const { return m_launchCount; }
    // The account has a session (anonymous or signed in).
    [[nodiscard]] bool hasSession() const { return m_hasSession; }
    [[nodiscard]] AccountViewModel *accountViewModel() const { return m_services.accountViewModel; }
    [[nodiscard]] CnAccountViewModel *cnAccountViewModel() const { return m_services.cnAccountViewModel; }
    [[nodiscard]] LibraryViewModel *libraryViewModel() const { return m_services.libraryViewModel; }
    [[nodiscard]] CaptureView *captureView() const { return m_services.captureView; }
    [[nodiscard]] ListeningViewModel *listeningViewModel() const { return m_services.listeningViewModel; }
    [[nodiscard]] PracticeViewModel *practiceViewModel() const { return m_services.practiceViewModel; }
    [[nodiscard]] SpellingViewModel *spellingViewModel() const { return m_services.spellingViewModel; }
    [[nodiscard]] PracticePreferences *practicePreferences() const { return m_services.practicePreferences; }
    [[nodiscard]] ChatViewModel *chatViewModel() const { return m_services.chatViewModel; }
    [[nodiscard]] FeedbackViewModel *feedbackViewModel() const { return m_services.feedbackViewModel; }
    [[nodiscard]] QObject *settings() const { return m_services.settings; }
    [[nodiscard]] const QUrl &settingsPages() const { return m_services.settingsPages; }
    [[nodiscard]] QString settingsPagesText() const { return m_services.settingsPages.toString(); }
    [[nodiscard]] LibrarySharing *librarySharing() const { return m_services.librarySharing; }
    // A tag-systems sheet state for one word, owned by `owner`: `tags` are the word's lexicon tags
    // as JSON objects, `contentType` "word", "phrase" or "sentence" (anything else: none). None
    // before the services exist.
    Q_INVOKABLE lexo::TagSystemsSheetState *makeTagSystemsSheetState(
        const QVariantList &tags, const QString &contentType, QObject *owner);
    // Speaks a text with the user's voice settings, stopping what plays; nothing before the services.
    Q_INVOKABLE void speak(const QString &text);
    [[nodiscard]] AccountProfile *accountProfile() const { return m_services.accountProfile; }
    // A new sync-status model for one window content, owned by it; none before the services exist.
    Q_INVOKABLE lexo::SyncStatusBarViewModel *makeSyncStatusBarViewModel(QObject *owner);

    // The window content came on screen: the onboarding gate, then its launch task. Content that goes
    // away ends its task at the next step.
    Q_INVOKABLE void contentAppeared();
    Q_INVOKABLE void contentGone();
    Q_INVOKABLE void presentOnboardingIfNeeded();
    Q_INVOKABLE void finishOnboarding();
    Q_INVOKABLE void handleOpenURL(const QUrl &url);
    // Replaces the clipboard's text.
    Q_INVOKABLE void copyToClipboard(const QString &text);
    // Arguments of a launch (this one's or a later one's): every one that parses as a URL.
    void handleLaunchArguments(const QStringList &arguments);

    QCoro::Task<> launchTask();
    QCoro::Task<> onboardingFollowUp();

Q_SIGNALS:
    void readyChanged();
    void onboardingCompletedChanged();
    void showingOnboardingChanged();
    void ambientStyleChanged();
    void languageChanged();
    void launchCountChanged();
    void hasSessionChanged();
    void accountsChanged();
    void libraryChanged();
    void listeningChanged();
    void practiceChanged();
    void captureChanged();
    void chatChanged();
    void feedbackChanged();
    void settingsChanged();
    void linksChanged();
    // The manual update check's answer.
    void updateCheckFinished(lexo::LexoUpdater::CheckResult result);

private:
    QCoro::Task<> followSession(IdentitySessioning &identity);

    AppRouter &m_router;
    UserDefaults &m_defaults;
    LocaleState &m_locale;
    LexoRegion m_region;
    bool m_agentEnabled;
    Services m_services;
    Links m_links;
    bool m_showingOnboarding = false;
    bool m_contentShown = false;
    quint64 m_launchGeneration = 0;
    int m_launchCount = 0;
    bool m_hasSession = false;
    std::optional<AsyncStream<LexoAuthState>> m_sessionStates;
};

} // namespace lexo
