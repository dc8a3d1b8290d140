/*
 * Builds the application's object graph and carries it from launch to sign-out. The constructor
 * makes what is needed before `start`: configuration, locale, router, shell and desktop access.
 * `start` then builds the identity inside the clients' constructor, the services over the clients,
 * the launch tasks, the floating translator and the screens, and gives them to the shell. Launch
 * arguments and hot keys that arrive earlier are kept and replayed at the end of `start`. The
 * region decides which identity and account model exist, so later code goes through
 * `identitySession` and the account stack or branches on the region.
 */
#include "Lexo/LexoMacApp.h"

#include "Lexo/ApiClients.h"
#include "Lexo/AppPlatform.h"
#include "Lexo/FloatingPanelHost.h"
#include "Lexo/MainWindowHost.h"
#include "LexoDesignSystem/feedback/FeedbackCenter.h"
#include "LexoDesignSystem/tokens/LexoColor.h"
#include "LexoDesignSystem/tokens/LexoIcon.h"
#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoFeatures/Accounts/AccountLauncher.h"
#include "LexoFeatures/Accounts/AccountProfile.h"
#include "LexoFeatures/Accounts/AccountViewModel.h"
#include "LexoFeatures/Accounts/CnAccountViewModel.h"
#include "LexoFeatures/Capture/CaptureLibraryPresence.h"
#include "LexoFeatures/Capture/CaptureScreenEntry.h"
#include "LexoFeatures/Capture/CaptureView.h"
#include "LexoFeatures/Capture/CaptureViewModel.h"
#include "LexoFeatures/Chat/ChatTutor.h"
#include "LexoFeatures/Feedback/FeedbackViewModel.h"
#include "LexoFeatures/FloatingTranslator/FloatingTranslatorController.h"
#include "LexoFeatures/FloatingTranslator/SelectionPopupController.h"
#include "LexoFeatures/FloatingTranslator/SelectionPopupIconWindow.h"
#include "LexoFeatures/Library/LibraryScreenEntry.h"
#include "LexoFeatures/Library/LibraryViewModel.h"
#include "LexoFeatures/Practice/PracticeScreenEntry.h"
#include "LexoFeatures/Practice/drills/PracticeArchiveStore.h"
#include "LexoFeatures/Settings/SettingsScreenEntry.h"
#include "LexoFeatures/Shell/AppLaunchTasks.h"
#include "LexoFeatures/Shell/AppRouter.h"
#include "LexoFeatures/Shell/AppScreen.h"
#include "LexoFeatures/Shell/AppServices.h"
#include "LexoFeatures/Shell/ScreenSoundNotice.h"
#include "LexoFeatures/Shell/ScreenToasts.h"
#include "LexoFeatures/Shell/ShellWindowController.h"
#include "LexoFeatures/WordDetail/TagSystemsSheets.h"
#include "LexoPlatform/GoogleOAuthSignIn.h"
#include "LexoPlatform/LexoLog.h"
#include "LexoPlatform/LocaleDefaults.h"
#include "LexoPlatform/RestIdentitySdk.h"
#include "LexoPlatform/SystemConnectivity.h"
#include "LexoPlatform/UserDefaults.h"
#include "LexoPlatform/UserDefaultsObserver.h"
#include "LexoPlatform/desktop/DesktopCapabilities.h"
#include "LexoPlatform/desktop/DesktopReach.h"
#include "LexoPlatform/desktop/GlobalPointerMonitoring.h"
#include "LexoPlatform/desktop/HotKeyNames.h"
#include "LexoPlatform/desktop/HotKeyRegistering.h"
#include "LexoPlatform/desktop/WaylandActivationAttention.h"
#include "LexoPlatform/desktop/WindowAlert.h"
#include "LexoServices/account/AiConsentGate.h"
#include "LexoServices/account/AudioSettingsSyncService.h"
#include "LexoServices/account/FeedbackService.h"
#include "LexoServices/account/ListeningArchiveService.h"
#include "LexoServices/account/ReviewPromptService.h"
#include "LexoServices/api/ApiClient.h"
#include "LexoServices/api/BackendReachability.h"
#include "LexoServices/audio/AudioPlaybackService.h"
#include "LexoServices/cache/CacheStoreSupport.h"
#include "LexoServices/cache/CaptureCacheStore.h"
#include "LexoServices/cache/DetailCacheStore.h"
#include "LexoServices/cache/LibraryCacheStore.h"
#include "LexoServices/cache/PracticeArchiveCacheStore.h"
#include "LexoServices/capture/CachingPreviewService.h"
#include "LexoServices/capture/CaptureSyncService.h"
#include "LexoServices/capture/MobileCaptureService.h"
#include "LexoServices/capture/PreviewStreamService.h"
#include "LexoServices/capture/TranslationStreamService.h"
#include "LexoServices/capture/VoiceCaptureService.h"
#include "LexoServices/capture/VoiceTranslateService.h"
#include "LexoServices/china/CnAuthHeaderInjector.h"
#include "LexoServices/china/CnAuthService.h"
#include "LexoServices/china/CnKeychainTokenStore.h"
#include "LexoServices/china/CnOtpClient.h"
#include "LexoServices/config/LexoLinks.h"
#include "LexoServices/identity/AccountService.h"
#include "LexoServices/identity/AuthHeaderInjector.h"
#include "LexoServices/identity/FirebaseAuthService.h"
#include "LexoServices/identity/OTPService.h"
#include "LexoServices/identity/UserSyncService.h"
#include "LexoServices/library/LibraryApiClient.h"
#include "LexoServices/library/TagSystemsService.h"
#include "LexoServices/reporting/SentryService.h"
#include "LexoServices/sync/SyncEngine.h"
#include "LexoServices/updates/LexoUpdater.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "domain/text/LocaleState.h"

#include <QGuiApplication>
#include <QLocale>
#include <QPointer>
#include <QQuickWindow>

#include <chrono>

namespace lexo {

namespace {

// Long enough to read the notice that the server ended the sign-in and reach its action.
constexpr std::chrono::milliseconds signedOutByServerNoticeDuration { 10000 };

// The desktop's attention request: over the activation protocol on Wayland, where Qt's client
// passes none on; Qt's own (the window manager's urgency hint) elsewhere.
std::unique_ptr<AttentionRequesting> attentionRequestFor(DesktopCapabilities capabilities)
{
    if (capabilities.session == DesktopCapabilities::Session::wayland)
        return std::make_unique<WaylandActivationAttention>();
    return std::make_unique<WindowAlert>();
}

} // namespace

// The configuration reads the moved-in `m_environment`, since the parameter has already been moved
// from. The preferences, the player and the clock belong to `platform`, which therefore has to
// outlive this object. The crash reporter is only built here; `buildIdentity` decides when it
// starts.
LexoMacApp::LexoMacApp(Environment environment, AppPlatform &platform, QObject *parent)
    : QObject(parent)
    , m_environment(std::move(environment))
    , m_defaults(platform.defaults())
    , m_playback(platform.playback())
    , m_clock(platform.clock())
    , m_makeSoundOutput(platform.soundOutputs())
    , m_makeMicrophone(platform.microphones())
    , m_config(m_environment.sources)
    , m_attention(attentionRequestFor(DesktopCapabilities::current()))
    , m_summons(*m_attention, m_clock)
    , m_reopenDelegate(DesktopCapabilities::current(), m_summons)
{
    // Q_ASSERT checks in debug builds only. `makeSecretStore` and `m_makeMicrophone` are later
    // called without another check, whereas a missing `makeHotKeys` is allowed and becomes a null
    // pointer below.
    Q_ASSERT(m_environment.makeSecretStore && m_makeSoundOutput && m_makeMicrophone);
    // Hosts given in the environment win, and the configuration's list fills in only when there
    // are none. This has to come before the reporter, which takes the list when it is constructed.
    if (m_environment.sentryAllowedHostsCn.isEmpty())
        m_environment.sentryAllowedHostsCn = m_config.sentryAllowedHostsCn();
    m_locale = std::make_unique<LocaleState>(
        localeDefaultsIn(m_defaults), [] { return LocaleState::systemPreferredLanguages(); });
    m_sentry = std::make_unique<SentryService>(
        m_config, LexoConfig::installID(m_defaults), m_environment.sentryAllowedHostsCn);
    m_desktopReach = std::make_unique<DesktopReach>(DesktopCapabilities::current(), m_defaults, m_clock,
        m_environment.makeHotKeys ? m_environment.makeHotKeys() : nullptr);
    m_router = std::make_unique<AppRouter>(m_defaults);
    m_shell = std::make_unique<ShellWindowController>(
        *m_router, m_defaults, *m_locale, m_config.region(), m_config.agentEnabled());
    const LexoLinks links(m_config);
    m_shell->setLinks({ links.aiDataDisclosure(), links.termsURL(), links.privacyURL(), links.appStoreURL() });
}

// The body runs before the members' own destruction, so the services are still there for whatever
// ends here. If `start` never ran, the launch tasks and the clients are null and their steps do
// nothing.
LexoMacApp::~LexoMacApp()
{
    // The window and the launch tasks first (their streams close and nothing they resume touches),
    // then the rest in reverse order of building.
    m_windowHost.reset();
    m_launchTasks.reset();
    // Requests still in flight end now, as cancelled, while every service and model awaiting them
    // still exists: answered after this, they would resume into objects already destroyed.
    // The tutor's clients end with its screen, which goes before anything it uses.
    if (m_clients)
        m_clients->cancelInFlight();
}

// A second call reuses the host, and with it the engine the host was built with. The reopen opener
// is set together with the first host, so an activation before that finds no opener and builds no
// window. `m_qmlEngine` is also what the floating panels ask for when they are made.
QQuickWindow *LexoMacApp::openMainWindow(QQmlEngine &engine)
{
    m_qmlEngine = &engine;
    if (!m_windowHost) {
        m_windowHost = std::make_unique<MainWindowHost>(engine, *m_shell);
        m_reopenDelegate.setMainWindowOpener([this] { m_windowHost->open(); });
    }
    return m_windowHost->open();
}

void LexoMacApp::reopen(const QString &activation)
{
    // One visible top-level window of whatever kind is enough to set this, panels and tool tips
    // included.
    bool hasVisibleWindows = false;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (const QWindow *window : windows)
        hasVisibleWindows = hasVisibleWindows || window->isVisible();
    m_reopenDelegate.applicationShouldHandleReopen(hasVisibleWindows, activation);
}

// A hot key name claims the whole call, and other arguments in the same list are not passed on.
// Before `start` the name waits in `m_pendingHotKey`, where a later one replaces it, while
// ordinary arguments are appended. Two early launches with arguments a and b thus leave the list
// a, b, but two with hot keys leave only the second key.
void LexoMacApp::handleLaunchArguments(const QStringList &arguments, const QString &startupId)
{
    if (const std::optional<QString> hotKey = HotKeyNames::nameInArguments(arguments)) {
        if (m_started)
            m_desktopReach->hotKeys().activate(*hotKey, startupId);
        else
            m_pendingHotKey = { *hotKey, startupId };
        return;
    }
    if (!m_started) {
        m_pendingArguments.append(arguments);
        return;
    }
    m_shell->handleLaunchArguments(arguments);
}

// Unlike an early hot key, a request that comes before `start` has built the translator is dropped
// and not replayed.
void LexoMacApp::toggleFloatingTranslator()
{
    if (m_floatingTranslator)
        m_floatingTranslator->toggle();
}

// A launch that carries a hot key leaves the main window where it is and only triggers the key.
// For other launches the window comes forward first, with the startup id as its activation token,
// and the arguments follow.
void LexoMacApp::handleActivation(const QStringList &arguments, const QString &startupId)
{
    if (!HotKeyNames::nameInArguments(arguments))
        reopen(startupId);
    handleLaunchArguments(arguments, startupId);
}

void LexoMacApp::start()
{
    if (m_started)
        return;
    // Set before the building begins, so a repeated call returns at once and cannot build the
    // graph twice.
    m_started = true;
    // Made first because the clients, the China identity and the settings sync all take this
    // watcher, and the first two are built within the `ApiClients` constructor below.
    m_connectivity = std::make_unique<SystemConnectivity>();
    m_backendReachability = std::make_unique<BackendReachability>();
    // One thread for every store's work, not one each.
    m_storeThread = std::make_unique<ModelWorkerThread>(QStringLiteral("lexo.cache"));
    // The store can be unavailable, which leaves this null. `ApiClients` then previews straight
    // from the server, and its `storedDetails` returns null, so the sign-out clean-up has no such
    // part.
    m_detailCache = DetailCacheStore::makeIfAvailable(
        m_environment.storeLocation.value_or(CacheStoreSupport::defaultLocation()), m_storeThread.get());
    // S1, S2: the identity, then the clients that carry its headers.
    UserDefaults &defaults = m_defaults;
    // The identity callback runs inside the `ApiClients` constructor, before `m_clients` is
    // assigned. `buildIdentity` and what it calls therefore have to use the code client they are
    // handed and must not touch `m_clients`. The consent gate gets the live preferences on each
    // call and not a value copied at launch.
    m_clients
        = std::make_unique<ApiClients>(ApiClients::Parts { region(), m_config.apiBaseURL(), m_connectivity.get(),
                                           [&defaults] { AiConsentGate::require(defaults); }, m_detailCache.get() },
            [this](CnOtpClient *cnOtp) -> AuthHeaderInjecting & { return buildIdentity(cnOtp); });
    buildServices();
    // Has to follow `buildServices`, because the launch tasks take the view models, the sync
    // engine and the settings sync by reference.
    startLaunchTasks();
    IdentitySessioning *identity = identitySession();
    buildFloatingTranslator(identity);
    registerScreens();
    // Only bare pointers are passed on; `m_screens` keeps the ownership.
    QList<AppScreen *> screens;
    for (const std::unique_ptr<AppScreen> &screen : m_screens)
        screens.append(screen.get());
    m_appServices = std::make_unique<AppServices>(AppServices::Parts { m_feedbackViewModel.get(),
        m_accountViewModel.get(), m_cnAccountViewModel.get(), m_accountProfile.get(), m_updater.get(), &m_playback,
        m_syncEngine.get(), std::move(screens), m_backendReachability.get() });
    m_shell->setServices(
        { m_libraryViewModel.get(), m_captureViewModel.get(), m_accountLauncher.get(), m_sentry.get(), identity },
        m_appServices.get());
    // Replayed only once the shell has its services, with the arguments ahead of the hot key. Each
    // exchange empties its member, so nothing is replayed twice. A process launched with just a
    // hot key arrives here with an empty list, which the shell still receives, and then the key is
    // activated.
    const QStringList pending = std::exchange(m_pendingArguments, {});
    m_shell->handleLaunchArguments(pending);
    if (const auto hotKey = std::exchange(m_pendingHotKey, std::nullopt))
        m_desktopReach->hotKeys().activate(hotKey->first, hotKey->second);
}

// Called back from the clients' constructor, which needs the returned injector at once for the
// main client. `cnOtp` is null outside China and is dereferenced only in the China branch. After
// this call one of `m_auth` and `m_cnAuth` is set and the other stays null, which later code
// relies on to tell the editions apart.
AuthHeaderInjecting &LexoMacApp::buildIdentity(CnOtpClient *cnOtp)
{
    if (region() == LexoRegion::cn) {
        // In China the reporter starts at this point only if onboarding was already completed at
        // launch. The other branch starts it unconditionally, ahead of the auth service that takes
        // it.
        if (m_defaults.boolValue(LexoSettingsKeys::onboardingCompleted))
            m_sentry->start();
        buildChinaIdentity(*cnOtp);
    } else {
        // Has to come first: it makes the SDK and the Google sign-in that the auth service is
        // built over, and fills the `m_identityConfig` read a few lines below.
        configureIdentitySDK();
        m_sentry->start();
        m_auth = std::make_unique<FirebaseAuthService>(*m_identitySdk, *m_googleSignIn, *m_sentry, &m_clock);
        // A missing client id does not stop the launch. The auth service is still used for the
        // header injector, and only Google sign-in stays unconfigured, with an error in the log.
        if (!m_identityConfig.googleClientId.isEmpty())
            m_auth->configureGoogleSignIn(m_identityConfig.googleClientId);
        else
            LexoLog::error(LexoLog::auth(), u"Google sign-in not configured · the identity options lack a client id");
        m_headerInjector = std::make_unique<AuthHeaderInjector>(*m_auth, m_defaults);
    }
    return *m_headerInjector;
}

// Null until `buildIdentity` has run, and from then on the one identity service of the region. The
// cast gives both branches of the conditional a common type.
IdentitySessioning *LexoMacApp::identitySession() const
{
    return m_auth ? static_cast<IdentitySessioning *>(m_auth.get()) : m_cnAuth.get();
}

void LexoMacApp::configureIdentitySDK()
{
    m_identityConfig = m_config.identity();
    // The SDK is built over this keychain by reference, so the store is made first and has to stay
    // alive as long as the SDK does.
    m_identityKeychain = m_environment.makeSecretStore(QString::fromLatin1(RestIdentitySdk::keychainService));
    m_identitySdk = std::make_unique<RestIdentitySdk>(m_identityConfig, *m_identityKeychain);
    m_googleSignIn = std::make_unique<GoogleOAuthSignIn>(GoogleOAuthSignIn::Endpoints {
        m_identityConfig.googleAuthUrl, m_identityConfig.googleTokenUrl, m_identityConfig.googleClientSecret });
    // The client id is configured once the auth service exists (below); remember whether there is one.
}

// Each object is built over the one before it: keychain, token store, auth service, header
// injector. The code client belongs to `ApiClients`, so the auth service must not use it once
// `m_clients` is gone.
void LexoMacApp::buildChinaIdentity(CnOtpClient &cnOtp)
{
    m_cnKeychain = m_environment.makeSecretStore(QString::fromLatin1(CnKeychainTokenStore::service));
    m_cnTokenStore = std::make_unique<CnKeychainTokenStore>(*m_cnKeychain);
    m_cnAuth = std::make_unique<CnAuthService>(
        cnOtp, *m_cnTokenStore, m_config.apiBaseURL(), nullptr, &m_clock, m_connectivity.get());
    m_headerInjector = std::make_unique<CnAuthHeaderInjector>(*m_cnAuth, m_defaults);
}

// Most services here are built over the main client, so `m_clients` has to be complete. The order
// follows the references: the API services come before the view models of
// `buildLibraryAndCapture`, and those come before `buildAccount`, which connects the China account
// model to them. Moving a step up would dereference a null pointer.
void LexoMacApp::buildServices()
{
    const bool global = region() != LexoRegion::cn;
    ApiClient &api = m_clients->main();
    m_playback.configureRemote(api);
    // S3 to S5
    m_translation = std::make_unique<TranslationStreamService>(api, *m_sentry);
    m_libraryApi = std::make_unique<LibraryApiClient>(api);
    m_syncEngine = std::make_unique<SyncEngine>(
        api, LexoConfig::sessionID(m_defaults), *m_sentry, m_clock, m_backendReachability.get());
    // S7, S8
    m_mobileCapture = std::make_unique<MobileCaptureService>(api);
    m_voiceTranslate = std::make_unique<VoiceTranslateService>(api, *m_sentry);
    m_audioSettingsSync
        = std::make_unique<AudioSettingsSyncService>(api, m_defaults, *m_locale, m_clock, *m_connectivity);
    m_tagSystems = std::make_unique<TagSystemsService>(m_defaults);
    m_tagSystems->configure(&api, m_audioSettingsSync.get());
    // S9, S10 (the China edition builds its account service with its account model)
    if (global) {
        m_otp = std::make_unique<OTPService>(api);
        m_accountService = std::make_unique<AccountService>(api);
    }
    m_feedback = std::make_unique<FeedbackService>(
        api, FeedbackService::Metadata::make(m_config.appVersion(), QLocale::system().name(), region()));
    m_captureSync = std::make_unique<CaptureSyncService>(api);
    // S11
    if (global) {
        // Kept to the global edition because it dereferences `m_auth`, which is null in China. The
        // recovery handler is set on the main client alone; the warm-up client does not get it.
        m_userSync = std::make_unique<UserSyncService>(api, *m_auth);
        api.setRecoveryHandler(m_userSync->recoveryHandler());
    }
    buildLibraryAndCapture();
    // S19 to S21
    m_updater = std::make_unique<LexoUpdater>(m_config);
    m_updater->startScheduledChecks();
    // S23, S24
    const StoreLocation location = m_environment.storeLocation.value_or(CacheStoreSupport::defaultLocation());
    m_listeningArchive = std::make_unique<ListeningArchiveService>(api);
    // Works on the same thread as the other caches. When the cache is unavailable the archive
    // store is given a null pointer and is built all the same.
    m_practiceArchiveCache = PracticeArchiveCacheStore::makeIfAvailable(location, m_storeThread.get());
    m_practiceArchiveStore = std::make_unique<PracticeArchiveStore>(
        *m_listeningArchive, *m_syncEngine, m_defaults, m_practiceArchiveCache.get());
    buildAccount();
    // The tag sheets the translate and library screens open.
    m_tagSheets = std::make_unique<TagSystemsSheets>(*m_tagSystems, m_defaults);
}

void LexoMacApp::buildLibraryAndCapture()
{
    // The same fallback as in `start`, so the library, capture and detail caches share one
    // location. A location set in the environment moves all of them together; changing the rule in
    // one place would split them.
    const StoreLocation location = m_environment.storeLocation.value_or(CacheStoreSupport::defaultLocation());
    PreviewStreaming *preview = &m_clients->preview();
    // S12 to S14
    m_libraryFeedbackCenter = std::make_unique<FeedbackCenter>(m_clock);
    m_libraryCache = LibraryCacheStore::makeIfAvailable(location, m_storeThread.get());
    m_captureCache = CaptureCacheStore::makeIfAvailable(location, m_storeThread.get());
    // The identity can be dereferenced here because `buildIdentity` already ran while the clients
    // were made. The library model precedes the capture model, which takes a pointer to it, and
    // the presence object, which needs its store.
    m_libraryViewModel = std::make_unique<LibraryViewModel>(*m_libraryApi, *m_mobileCapture, *m_syncEngine,
        *identitySession(), preview, m_libraryFeedbackCenter.get(), m_libraryCache.get(), m_defaults, m_clock);
    // S15 to S17
    m_recorderDevice = m_makeMicrophone();
    m_voiceCapture = std::make_unique<VoiceCaptureService>(*m_recorderDevice);
    m_captureFeedbackCenter = std::make_unique<FeedbackCenter>(m_clock);
    m_settingsFeedbackCenter = std::make_unique<FeedbackCenter>(m_clock);
    m_captureViewModel = std::make_unique<CaptureViewModel>(*m_translation, m_captureSync.get(), preview,
        m_libraryApi.get(), m_libraryViewModel.get(), m_voiceTranslate.get(), m_syncEngine.get(),
        m_captureFeedbackCenter.get(), m_captureCache.get(), *m_sentry, m_clock, m_backendReachability.get());
    m_captureLibraryPresence
        = std::make_unique<CaptureLibraryPresence>(m_captureViewModel->timeline(), *m_libraryViewModel->store());
    // Acts only when the consent key changes and now reads true, which tells the queue that it may
    // go on. Withdrawing consent does nothing here; the gate given to the clients runs before each
    // later stream and upload.
    connect(&m_defaults.observer(), &UserDefaultsObserver::valueChanged, this, [this](const QString &key) {
        if (key == LexoSettingsKeys::aiConsent && m_defaults.boolValue(LexoSettingsKeys::aiConsent))
            m_captureViewModel->queue().consentGranted();
    });
    // The main window's translate screen: no floating focus coordinator, no store to ask for a review.
    m_reviewPrompt = std::make_unique<ReviewPromptService>(m_defaults);
    m_captureView = std::make_unique<CaptureView>(*m_captureViewModel, *m_libraryViewModel, *m_voiceCapture,
        m_audioSettingsSync.get(), nullptr, nullptr, *m_reviewPrompt, m_playback, m_defaults, *m_sentry, m_clock);
    m_captureView->setIdentity(identitySession());
    // A pronunciation that stays silent is told on the screen on show, every time, one notice
    // standing at a time. The practice screen tells its drills' own (PracticeScreenEntry).
    m_screenSoundNotice = std::make_unique<ScreenSoundNotice>(m_playback, *m_router,
        ScreenToasts { *m_captureFeedbackCenter, *m_libraryFeedbackCenter, *m_settingsFeedbackCenter });
}

FeedbackCenter &LexoMacApp::toastsOnShow() const
{
    // The selected section is read at the time of the call, so a notice lands on the screen chosen
    // at that moment and not on the one that was open when the signal was connected.
    return ScreenToasts { *m_captureFeedbackCenter, *m_libraryFeedbackCenter, *m_settingsFeedbackCenter }.shownOn(
        m_router->selectedSidebar());
}

// Builds the region's account model first and then the parts that work with either model through
// `m_accountStack`. The stack can be made only from an existing model, so it is filled late by
// `emplace`; both branches do so before it is dereferenced further down.
void LexoMacApp::buildAccount()
{
    const bool global = region() != LexoRegion::cn;
    // S26: the account model with the sign-out clean-up (China: its account service first).
    if (global) {
        m_accountViewModel = std::make_unique<AccountViewModel>(
            *m_auth, *m_otp, *m_accountService, m_clock, *m_locale, static_cast<SignedOutCleaning *>(this));
        m_accountStack.emplace(*m_accountViewModel);
    } else {
        // Made here for China, since `buildServices` makes this service only in the global
        // edition. It has to precede the account model, which takes it by reference.
        m_accountService = std::make_unique<AccountService>(m_clients->main());
        m_cnAccountViewModel = std::make_unique<CnAccountViewModel>(*m_cnAuth, *m_clients->cnOtp(), *m_accountService,
            m_clock, *m_locale, static_cast<SignedOutCleaning *>(this));
        m_accountStack.emplace(*m_cnAccountViewModel);
        // Without a session the translate screen holds the text submitted and asks for one, as the
        // floating panel's notice does; the session's arrival sends it and restores the timeline.
        m_captureViewModel->queue().setSessionGate(m_cnAccountViewModel.get());
        // The library's retries ask for it at once too.
        m_libraryViewModel->setSessionGate(m_cnAccountViewModel.get());
        connect(m_cnAccountViewModel.get(), &AccountModel::stateChanged, m_captureViewModel.get(),
            &CaptureViewModel::sessionChanged);
        // The parts that wait for the session: the library tells it is missing where it would show
        // its loading for ever; the conversation with the developers loads once it comes.
        connect(m_cnAccountViewModel.get(), &CnAccountViewModel::sessionRefused, this, [this] {
            if (m_libraryViewModel)
                (void)m_libraryViewModel->loadGroups(false);
            m_captureViewModel->sessionRefused();
        });
        // `m_feedbackViewModel` is built only after this connection is made, so the lambda reads
        // the member when the signal comes and captures no pointer now. The check filters out
        // state changes that leave the account without a session, a sign-out for instance.
        connect(m_cnAccountViewModel.get(), &AccountModel::stateChanged, this, [this] {
            if (m_cnAccountViewModel->hasSession())
                m_feedbackViewModel->sessionCame();
        });
        // Told once, on the screen in front, with the way to sign in again; it stays long enough to
        // be read and reached.
        connect(m_cnAccountViewModel.get(), &CnAccountViewModel::signedOutByServer, this, [this] {
            Feedback notice;
            notice.tone = FeedbackTone::error;
            notice.message = LexoTexts::string(QStringLiteral("accounts.signedOutByServer"));
            notice.icon = LexoIcon::alertTriangle;
            notice.iconColor = LexoColor::danger();
            // The notice may outlast the account model, so its action holds a QPointer and does
            // nothing once the model is gone.
            notice.action = FeedbackAction { LexoTexts::string(QStringLiteral("common.signIn")),
                [account = QPointer<CnAccountViewModel>(m_cnAccountViewModel.get())] {
                    if (account)
                        account->askForSignIn();
                } };
            // 10000 ms, so the notice stands for ten seconds.
            notice.duration = signedOutByServerNoticeDuration;
            toastsOnShow().present(std::move(notice));
        });
    }
    // The conversation with the developers asks the edition's account model for a missing session.
    m_feedbackViewModel = std::make_unique<FeedbackViewModel>(*m_feedback, m_accountStack->model(), *m_sentry);
    // The casts give each conditional a common type, because the two auth services are different
    // classes. The identity is passed as a reference and exists in both editions, while the
    // bootstrapper is a pointer and null in China.
    m_accountLauncher = std::make_unique<AccountLauncher>(*m_accountStack,
        global ? static_cast<IdentitySessioning &>(*m_auth) : static_cast<IdentitySessioning &>(*m_cnAuth),
        global ? static_cast<SessionBootstrapping *>(m_auth.get()) : nullptr);
    m_accountProfile
        = std::make_unique<AccountProfile>(m_defaults, *m_audioSettingsSync, LexoLinks(m_config).supportEmail());
}

// `Entry` occurs only within a nested type name, from which the compiler cannot deduce it, so each
// call has to name it. `makeNeeds` is handed on uncalled.
template <typename Entry>
void LexoMacApp::addScreen(AppSidebar section, std::function<typename Entry::Needs()> makeNeeds)
{
    m_screens.push_back(AppScreen::of<Entry>(section, std::move(makeNeeds)));
}

// Registers factories and builds no needs itself. Each lambda captures `this` and reads the
// members when it runs, so they have to be set by then and stay alive as long as the screen uses
// them. The references in the needs point at objects owned here, not at copies.
void LexoMacApp::registerScreens()
{
    addScreen<CaptureScreenEntry>(AppSidebar::capture,
        [this] { return CaptureScreenEntry::Needs { .view = *m_captureView, .tagSheets = *m_tagSheets }; });
    addScreen<ChatTutor>(AppSidebar::agent, [this] {
        // The tutor gets the base address and the header injector, not one of the finished
        // clients, so `ApiClients::cancelInFlight` does not reach its requests. `session` is the
        // account model of whichever edition is running.
        return ChatTutor::Needs { .apiBaseURL = m_config.apiBaseURL(),
            .headers = *m_headerInjector,
            .connectivity = m_connectivity.get(),
            .translation = m_translation.get(),
            .library = *m_libraryViewModel,
            .libraryApi = m_libraryApi.get(),
            .voiceCapture = m_voiceCapture.get(),
            .defaults = m_defaults,
            .crashReporter = *m_sentry,
            .clock = m_clock,
            .identity = identitySession(),
            .session = m_accountStack->model() };
    });
    addScreen<LibraryScreenEntry>(AppSidebar::library, [this] {
        return LibraryScreenEntry::Needs { .library = *m_libraryViewModel,
            .libraryToasts = *m_libraryFeedbackCenter,
            .libraryApi = *m_libraryApi,
            .tagSheets = *m_tagSheets,
            .region = region() };
    });
    addScreen<PracticeScreenEntry>(AppSidebar::practice, [this] {
        // The location is worked out as for the caches, and the screen's file writer is the
        // caches' own thread. `warmUp` builds its client when first asked, so registering this
        // screen creates none; that happens when this lambda runs.
        const StoreLocation location = m_environment.storeLocation.value_or(CacheStoreSupport::defaultLocation());
        return PracticeScreenEntry::Needs { .dataFolder = location.dataFolder,
            .fileWriter = *m_storeThread,
            .defaults = m_defaults,
            .clock = m_clock,
            .library = *m_libraryViewModel->store(),
            .practiceArchive = *m_practiceArchiveStore,
            .playback = m_playback,
            .soundOutputs = m_makeSoundOutput,
            .preview = m_clients->preview(),
            .warmUpClient = m_clients->warmUp(),
            .router = *m_router };
    });
    addScreen<SettingsScreenEntry>(AppSidebar::settings, [this] {
        // The hot key object is the one given to the floating translator, so both work on the same
        // registrations. `toasts` is the settings screen's own centre, the one `toastsOnShow` also
        // chooses from.
        return SettingsScreenEntry::Needs { .config = m_config,
            .desktop = m_desktopReach->capabilities(),
            .defaults = m_defaults,
            .audioSettingsSync = *m_audioSettingsSync,
            .playback = m_playback,
            .accounts = *m_accountStack,
            .feedback = *m_feedbackViewModel,
            .hotKeys = m_desktopReach->hotKeys(),
            .toasts = *m_settingsFeedbackCenter,
            .crashReporter = *m_sentry,
            .router = *m_router,
            .shell = *m_shell };
    });
}

// The panel host asks for the engine through a lambda because `openMainWindow`, which sets
// `m_qmlEngine`, may come after this. While that is null the host uses an engine of its own.
// Outside China the account model passed to the controller is null. The host is made before the
// controller, which takes it by reference.
void LexoMacApp::buildFloatingTranslator(const IdentitySessioning *identity)
{
    m_floatingPanels = std::make_unique<FloatingPanelHost>(
        FloatingPanelHost::Services { *m_libraryViewModel, *m_voiceCapture, m_audioSettingsSync.get(), *m_reviewPrompt,
            m_playback, m_defaults, *m_sentry, m_clock, identity },
        m_desktopReach->capabilities(), m_summons, [this] { return m_qmlEngine; });
    m_floatingTranslator = std::make_unique<FloatingTranslatorController>(*m_captureViewModel, m_voiceCapture.get(),
        m_cnAccountViewModel.get(), m_desktopReach->hotKeys(), m_desktopReach->selectionCapture(),
        m_desktopReach->capabilities(), m_defaults, m_clock, *m_floatingPanels);
    m_floatingTranslator->registerHotKeys();
    // Where the desktop offers no pointer monitoring, `m_selectionPopup` stays null and there is
    // no popup. Its icon window is made in the engine that the panel host picks at that time, so
    // it follows the same fallback as the panels.
    if (GlobalPointerMonitoring *pointer = m_desktopReach->pointer()) {
        m_selectionPopup = std::make_unique<SelectionPopupController>(*m_floatingTranslator, *pointer,
            m_desktopReach->selectionCapture(), m_desktopReach->capabilities(), m_defaults, m_clock,
            &SelectionPopupController::guiScreens,
            [this] { return std::make_unique<SelectionPopupIconWindow>(m_floatingPanels->engine()); });
    }
}

// Each branch dereferences only what its edition has built: `m_cnAuth` in China, `m_auth` and
// `m_userSync` elsewhere. In the global call the one auth service fills two roles, which is why it
// is passed twice.
void LexoMacApp::startLaunchTasks()
{
    m_launchTasks = std::make_unique<AppLaunchTasks>(
        *m_audioSettingsSync, *m_libraryViewModel, *m_captureViewModel, *m_syncEngine, m_defaults);
    if (region() == LexoRegion::cn) {
        m_launchTasks->startChina(*m_cnAuth);
    } else {
        m_launchTasks->startGlobal(*m_auth, *m_auth, *m_userSync);
    }
}

// The list is put together anew at each sign-out, so it includes the screens opened since the last
// one. With one built screen that has a part and with a detail cache there are six parts: settings
// sync, feedback, capture, the screen, the archive and the stored details. With neither there are
// four. A new holder of account data has to be added here to be reset.
QCoro::Task<> LexoMacApp::signedOutCleanup()
{
    // Every part that holds the account's data, in this order. The next account neither sees this
    // one's conversation with the developers nor posts to its thread; a load or send still running
    // drops its answer.
    // The settings changes still waiting for the account were that account's.
    // The library is not among them: it let go of the account at the change of user itself, and the
    // drills with it (before the archive empties, so its change finds no session of theirs to
    // rebuild); a second reset here could drop the next user's groups while they load.
    QList<SignOutResetting *> parts { m_audioSettingsSync.get(), m_feedbackViewModel.get(), m_captureViewModel.get() };
    // Screens never opened hold nothing. The others (the chat tutor) let go of the old account's data
    // before the archive empties.
    for (const std::unique_ptr<AppScreen> &screen : m_screens) {
        if (SignOutResetting *part = screen->builtSignOutPart())
            parts.append(part);
    }
    parts.append(m_practiceArchiveStore.get());
    if (SignOutResetting *storedDetails = m_clients->storedDetails())
        parts.append(storedDetails);
    // The list is moved into the clean-up, but its pointers are bare, so the parts have to stay
    // alive until the returned task has finished.
    return AppLaunchTasks::signedOutCleanup(std::move(parts), m_defaults);
}

} // namespace lexo
