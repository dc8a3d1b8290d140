#pragma once

#include "LexoPersistence/PersistenceContainer.h"
#include "LexoPlatform/IdentityConfig.h"
#include "LexoPlatform/ModelWorkerThread.h"
#include "LexoServices/config/LexoConfig.h"

#include "Lexo/AppReopenDelegate.h"
#include "LexoFeatures/Accounts/AccountStack.h"
#include "LexoFeatures/Accounts/SignedOutCleaning.h"
#include "LexoFeatures/Shell/AppScreen.h"
#include "LexoFeatures/Shell/AppSidebar.h"
#include "LexoPlatform/desktop/AttentionRequesting.h"
#include "LexoPlatform/desktop/WindowSummons.h"

#include <QCoro/QCoroTask>

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QQmlEngine;
class QQuickWindow;

namespace lexo {

class AccountService;
class AccountLauncher;
class AccountViewModel;
class ApiClients;
class AppLaunchTasks;
class AppPlatform;
class AppRouter;
class AppServices;
class BackendReachability;
class MainWindowHost;
class ScreenSoundNotice;
class ShellWindowController;
class AudioPlaybackService;
class AccountProfile;
class AudioSettingsSyncService;
class AuthHeaderInjecting;
class CaptureCacheStore;
class CaptureSyncService;
class CaptureView;
class ReviewPromptService;
class CaptureLibraryPresence;
class CaptureViewModel;
class Clock;
class CnAccountViewModel;
class CnAuthService;
class CnOtpClient;
class DesktopReach;
class HotKeyRegistering;
class CnKeychainTokenStore;
class DetailCacheStore;
class FeedbackCenter;
class FeedbackService;
class FeedbackViewModel;
class FirebaseAuthService;
class FloatingPanelHost;
class FloatingTranslatorController;
class SelectionPopupController;
class GoogleOAuthSignIn;
class IdentitySessioning;
class LexoUpdater;
class LibraryApiClient;
class LibraryCacheStore;
class LibraryViewModel;
class ListeningArchiveService;
class LocaleState;
class MobileCaptureService;
class OTPService;
class PracticeArchiveCacheStore;
class PracticeArchiveStore;
class PcmPlaying;
class RestIdentitySdk;
class SecretStoring;
class SentryService;
class SyncEngine;
class SystemConnectivity;
class TagSystemsService;
class TagSystemsSheets;
class TranslationStreamService;
class UserDefaults;
class UserSyncService;
class VoiceCaptureService;
class VoiceRecorderDevice;
class VoiceTranslateService;

// The one composition root: reads the region once, starts crash reporting, builds the identity
// objects of the edition, the clients of the backend (ApiClients), every service, cache store, toast
// centre and view model shared by several parts exactly once, hands each its collaborators by
// constructor, registers the sidebar's screens (each feature's entry builds what only its screen uses,
// when the screen first shows) and starts the launch tasks. Everything it builds
// lives as long as it does; destroying it stops the launch tasks first.
class LexoMacApp final : public QObject, public SignedOutCleaning {
    Q_OBJECT

public:
    // What differs between the installed application and a test run.
    struct Environment {
        ConfigSources sources;
        // The keychain of a service name (the desktop's Secret Service in the application).
        std::function<std::unique_ptr<SecretStoring>(const QString &service)> makeSecretStore;
        // Where the local cache lives; none: the user's data folder.
        std::optional<StoreLocation> storeLocation;
        // The China edition's crash-report hosts (the maker's in-country domains).
        QStringList sentryAllowedHostsCn;
        // The desktop-wide shortcuts' registrar; none: the running session's own.
        std::function<std::unique_ptr<HotKeyRegistering>()> makeHotKeys;
    };

    // Everything the root builds over the platform (preferences, clock, player) lives as long as the
    // root; the platform outlives it.
    LexoMacApp(Environment environment, AppPlatform &platform, QObject *parent = nullptr);
    ~LexoMacApp() override;

    // Steps 2 to the launch tasks: read the region, crash reporting, identity, clients, services, view
    // models, launch tasks. Called once, after the first frame. Returns without waiting for the keychain:
    // the identity services read their stored session in the background and publish it when it comes.
    void start();
    [[nodiscard]] bool isStarted() const { return m_started; }

    // The main window, built through the engine (the root keeps its navigation and onboarding state
    // across windows); a later call builds it again after it was closed.
    QQuickWindow *openMainWindow(QQmlEngine &engine);
    // Another launch or the tray asked for the application: bring the window back, in front, with
    // the launch's activation token or startup id (empty: none).
    void reopen(const QString &activation);
    // URLs a launch was given: handled now, or once the services are built. A hot-key option
    // ("--translate-selection") is a press of that shortcut, with the launch's activation token.
    void handleLaunchArguments(const QStringList &arguments, const QString &startupId = {});
    // The tray's "迷你翻译窗": the floating translator shows or hides (nothing before start()).
    void toggleFloatingTranslator();
    // A later launch handed over its arguments: a hot-key option is only that press (the window
    // stays as it is), anything else brings the window back first.
    void handleActivation(const QStringList &arguments, const QString &startupId);

    // The main window's controller: what the window shows and the services it publishes to it.
    [[nodiscard]] ShellWindowController &shell() const { return *m_shell; }

    // The sign-out clean-up the account model awaits once an account's session ended.
    QCoro::Task<> signedOutCleanup() override;

private:
    [[nodiscard]] LexoRegion region() const { return m_config.region(); }
    // The edition's identity (over the sign-in code client in China); its header injector.
    AuthHeaderInjecting &buildIdentity(CnOtpClient *cnOtp);
    // The edition's identity session, once built.
    [[nodiscard]] IdentitySessioning *identitySession() const;
    void configureIdentitySDK();
    void buildChinaIdentity(CnOtpClient &cnOtp);
    // The services over the main client, then the parts below, in this order.
    void buildServices();
    // The library and translate models with their stores, toasts and the translate screen's view.
    void buildLibraryAndCapture();
    // The edition's account model, its launcher and the profile.
    void buildAccount();
    // The toasts of the screen on show, for what the application itself tells the user: the
    // library's, the settings', else the translate screen's.
    [[nodiscard]] FeedbackCenter &toastsOnShow() const;
    // The screens of the sidebar's sections, each through its feature's entry, given what the entry
    // declares it needs when its page first shows.
    void registerScreens();
    template <typename Entry> void addScreen(AppSidebar section, std::function<typename Entry::Needs()> makeNeeds);
    void buildFloatingTranslator(const IdentitySessioning *identity);
    void startLaunchTasks();

    Environment m_environment;
    UserDefaults &m_defaults;
    AudioPlaybackService &m_playback;
    Clock &m_clock;
    std::function<std::unique_ptr<PcmPlaying>()> m_makeSoundOutput;
    std::function<std::unique_ptr<VoiceRecorderDevice>()> m_makeMicrophone;
    LexoConfig m_config;
    bool m_started = false;
    QStringList m_pendingArguments;
    std::optional<std::pair<QString, QString>> m_pendingHotKey;

    // The desktop's attention request, and the one bring-forward of every window of ours over it.
    std::unique_ptr<AttentionRequesting> m_attention;
    WindowSummons m_summons;
    AppReopenDelegate m_reopenDelegate;
    std::unique_ptr<LocaleState> m_locale;
    std::unique_ptr<DesktopReach> m_desktopReach;
    std::unique_ptr<AppRouter> m_router;
    std::unique_ptr<ShellWindowController> m_shell;
    std::unique_ptr<SentryService> m_sentry;
    std::unique_ptr<SystemConnectivity> m_connectivity;
    // Whether the backend is out of reach, as the translations and the live sync find it.
    std::unique_ptr<BackendReachability> m_backendReachability;

    // Identity of the global edition.
    IdentityConfig m_identityConfig;
    std::unique_ptr<SecretStoring> m_identityKeychain;
    std::unique_ptr<RestIdentitySdk> m_identitySdk;
    std::unique_ptr<GoogleOAuthSignIn> m_googleSignIn;
    std::unique_ptr<FirebaseAuthService> m_auth;
    // Identity of the China edition (over the clients' sign-in code client, which it leaves alone
    // once the clients are cancelled).
    std::unique_ptr<SecretStoring> m_cnKeychain;
    std::unique_ptr<CnKeychainTokenStore> m_cnTokenStore;
    std::unique_ptr<CnAuthService> m_cnAuth;
    std::unique_ptr<AuthHeaderInjecting> m_headerInjector;

    // The stores' one worker thread: it outlives them all.
    std::unique_ptr<ModelWorkerThread> m_storeThread;
    std::unique_ptr<DetailCacheStore> m_detailCache;
    // The clients of the backend, after the header injector and the detail cache they use.
    std::unique_ptr<ApiClients> m_clients;
    std::unique_ptr<TranslationStreamService> m_translation;
    std::unique_ptr<LibraryApiClient> m_libraryApi;
    std::unique_ptr<SyncEngine> m_syncEngine;
    std::unique_ptr<MobileCaptureService> m_mobileCapture;
    std::unique_ptr<VoiceTranslateService> m_voiceTranslate;
    std::unique_ptr<AudioSettingsSyncService> m_audioSettingsSync;
    std::unique_ptr<TagSystemsService> m_tagSystems;
    std::unique_ptr<TagSystemsSheets> m_tagSheets;
    std::unique_ptr<OTPService> m_otp;
    std::unique_ptr<AccountService> m_accountService;
    std::unique_ptr<FeedbackService> m_feedback;
    // The one conversation with the developers, for the sidebar and the settings.
    std::unique_ptr<FeedbackViewModel> m_feedbackViewModel;
    std::unique_ptr<CaptureSyncService> m_captureSync;
    std::unique_ptr<UserSyncService> m_userSync;
    std::unique_ptr<FeedbackCenter> m_libraryFeedbackCenter;
    std::unique_ptr<LibraryCacheStore> m_libraryCache;
    std::unique_ptr<CaptureCacheStore> m_captureCache;
    std::unique_ptr<LibraryViewModel> m_libraryViewModel;
    std::unique_ptr<VoiceRecorderDevice> m_recorderDevice;
    std::unique_ptr<VoiceCaptureService> m_voiceCapture;
    std::unique_ptr<FeedbackCenter> m_captureFeedbackCenter;
    // The settings pages' toasts, built here since the application tells things on them too.
    std::unique_ptr<FeedbackCenter> m_settingsFeedbackCenter;
    std::unique_ptr<CaptureViewModel> m_captureViewModel;
    // The timeline's "in the library" tags over the library's word lists.
    std::unique_ptr<CaptureLibraryPresence> m_captureLibraryPresence;
    std::unique_ptr<ReviewPromptService> m_reviewPrompt;
    // The main window's translate screen over the capture model.
    std::unique_ptr<CaptureView> m_captureView;
    // A pronunciation that stays silent, told on the screen shown (the practice screen tells its own).
    std::unique_ptr<ScreenSoundNotice> m_screenSoundNotice;
    std::unique_ptr<LexoUpdater> m_updater;
    std::unique_ptr<ListeningArchiveService> m_listeningArchive;
    std::unique_ptr<PracticeArchiveCacheStore> m_practiceArchiveCache;
    std::unique_ptr<PracticeArchiveStore> m_practiceArchiveStore;
    // The account model after everything its sign-out clean-up touches, so that it goes first.
    std::unique_ptr<AccountViewModel> m_accountViewModel;
    std::unique_ptr<CnAccountViewModel> m_cnAccountViewModel;
    std::optional<AccountStack> m_accountStack;
    std::unique_ptr<AccountLauncher> m_accountLauncher;
    std::unique_ptr<AccountProfile> m_accountProfile;
    // The floating translator after everything its panel shows; its panel is made in the main
    // window's engine once there is one.
    QQmlEngine *m_qmlEngine = nullptr;
    std::unique_ptr<FloatingPanelHost> m_floatingPanels;
    std::unique_ptr<FloatingTranslatorController> m_floatingTranslator;
    // X11 only: the icon next to other applications' selections.
    std::unique_ptr<SelectionPopupController> m_selectionPopup;
    // The registered screens (each owns its entry and what the entry built, so they go before what
    // those use) and what the window takes, published to the shell.
    std::vector<std::unique_ptr<AppScreen>> m_screens;
    std::unique_ptr<AppServices> m_appServices;
    // Last, so that they go first: the window and the launch tasks are fenced before anything they
    // use is destroyed.
    std::unique_ptr<AppLaunchTasks> m_launchTasks;
    std::unique_ptr<MainWindowHost> m_windowHost;
};

} // namespace lexo
