#include "Lexo/LexoMacApp.h"
#include "Lexo/AppSurface.h"
#include "Lexo/SingleInstanceGuard.h"
#include "Lexo/TestPlatform.h"
#include "LexoDesignSystem/feedback/FeedbackCenter.h"
#include "LexoFeatures/Accounts/AccountViewModel.h"
#include "LexoFeatures/Accounts/CnAccountViewModel.h"
#include "LexoFeatures/Accounts/CnLoginViewModel.h"
#include "LexoFeatures/Capture/CaptureSaveFlow.h"
#include "LexoFeatures/Capture/CaptureView.h"
#include "LexoFeatures/Capture/CaptureViewModel.h"
#include "LexoFeatures/Chat/ChatTutor.h"
#include "LexoFeatures/Chat/ChatViewModel.h"
#include "LexoFeatures/Feedback/FeedbackMessageListModel.h"
#include "LexoFeatures/Feedback/FeedbackViewModel.h"
#include "LexoFeatures/Library/LibraryStore.h"
#include "LexoFeatures/Library/LibraryViewModel.h"
#include "LexoFeatures/Practice/DrillRowValue.h"
#include "LexoFeatures/Practice/listening/ListeningViewModel.h"
#include "LexoFeatures/Practice/spelling/SpellingProficiencyStore.h"
#include "LexoFeatures/Practice/spelling/SpellingViewModel.h"
#include "LexoFeatures/Practice/spelling/layout/SpellingInfoConfigSet.h"
#include "LexoFeatures/Practice/typing/PracticeProficiencyStore.h"
#include "LexoFeatures/Practice/typing/PracticeViewModel.h"
#include "LexoFeatures/Shell/AppRouter.h"
#include "LexoFeatures/Shell/AppScreen.h"
#include "LexoFeatures/Shell/AppServices.h"
#include "LexoFeatures/Shell/ShellWindowController.h"
#include "LexoFeatures/WordDetail/WordDetailViewModel.h"
#include "LexoPersistence/PersistenceContainer.h"
#include "LexoPlatform/ModelWorkerThread.h"
#include "LexoPlatform/MonotonicClock.h"
#include "LexoPlatform/Mp3Decoder.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoPlatform/desktop/HotKeyNames.h"
#include "LexoPlatform/desktop/HotKeyRegistering.h"
#include "LexoServices/api/ApiClient.h"
#include "LexoServices/audio/AudioClipPlayer.h"
#include "LexoServices/audio/AudioPlaybackService.h"
#include "LexoServices/audio/RemoteTTSService.h"
#include "LexoServices/audio/RemoteTTSServicing.h"
#include "LexoServices/audio/TTSCacheStore.h"
#include "LexoServices/reporting/SentryService.h"
#include "domain/capture/CaptureEntryPoint.h"
#include "domain/errors/DomainError.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "emulator/BackendEmulator.h"
#include "support/Await.h"
#include "support/FakePcmOutput.h"
#include "support/InMemorySecretStore.h"
#include "support/LogCapture.h"
#include "support/LoopbackServer.h"
#include "support/Settle.h"
#include "support/SqliteProbe.h"
#include "support/TempFolder.h"
#include "support/VisibleItems.h"
#include "support/WaitFor.h"
#include "support/fakes/FakeHotKeyRegistrar.h"
#include "support/fakes/FakeSystemSpeech.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace lexo {
namespace {

using namespace test;

class LexoMacAppTest : public ::testing::Test {
protected:
    LoopbackServer server;
    BackendEmulator backend { server };
    TempFolder folder;
    int remoteSpeechConfigured = 0;
    // Set before the root is made: the server speech for real (the backend's audio kept in a speech
    // cache in the test's folder, played by a sound output without a device); else none.
    bool serverSpeech = false;
    FakePcmOutput *speechOutput = nullptr;
    // Set before the root is made: its keychains wait to answer until released; each one it made.
    bool keychainsHolding = false;
    // What the root's keychains hold when it makes them (a relaunch finds the session of the run
    // before it).
    QMap<QString, QByteArray> keychainItems;
    QList<InMemorySecretStore *> keychains;
    // The desktop-wide shortcuts' registrar of the last root made.
    FakeHotKeyRegistrar *hotKeys = nullptr;
    TestPlatform devices { [this](
                               ApiClient &client, const UserDefaults &defaults) -> std::shared_ptr<RemoteTTSServicing> {
        ++remoteSpeechConfigured;
        if (!serverSpeech)
            return {};
        auto output = std::make_unique<FakePcmOutput>();
        speechOutput = output.get();
        return backendSpeech(
            client, defaults, devices.speechCacheWriter, folder.filePath(QStringLiteral("tts")), std::move(output));
    } };
    TempSettings &temp = devices.temp;
    UserDefaults &defaults = devices.platform.defaults();
    FakeSystemSpeech &speech = devices.speech;
    AudioPlaybackService &playback = devices.platform.playback();
    Clock &clock = devices.platform.clock();

    std::unique_ptr<LexoMacApp> makeRoot(LexoRegion region, const QString &dsnHost = QStringLiteral("127.0.0.1"))
    {
        QUrl dsn = server.baseUrl();
        dsn.setUserName(QStringLiteral("key"));
        dsn.setHost(dsnHost);
        dsn.setPath(QStringLiteral("/3"));
        const QString base = server.baseUrl().toString();
        QHash<QString, QString> environment {
            { QStringLiteral("LEXO_REGION"), QString(rawValue(region)) },
            { QStringLiteral("LEXO_API_BASE_URL"), base },
            { QStringLiteral("LEXO_IDENTITY_TOOLKIT_URL"), base + QStringLiteral("/identitytoolkit/v1") },
            { QStringLiteral("LEXO_SECURE_TOKEN_URL"), base + QStringLiteral("/securetoken/v1/") },
            { QStringLiteral("LEXO_GOOGLE_AUTH_URL"), QStringLiteral("auth") }, // relative: ignored
            { QStringLiteral("LEXO_SENTRY_DSN"), dsn.toString() },
        };
        LexoMacApp::Environment env { ConfigSources(environment, ConfigSources::compiledBundle()),
            [this](const QString &) -> std::unique_ptr<SecretStoring> {
                auto keychain = std::make_unique<InMemorySecretStore>();
                keychain->holding = keychainsHolding;
                keychain->items = keychainItems;
                keychains.append(keychain.get());
                return keychain;
            },
            storeLocation(), { QStringLiteral("127.0.0.1") },
            [this]() -> std::unique_ptr<HotKeyRegistering> {
                auto registrar = std::make_unique<FakeHotKeyRegistrar>();
                hotKeys = registrar.get();
                return registrar;
            } };
        return std::make_unique<LexoMacApp>(std::move(env), devices.platform);
    }

    [[nodiscard]] StoreLocation storeLocation() const
    {
        return { folder.path(), QStringLiteral("com.fernwick.lexo.test") };
    }

    [[nodiscard]] int requestsTo(const QByteArray &path) const
    {
        int count = 0;
        for (const auto &request : server.requests())
            count += request.path == path ? 1 : 0;
        return count;
    }

    // A word the backend holds in the group; its unit id.
    QString save(const QString &groupId, const QString &word, const QString &translation)
    {
        const QString unitId = backend.addWord(groupId, word, translation);
        EXPECT_FALSE(unitId.isEmpty()) << word.toStdString();
        return unitId;
    }

    // Types the drill's current word and moves on. The word's time runs from its first keystroke: the
    // last one lands at least a millisecond after the first, or the word took no time and has no speed.
    void typeWithSpeed(PracticeViewModel &drill, const QString &word)
    {
        EXPECT_TRUE(drill.typeCharacter(word.left(1)));
        const std::chrono::milliseconds firstKey = clock.now();
        ASSERT_TRUE(waitFor([&] { return clock.now() > firstKey; }));
        for (qsizetype i = 1; i < word.size(); ++i)
            EXPECT_TRUE(drill.typeCharacter(word.mid(i, 1)));
        EXPECT_EQ(drill.advanceLine(), PracticeViewModel::Advance::refreshed);
    }

    // A global launch is over once both sync-user calls were answered and live sync is connected;
    // the test then ends without requests in flight.
    void waitForGlobalLaunch(int launches = 1)
    {
        ASSERT_TRUE(server.waitForHeldStreams(launches, 10000));
        ASSERT_TRUE(server.waitFor([&] { return requestsTo("/api/auth/sync-user") >= 2 * launches; }, 10000));
        settle();
    }
};

// The main client asks for the user's consent before each AI request: a translation without it
// fails with the consent error and sends nothing; granting it clears the failure and the next one
// reaches the server. (Which client carries the gate and which sessions they have: ApiClientsTest.)
TEST_F(LexoMacAppTest, AiRequestsWaitForTheUsersConsentAndPronunciationRidesTheMainClient)
{
    const auto root = makeRoot(LexoRegion::intl);
    root->start();
    waitForGlobalLaunch();
    EXPECT_EQ(remoteSpeechConfigured, 1); // pronunciation moved onto the main client
    CaptureViewModel *capture = AppSurface(*root).capture();
    ASSERT_TRUE(capture);
    capture->setInputText(QStringLiteral("apple"));
    capture->queue().submit(CaptureEntryPoint::main);
    ASSERT_TRUE(waitFor([&] { return capture->state().kind() == CaptureState::Kind::failed; }));
    ASSERT_TRUE(capture->state().error());
    EXPECT_EQ(capture->state().error()->code(), DomainError::aiConsentRequired().code());
    EXPECT_EQ(requestsTo("/api/vocabulary/quick-translate/stream"), 0);

    defaults.setValue(LexoSettingsKeys::aiConsent, true);
    EXPECT_EQ(capture->state().kind(), CaptureState::Kind::idle);
    capture->setInputText(QStringLiteral("apple"));
    capture->queue().submit(CaptureEntryPoint::main);
    ASSERT_TRUE(waitFor([&] { return capture->state().kind() == CaptureState::Kind::finalized; }, 10000));
    EXPECT_EQ(requestsTo("/api/vocabulary/quick-translate/stream"), 1);
    settle();
}

TEST_F(LexoMacAppTest, AKeychainThatHasNotAnsweredHoldsNeitherTheStartNorTheScreensAndTheSessionFollowsItsAnswer)
{
    struct Case {
        LexoRegion region;
        // The edition's account model, which the sidebar's account row shows.
        std::function<AccountModel *(const AppServices &)> account;
    };
    const QList<Case> cases {
        { LexoRegion::intl, [](const AppServices &services) { return services.accountViewModel(); } },
        { LexoRegion::cn, [](const AppServices &services) { return services.cnAccountViewModel(); } },
    };
    keychainsHolding = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(rawValue(c.region).toStdString());
        keychains.clear();
        const int signUps = requestsTo("/identitytoolkit/v1/accounts:signUp");
        const auto root = makeRoot(c.region);
        root->start();
        const AppServices *services = root->shell().services();
        ASSERT_TRUE(services) << "the screens get their services while the keychain is silent";
        AccountModel *account = c.account(*services);
        ASSERT_TRUE(account);
        account->start(); // as the window's account row does
        settle();
        ASSERT_EQ(keychains.size(), 1);
        EXPECT_EQ(keychains.front()->waiting(), 1);
        EXPECT_FALSE(account->isKnown());
        EXPECT_EQ(requestsTo("/identitytoolkit/v1/accounts:signUp"), signUps) << "nobody signs up before it answers";

        keychains.front()->release();
        ASSERT_TRUE(waitFor([&] { return account->isKnown(); }));
        if (c.region == LexoRegion::intl) {
            waitForGlobalLaunch();
            EXPECT_EQ(requestsTo("/identitytoolkit/v1/accounts:signUp"), signUps + 1);
            EXPECT_TRUE(account->isAnonymous());
        } else {
            EXPECT_EQ(account->state(), LexoAuthState::signedOut());
        }
        settle();
    }
}

TEST_F(LexoMacAppTest, TheTutorsModelIsBuiltWhenItsScreenFirstAsksForIt)
{
    const auto root = makeRoot(LexoRegion::intl);
    root->start();
    waitForGlobalLaunch();
    AppScreen *tutor = root->shell().services()->screen(AppSidebar::agent);
    ASSERT_TRUE(tutor);
    EXPECT_EQ(tutor->page(), QUrl(QStringLiteral("qrc:/Lexo/Features/Chat/AgentRootView.qml")));
    EXPECT_EQ(tutor->findChild<ChatTutor *>(), nullptr);
    auto *model = qobject_cast<ChatViewModel *>(tutor->viewModel());
    ASSERT_TRUE(model);
    const ChatTutor *entry = tutor->findChild<ChatTutor *>();
    ASSERT_TRUE(entry);
    EXPECT_EQ(&entry->viewModel(), model);
    EXPECT_EQ(tutor->viewModel(), model);
}

// Every section of the sidebar is a screen the root registered: its feature's page, given what the
// page requires by name, built when the page first shows (the drills only then).
TEST_F(LexoMacAppTest, EverySectionIsARegisteredScreenWhosePageGetsItsInputsWhenFirstShown)
{
    const auto root = makeRoot(LexoRegion::intl);
    root->start();
    waitForGlobalLaunch();
    const struct {
        AppSidebar section;
        const char *page;
        QStringList inputs;
    } cases[] = {
        { AppSidebar::capture, "Capture/CapturePage.qml", { "tagSheets", "view" } },
        { AppSidebar::agent, "Chat/AgentRootView.qml", { "viewModel" } },
        { AppSidebar::library, "Library/LibraryPage.qml", { "region", "sharing", "tagSheets", "viewModel" } },
        { AppSidebar::practice, "Practice/PracticePage.qml", { "host" } },
        { AppSidebar::settings, "Settings/SettingsStack.qml", { "router", "shell", "state" } },
    };
    AppServices *services = root->shell().services();
    ASSERT_TRUE(services);
    for (const auto &c : cases) {
        SCOPED_TRACE(rawValue(c.section).toStdString());
        AppScreen *screen = services->screen(c.section);
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->page(), QUrl(QStringLiteral("qrc:/Lexo/Features/") + QString::fromLatin1(c.page)));
        const QVariantMap inputs = screen->inputs();
        EXPECT_EQ(inputs.keys(), c.inputs);
        for (const QVariant &input : inputs)
            EXPECT_TRUE(input.value<QObject *>() || !input.toString().isEmpty());
    }
    EXPECT_EQ(services->screen(AppSidebar::library)->inputs().value(QStringLiteral("region")).toString(),
        QStringLiteral("intl"));
    // The practice page's drill is the shell router's.
    PracticeHost *practice = AppSurface(*root).practice();
    ASSERT_TRUE(practice);
    root->shell().router()->openPractice(AppRouter::Drill::listening);
    EXPECT_EQ(practice->mode(), AppRouter::Drill::listening);
}

// The launch builds no screen: each feature's entry (the drills, the settings state, the library's
// sharing role, the tutor's clients) is built when its page first shows, and only that one.
TEST_F(LexoMacAppTest, NoScreenIsBuiltBeforeItsPageFirstShows)
{
    const auto root = makeRoot(LexoRegion::intl);
    root->start();
    waitForGlobalLaunch();
    AppServices *services = root->shell().services();
    ASSERT_TRUE(services);
    const AppSidebar sections[]
        = { AppSidebar::capture, AppSidebar::agent, AppSidebar::library, AppSidebar::practice, AppSidebar::settings };
    for (const AppSidebar section : sections) {
        SCOPED_TRACE(rawValue(section).toStdString());
        AppScreen *screen = services->screen(section);
        ASSERT_TRUE(screen);
        EXPECT_TRUE(screen->children().isEmpty());
    }
    EXPECT_TRUE(services->screen(AppSidebar::settings)->input(QStringLiteral("state")));
    for (const AppSidebar section : sections)
        EXPECT_EQ(services->screen(section)->children().isEmpty(), section != AppSidebar::settings);
}

TEST_F(LexoMacAppTest, AHotKeyOptionOfALaunchIsOnePressAndBringsNoWindowBack)
{
    const auto root = makeRoot(LexoRegion::cn);
    ASSERT_TRUE(hotKeys);
    QSignalSpy pressed(hotKeys, &HotKeyRegistering::pressed);
    // The first launch's option waits for the services.
    root->handleLaunchArguments({ QStringLiteral("--show-translator") }, QStringLiteral("token-1"));
    EXPECT_EQ(pressed.size(), 0);
    root->start();
    ASSERT_EQ(pressed.size(), 1);
    EXPECT_EQ(pressed.at(0), (QVariantList { HotKeyNames::toggleFloatingTranslator, QStringLiteral("token-1") }));
    // The floating translator heard it: its panel shows the China edition's notice until a session
    // comes, and no main window was built for it.
    int placeholders = 0;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        EXPECT_NE(window->objectName(), QStringLiteral("mainWindow"));
        auto *shown = qobject_cast<QQuickWindow *>(window);
        if (shown && shown->isVisible()) {
            placeholders += int(
                visibleItemsWith(shown->contentItem(), "", "objectName", QStringLiteral("floatingSessionPlaceholder"))
                    .size());
        }
    }
    EXPECT_EQ(placeholders, 1) << "one floating panel on screen, with the notice";

    // A later launch hands its option over the single-instance socket.
    const QString socketPath = folder.path() + QStringLiteral("/instance");
    SingleInstanceGuard running(socketPath);
    ASSERT_EQ(running.claim({}, {}), SingleInstanceGuard::Role::primary);
    QObject::connect(&running, &SingleInstanceGuard::activated, root.get(), &LexoMacApp::handleActivation);
    LogCapture log;
    std::atomic<int> secondRole { -1 };
    std::thread second([&] {
        SingleInstanceGuard guard(socketPath);
        secondRole = int(guard.claim({ QStringLiteral("--translate-selection") }, QStringLiteral("token-2")));
    });
    const bool answered = waitFor([&] { return pressed.size() == 2 && secondRole >= 0; }, 10000);
    second.join();
    ASSERT_TRUE(answered);
    EXPECT_EQ(secondRole, int(SingleInstanceGuard::Role::secondary));
    EXPECT_EQ(pressed.at(1), (QVariantList { HotKeyNames::translateSelection, QStringLiteral("token-2") }));
    EXPECT_FALSE(log.contains(QStringLiteral("reopen")));
}

// China signs in through its sign-in code client, which sends no identity of its own, and has no
// global identity at all. (Its session of its own: ApiClientsTest.)
TEST_F(LexoMacAppTest, ChinaSignsInThroughItsCodeClientWithoutTheGlobalIdentity)
{
    const auto root = makeRoot(LexoRegion::cn);
    root->start();
    ASSERT_TRUE(root->shell().services());
    EXPECT_EQ(root->shell().services()->accountViewModel(), nullptr) << "no global identity in China";
    CnAccountViewModel *account = root->shell().services()->cnAccountViewModel();
    ASSERT_TRUE(account);
    // As the sign-in sheet does it.
    CnLoginViewModel login(account->otp(), account->auth(), clock);
    login.setPhone(QStringLiteral("13800138000"));
    login.setAgreedToTerms(true);
    await(login.runSendCode());
    login.setCode(QString::fromLatin1(BackendEmulator::code));
    await(login.runVerify());
    ASSERT_FALSE(login.hasError()) << login.lastError().message.toStdString();
    ASSERT_TRUE(waitFor([&] { return account->isSignedIn(); }, 10000));
    settle();
    EXPECT_EQ(requestsTo("/api/auth/cn/sms/send"), 1);
    EXPECT_EQ(requestsTo("/api/auth/cn/sms/verify"), 1);
    for (const auto &request : server.requests()) {
        if (request.path == "/api/auth/cn/sms/send") {
            EXPECT_TRUE(request.header("Authorization").isEmpty());
        }
    }
    EXPECT_EQ(requestsTo("/identitytoolkit/v1/accounts:signUp"), 0);
}

TEST_F(LexoMacAppTest, BuildsThreeDistinctToastCentres)
{
    const auto root = makeRoot(LexoRegion::intl);
    root->start();
    waitForGlobalLaunch();
    const AppSurface surface(*root);
    const QSet<FeedbackCenter *> centres { surface.library()->feedbackCenter(), surface.captureView()->feedbackCenter(),
        surface.listening()->feedbackCenter() };
    EXPECT_EQ(centres.size(), 3);
    EXPECT_FALSE(centres.contains(nullptr));
}

// Pronunciation on a machine without sound: the screen on show says so in a toast, every time, one
// notice standing while it shows; a server that does not answer is told as such.
TEST_F(LexoMacAppTest, AMissingSoundOutputIsToldOnTheScreenOnShow)
{
    const auto root = makeRoot(LexoRegion::intl);
    root->start();
    waitForGlobalLaunch();
    AppSurface(*root).router().setSelectedSidebar(AppSidebar::capture);
    Q_EMIT playback.outputFailed(AudioError::Kind::noOutputDevice);
    FeedbackCenter &capture = *AppSurface(*root).captureView()->feedbackCenter();
    ASSERT_EQ(capture.active().size(), 1);
    EXPECT_EQ(capture.active().first().message, QStringLiteral("没有可用的音频输出设备"));
    EXPECT_EQ(capture.active().first().tone, FeedbackTone::error);
    Q_EMIT playback.outputFailed(AudioError::Kind::noOutputDevice);
    EXPECT_EQ(capture.active().size(), 1) << "one notice stands";
    capture.dismiss(capture.active().first().id);
    Q_EMIT playback.outputFailed(AudioError::Kind::noOutputDevice);
    EXPECT_EQ(capture.active().size(), 1) << "told again once the first left";
    AppSurface(*root).router().setSelectedSidebar(AppSidebar::library);
    Q_EMIT playback.outputFailed(AudioError::Kind::serverNotResponding);
    const FeedbackCenter &library = *AppSurface(*root).library()->feedbackCenter();
    ASSERT_EQ(library.active().size(), 1);
    EXPECT_EQ(library.active().first().message, QStringLiteral("声音服务没有响应"));
}

// The practice screen's pronunciations (the typing drill's speaker and its shortcut, the listening
// drill's panel) are told on the drill shown, one notice standing per drill, and not on a screen out
// of sight.
TEST_F(LexoMacAppTest, AMissingSoundOutputOnThePracticeScreenIsToldOnTheDrillShown)
{
    const auto root = makeRoot(LexoRegion::intl);
    root->start();
    waitForGlobalLaunch();
    const AppSurface surface(*root);
    AppRouter &router = surface.router();
    router.setSelectedSidebar(AppSidebar::practice);
    ASSERT_TRUE(surface.practice());
    const FeedbackCenter &typing = *surface.typing()->feedbackCenter();
    const FeedbackCenter &listening = *surface.listening()->feedbackCenter();
    const FeedbackCenter &capture = *surface.captureView()->feedbackCenter();
    const struct {
        AppRouter::Drill drill;
        int typingToasts;
        int listeningToasts;
    } steps[] = {
        { AppRouter::Drill::typing, 1, 0 },
        { AppRouter::Drill::typing, 1, 0 },
        { AppRouter::Drill::spelling, 1, 0 },
        { AppRouter::Drill::listening, 1, 1 },
        { AppRouter::Drill::listening, 1, 1 },
    };
    for (const auto &step : steps) {
        router.setPracticeDrill(step.drill);
        Q_EMIT playback.outputFailed(AudioError::Kind::noOutputDevice);
        EXPECT_EQ(typing.active().size(), step.typingToasts);
        EXPECT_EQ(listening.active().size(), step.listeningToasts);
    }
    EXPECT_EQ(typing.active().first().message, QStringLiteral("没有可用的音频输出设备"));
    EXPECT_EQ(listening.active().first().message, QStringLiteral("没有可用的音频输出设备"));
    EXPECT_TRUE(capture.active().isEmpty()) << "the translate screen is out of sight";
}

TEST_F(LexoMacAppTest, StartsCrashReportingByEditionAndOnboarding)
{
    const struct {
        LexoRegion region;
        bool onboarded;
        bool started;
    } cases[] = {
        { LexoRegion::intl, false, true },
        { LexoRegion::cn, false, false },
        { LexoRegion::cn, true, true },
    };
    for (const auto &c : cases) {
        defaults.setValue(LexoSettingsKeys::onboardingCompleted, c.onboarded);
        LogCapture log;
        const auto root = makeRoot(c.region);
        EXPECT_FALSE(log.contains(QStringLiteral("Sentry started")));
        root->start();
        EXPECT_EQ(log.contains(QStringLiteral("Sentry started")), c.started) << int(c.region) << c.onboarded;
        if (c.region == LexoRegion::intl)
            waitForGlobalLaunch();
    }
}

TEST_F(LexoMacAppTest, AGlobalLaunchSignsUpRegistersPullsSettingsAndOpensOneEventStream)
{
    defaults.setValue(LexoSettingsKeys::aiConsent, true);
    const auto root = makeRoot(LexoRegion::intl);
    root->start();
    waitForGlobalLaunch();
    QList<QByteArray> paths;
    for (const auto &request : server.requests()) {
        paths.append(request.path);
        if (request.path == "/api/auth/sync-user") {
            EXPECT_TRUE(request.header("Authorization").startsWith("Bearer "));
        }
    }
    EXPECT_EQ(paths.count("/identitytoolkit/v1/accounts:signUp"), 1);
    EXPECT_GE(paths.count("/api/user/settings"), 1);
    EXPECT_GE(paths.count("/api/vocabulary/favorites/groups"), 1);
    EXPECT_EQ(paths.count("/api/events/stream"), 1);
}

TEST_F(LexoMacAppTest, HandsTheWindowTheAccountModelOfItsEditionOnly)
{
    defaults.setValue(LexoSettingsKeys::onboardingCompleted, true);
    for (const LexoRegion region : { LexoRegion::intl, LexoRegion::cn }) {
        const auto root = makeRoot(region);
        root->start();
        const AppServices *services = root->shell().services();
        ASSERT_TRUE(services);
        EXPECT_EQ(services->accountViewModel() != nullptr, region == LexoRegion::intl);
        EXPECT_EQ(services->cnAccountViewModel() != nullptr, region == LexoRegion::cn);
        // The settings page's account route reads the same model.
        EXPECT_EQ(AppSurface(*root).account(),
            region == LexoRegion::cn ? static_cast<AccountModel *>(services->cnAccountViewModel())
                                     : static_cast<AccountModel *>(services->accountViewModel()));
        if (region == LexoRegion::intl)
            waitForGlobalLaunch();
    }
}

TEST_F(LexoMacAppTest, ASignOutThroughTheAccountModelLeavesNothingOfTheUserOnTheDevice)
{
    const auto root = makeRoot(LexoRegion::intl);
    root->start();
    waitForGlobalLaunch();
    defaults.setValue(LexoSettingsKeys::nickname, QStringLiteral("night owl"));
    defaults.setValue(LexoSettingsKeys::avatarId, QStringLiteral("bottts-07"));
    // A word the drills count as mastered: the backend keeps it for this account and the archive
    // cache in the store file holds it.
    const LibraryGroupResponse group = await(AppSurface(*root).library()->createGroup(QStringLiteral("水果")));
    const QString apple = save(group.id, QStringLiteral("apple"), QStringLiteral("苹果"));
    SpellingViewModel *spelling = AppSurface(*root).spelling();
    ASSERT_TRUE(spelling);
    await(spelling->session()->runSelect(group.id));
    await(spelling->runToggleArchived(apple));
    ASSERT_TRUE(drillRowValue(*spelling->itemList(), apple, "archived").toBool());
    const auto archiveCache = [this] {
        return SqliteProbe(PersistenceContainer::storeURL(storeLocation()))
            .rows(QStringLiteral("SELECT payloadJSON FROM CachedPracticeArchive"));
    };
    ASSERT_TRUE(waitFor([&] { return archiveCache().join(QString()).contains(apple); }));

    AccountViewModel *account = root->shell().services()->accountViewModel();
    ASSERT_TRUE(account);
    AccountStack(*account).start(); // as the window's launch does
    settle();
    ASSERT_TRUE(account->hasSession());
    // A reset tells the library's observers once its cache is clear; the next session's live sync
    // once its stream is up and the library refreshed over it.
    LibraryStore &library = *AppSurface(*root).library()->store();
    int libraryNotices = 0;
    const QUuid libraryObserver = library.addContentObserver([&libraryNotices] { ++libraryNotices; });
    await(account->runSignOut());
    ASSERT_TRUE(waitFor([&] { return libraryNotices >= 2; }));
    settle();

    EXPECT_FALSE(account->hasError());
    EXPECT_FALSE(defaults.contains(LexoSettingsKeys::nickname));
    EXPECT_FALSE(defaults.contains(LexoSettingsKeys::avatarId));
    EXPECT_EQ(archiveCache(), QStringList {});
    EXPECT_FALSE(drillRowValue(*spelling->itemList(), apple, "archived").toBool());
    EXPECT_EQ(libraryNotices, 2); // the reset once, the next session's stream once
    library.removeContentObserver(libraryObserver);
    // The hosted sign-out restarted an anonymous session.
    EXPECT_EQ(requestsTo("/identitytoolkit/v1/accounts:signUp"), 2);
    EXPECT_TRUE(account->hasSession());
}

// A save into a library whose answer never comes: the backend has stored the word, then the process
// ends before it marks the turn saved (killed while the answer is late). The next launch finds the
// turn unsaved on the server and the word in its library: the turn is marked saved, here and on the
// server, with the library's word, which stays there once.
TEST_F(LexoMacAppTest, ASaveCutShortByTheEndOfTheProcessIsMarkedSavedByTheNextLaunch)
{
    const auto firstRun = [&]() -> std::pair<QString, QString> {
        const auto root = makeRoot(LexoRegion::intl);
        root->start();
        waitForGlobalLaunch();
        EXPECT_EQ(backend.anonymousAccounts().size(), 1);
        const QString uid = backend.anonymousAccounts().value(0);
        backend.addTurn(uid, QStringLiteral("serendipity"), QStringLiteral("意外发现珍奇事物的本领"));
        const LibraryGroupResponse group = await(AppSurface(*root).library()->createGroup(QStringLiteral("收集箱")));
        CaptureView *view = AppSurface(*root).captureView();
        EXPECT_TRUE(view);
        if (!view)
            return {};
        CaptureViewModel &capture = *view->viewModel();
        await(capture.timeline().restore());
        EXPECT_EQ(capture.timeline().items().size(), 1);
        if (capture.timeline().items().size() != 1)
            return {};
        const QString turn = capture.timeline().items().first().id;

        backend.setAnswerDelay("/api/vocabulary/mobile-capture", 600000);
        view->saveFlow()->saveFromCardOf(turn);
        EXPECT_TRUE(waitFor([&] { return backend.words(uid, group.id).size() == 1; }, 10000));
        EXPECT_TRUE(capture.timeline().items().first().isSaved());
        // The next launch finds the session this one stored.
        for (const InMemorySecretStore *keychain : std::as_const(keychains))
            keychainItems.insert(keychain->items);
        keychains.clear();
        return { uid, group.id };
        // The root goes without the upload's answer, as a killed process leaves things.
    };
    const auto [uid, groupId] = firstRun();
    ASSERT_FALSE(uid.isEmpty());
    backend.setAnswerDelay("/api/vocabulary/mobile-capture", 0);
    ASSERT_FALSE(backend.turns(uid).first().contains(QStringLiteral("savedUnitId")));
    const QString unit = backend.words(uid, groupId).first().value("id").toString();

    const auto root = makeRoot(LexoRegion::intl);
    root->start();
    waitForGlobalLaunch();
    // The same account, restored from the keychain: no new one.
    ASSERT_EQ(backend.anonymousAccounts().size(), 1);
    CaptureViewModel &capture = *AppSurface(*root).capture();
    // As the window's launch does.
    await(capture.ensureTimelineRestored(CaptureTimeline::restoreLimit));
    ASSERT_TRUE(waitFor(
        [&] {
            const QList<CaptureTimelineItem> &items = capture.timeline().items();
            return items.size() == 1 && items.first().savedUnitID == unit;
        },
        10000));
    EXPECT_EQ(capture.timeline().items().first().savedGroupID, groupId);
    EXPECT_EQ(capture.timeline().items().first().savedGroupName, QStringLiteral("收集箱"));
    ASSERT_TRUE(waitFor([&] { return backend.turns(uid).first().value("savedUnitId").toString() == unit; }, 10000));
    EXPECT_EQ(backend.turns(uid).first().value("savedGroupId").toString(), groupId);
    EXPECT_EQ(backend.words(uid, groupId).size(), 1);
    EXPECT_EQ(requestsTo("/api/vocabulary/mobile-capture"), 1);
}

TEST_F(LexoMacAppTest, QuitWritesTheTypingSpeedsStillWaitingForTheirSave)
{
    const auto root = makeRoot(LexoRegion::intl);
    root->start();
    waitForGlobalLaunch();
    PracticeViewModel *drill = AppSurface(*root).typing();
    ASSERT_TRUE(drill);
    const LibraryGroupResponse group = await(AppSurface(*root).library()->createGroup(QStringLiteral("收集箱")));
    ASSERT_FALSE(backend.addWord(group.id, QStringLiteral("ok"), QStringLiteral("好")).isEmpty());
    await(drill->session()->runStart());
    ASSERT_EQ(drill->session()->state(), PracticeSessionState::running);
    const std::optional<PracticeItem> item = drill->currentItem();
    ASSERT_TRUE(item);
    typeWithSpeed(*drill, QStringLiteral("ok"));

    const QString speeds = folder.path() + QStringLiteral("/Lexo/practice-proficiency.json");
    EXPECT_FALSE(QFileInfo::exists(speeds)) << "the save waits a second";
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit"));
    ASSERT_TRUE(QFileInfo::exists(speeds));
    ModelWorkerThread reader(QStringLiteral("test.files"));
    EXPECT_TRUE(PracticeProficiencyStore(speeds, 1000, clock, reader).bestRecentWPM(item->id).has_value());
}

TEST_F(LexoMacAppTest, TheSpellingDrillKeepsItsDaysWhereARelaunchFindsThemAndWritesThemAtQuit)
{
    // A layout that hides the English word: a first correct try is a clean day.
    SpellingInfoConfigSet layouts = SpellingInfoConfigSet::seeded();
    layouts.setActive(SpellingInfoConfig::seedID(SpellingInfoLayout::Preset::hint));
    defaults.setValue(LexoSettingsKeys::spellingInfoLayout, layouts.encoded());
    const auto root = makeRoot(LexoRegion::intl);
    root->start();
    SpellingViewModel *spelling = AppSurface(*root).spelling();
    ASSERT_TRUE(spelling);
    EXPECT_EQ(spelling->session()->state(), DrillSession::State::loadingGroups);
    waitForGlobalLaunch();
    const LibraryGroupResponse group = await(AppSurface(*root).library()->createGroup(QStringLiteral("水果")));
    const QString apple = save(group.id, QStringLiteral("apple"), QStringLiteral("苹果"));
    await(spelling->session()->runSelect(group.id));
    ASSERT_EQ(spelling->session()->state(), DrillSession::State::running);
    ASSERT_EQ(spelling->currentItemIDText(), apple);
    spelling->updateInput(QStringLiteral("apple"));
    spelling->submit();
    ASSERT_EQ(drillRowValue(*spelling->itemList(), apple, "score").toLongLong(), 1);

    const QString days = folder.path() + QStringLiteral("/Lexo/spelling-proficiency.json");
    EXPECT_FALSE(QFileInfo::exists(days)) << "the save waits a second";
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit"));
    ASSERT_TRUE(QFileInfo::exists(days));
    ModelWorkerThread reader(QStringLiteral("test.files"));
    EXPECT_EQ(SpellingProficiencyStore(days, 1000, clock, reader).cleanDayCount(apple), 1);
}

TEST_F(LexoMacAppTest, TheTypingDrillOpensTheInboxSpeaksItsWordAndRecordsItsSpeed)
{
    LogCapture log;
    const auto root = makeRoot(LexoRegion::intl);
    root->start();
    waitForGlobalLaunch();
    PracticeViewModel *drill = AppSurface(*root).typing();
    ASSERT_TRUE(drill);
    LibraryViewModel *library = AppSurface(*root).library();
    (void)await(library->createGroup(QStringLiteral("later")));
    const LibraryGroupResponse inbox = await(library->createGroup(QStringLiteral("收集箱")));
    ASSERT_FALSE(backend.addWord(inbox.id, QStringLiteral("ok"), QStringLiteral("好")).isEmpty());

    await(drill->session()->runStart());
    ASSERT_EQ(drill->session()->state(), PracticeSessionState::running);
    EXPECT_EQ(drill->session()->selectedID(), inbox.id);
    ASSERT_TRUE(waitFor([&] { return !speech.said.isEmpty(); }));
    EXPECT_EQ(speech.said.last().text, QStringLiteral("ok")) << "the first item is spoken through the shared player";

    const std::optional<PracticeItem> item = drill->currentItem();
    ASSERT_TRUE(item);
    typeWithSpeed(*drill, QStringLiteral("ok"));
    EXPECT_EQ(defaults.string(LexoSettingsKeys::practiceLastGroupID), inbox.id);
    // The group start asked for the words' details in the background: the test ends once every
    // request has been answered.
    ASSERT_TRUE(server.waitFor([&] { return requestsTo("/api/vocabulary/words/details/batch") == 1; }));
    ASSERT_TRUE(waitFor([&] {
        return log.count(QStringLiteral("signpost end · apiRequest"))
            == log.count(QStringLiteral("signpost begin · apiRequest"));
    }));
    // The word's speed was recorded: the quit writes it where a relaunch reads it.
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit"));
    ModelWorkerThread reader(QStringLiteral("test.files"));
    EXPECT_TRUE(
        PracticeProficiencyStore(folder.path() + QStringLiteral("/Lexo/practice-proficiency.json"), 1000, clock, reader)
            .bestRecentWPM(item->id)
            .has_value());
}

TEST_F(LexoMacAppTest, RequestsInFlightEndWithTheApplicationSoALateAnswerResumesNothing)
{
    // The launch's settings pull is answered only after the application is gone.
    server.setHandler([this](const LoopbackServer::Request &request) {
        LoopbackServer::Response response = backend.answer(request);
        if (request.path == "/api/user/settings")
            response.delayMs = 200;
        return response;
    });
    LogCapture log;
    {
        const auto root = makeRoot(LexoRegion::intl);
        root->start();
        ASSERT_TRUE(server.waitFor([&] { return requestsTo("/api/user/settings") == 1; }));
        ASSERT_FALSE(log.contains(QStringLiteral("User settings hydrate")));
    }
    // The pull ended inside the teardown, while the service awaiting it still existed: nothing of
    // it is left waiting for the answer, which would resume it inside a destroyed application.
    EXPECT_TRUE(log.contains(QStringLiteral("User settings hydrate failed")));
    EXPECT_FALSE(defaults.contains(LexoSettingsKeys::audioAccent));
}

TEST_F(LexoMacAppTest, TheDeveloperFeedbackThreadOpensTakesAMessageAndKeepsIt)
{
    const auto root = makeRoot(LexoRegion::intl);
    root->start();
    waitForGlobalLaunch();
    FeedbackViewModel *feedback = root->shell().services()->feedbackViewModel();
    ASSERT_TRUE(feedback);
    await(feedback->runLoad());
    EXPECT_TRUE(feedback->hasThread());
    EXPECT_FALSE(feedback->hasError());
    EXPECT_EQ(feedback->messageList()->rowCount(), 0);

    feedback->setDraft(QStringLiteral("下一个版本什么时候出？"));
    await(feedback->runSend());
    EXPECT_FALSE(feedback->hasError());
    EXPECT_EQ(feedback->messageList()->rowCount(), 1);
    EXPECT_TRUE(feedback->draft().isEmpty());
    // The thread on the server holds the message: a fresh load shows it again and marks it read.
    feedback->reset();
    await(feedback->runLoad());
    EXPECT_EQ(feedback->messageList()->rowCount(), 1);
    // Each load marks the thread read.
    ASSERT_TRUE(server.waitFor([&] {
        int marks = 0;
        for (const auto &request : server.requests())
            marks += request.path.startsWith("/api/feedback/threads/") && request.path.endsWith("/read") ? 1 : 0;
        return marks == 2;
    }));
}

TEST_F(LexoMacAppTest, TheLibraryModelTakesTheLaunchAndTheWindowSpeaksThroughTheSharedPlayer)
{
    const auto root = makeRoot(LexoRegion::intl);
    root->start();
    waitForGlobalLaunch();
    LibraryViewModel *library = AppSurface(*root).library();
    ASSERT_TRUE(library);
    ASSERT_TRUE(root->shell().services());
    EXPECT_EQ(root->shell().services()->screen(AppSidebar::library)->input(QStringLiteral("viewModel")), library);
    EXPECT_TRUE(library->store()->groupsLoaded());
    EXPECT_TRUE(library->isLiveSyncStarted());

    root->shell().services()->speak(QStringLiteral("abandon"));
    ASSERT_TRUE(waitFor([&] { return !speech.said.isEmpty(); }));
    EXPECT_EQ(speech.said.last().text, QStringLiteral("abandon"));
}

TEST_F(LexoMacAppTest, TheListeningQueueStoresItsWordWhereARelaunchFindsIt)
{
    const auto root = makeRoot(LexoRegion::intl);
    root->start();
    waitForGlobalLaunch();
    const LibraryGroupResponse group = await(AppSurface(*root).library()->createGroup(QStringLiteral("动词")));
    const QString abandon = save(group.id, QStringLiteral("abandon"), QStringLiteral("放弃"));
    ListeningViewModel *listening = AppSurface(*root).listening();
    ASSERT_TRUE(listening);
    await(listening->runStartGroup(group.id, std::nullopt));
    // This rig has no server speech: the word's clip cannot be had.
    EXPECT_EQ(listening->displayPhase(), PlayerPhase::error(QStringLiteral("音频加载失败")));
    EXPECT_EQ(listening->currentUnitIdText(), abandon);
    // Written through at once: a second reader of the file, as after a crash, sees it.
    EXPECT_EQ(temp.reopen()->value(QStringLiteral("lexo.listening.lastUnitId")).toString(), abandon);
}

// The stored details of saved words reach the store file: a group the typing drill opens has its
// words primed in one batch, which the store keeps, and the current word's detail shows from it. (Each
// route of the preview over the stored details on its own: ApiClientsTest.)
TEST_F(LexoMacAppTest, AGroupTheDrillOpensHasItsWordsDetailsStoredInOneBatch)
{
    const auto root = makeRoot(LexoRegion::intl);
    root->start();
    waitForGlobalLaunch();
    const LibraryGroupResponse group = await(AppSurface(*root).library()->createGroup(QStringLiteral("水果")));
    const QStringList words { save(group.id, QStringLiteral("apple"), QStringLiteral("苹果")),
        save(group.id, QStringLiteral("serendipity"), QStringLiteral("机缘巧合")),
        save(group.id, QStringLiteral("quokka"), QStringLiteral("短尾矮袋鼠")) };
    PracticeViewModel *drill = AppSurface(*root).typing();
    ASSERT_TRUE(drill);
    await(drill->session()->runSelect(group.id));
    ASSERT_TRUE(server.waitFor([&] { return requestsTo("/api/vocabulary/words/details/batch") == 1; }));
    const auto stored = [this] {
        QStringList ids = SqliteProbe(PersistenceContainer::storeURL(storeLocation()))
                              .rows(QStringLiteral("SELECT serverUnitID FROM CachedWordDetail"));
        ids.sort();
        return ids;
    };
    QStringList expected = words;
    expected.sort();
    ASSERT_TRUE(waitFor([&] { return stored() == expected; })) << stored().join(u' ').toStdString();

    drill->loadDetailForCurrentItem();
    WordDetailViewModel *detail = drill->currentDetail();
    ASSERT_TRUE(detail);
    ASSERT_TRUE(waitFor([&] { return !detail->property("exampleSentence").toString().isEmpty(); }));
    settle();
    EXPECT_EQ(requestsTo("/api/vocabulary/words/details/batch"), 1);
    // Shown from the store: no word's detail was asked for on its own.
    for (const QString &word : words)
        EXPECT_EQ(requestsTo("/api/vocabulary/words/" + word.toUtf8() + "/detail"), 0) << word.toStdString();
}

// The backend's speech passes the client's checks, lands in the speech cache and decodes to sound:
// the listening drill prepares its word from it and a pronunciation plays it, not the system voice.
TEST_F(LexoMacAppTest, TheListeningDrillAndPronunciationsPlayTheBackendsSpeech)
{
    serverSpeech = true;
    defaults.setValue(LexoSettingsKeys::aiConsent, true);
    const auto root = makeRoot(LexoRegion::intl);
    root->start();
    waitForGlobalLaunch();
    ASSERT_TRUE(speechOutput);
    const LibraryGroupResponse group = await(AppSurface(*root).library()->createGroup(QStringLiteral("水果")));
    save(group.id, QStringLiteral("apple"), QStringLiteral("苹果"));
    ListeningViewModel *listening = AppSurface(*root).listening();
    ASSERT_TRUE(listening);

    await(listening->runStartGroup(group.id, std::nullopt));
    EXPECT_EQ(listening->displayPhase(), PlayerPhase::ready());
    QList<LoopbackServer::Request> speechRequests;
    for (const auto &request : server.requests()) {
        if (request.path == "/api/tts/stream")
            speechRequests.append(request);
    }
    ASSERT_FALSE(speechRequests.isEmpty());
    EXPECT_EQ(speechRequests.first().query().queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded), u"apple");
    EXPECT_FALSE(backend.accountOf(speechRequests.first()).isEmpty());

    // The cached clip is about as long as the word takes to say and is a tone, not silence.
    QDirIterator files(
        folder.filePath(QStringLiteral("tts")), { QStringLiteral("*.mp3") }, QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(files.hasNext());
    const PcmBuffer clip = Mp3Decoder::decodeFile(files.next());
    ASSERT_EQ(clip.sampleRate, 44100);
    EXPECT_GE(double(clip.frameCount()) / clip.sampleRate, 0.6);
    EXPECT_LE(double(clip.frameCount()) / clip.sampleRate, 3.1);
    EXPECT_GT(*std::max_element(clip.samples.begin(), clip.samples.end()), 0.2F);

    root->shell().services()->speak(QStringLiteral("serendipity"));
    ASSERT_TRUE(waitFor([&] { return speechOutput->playing; }));
    EXPECT_EQ(speechOutput->loaded.sampleRate, 44100);
    EXPECT_GT(speechOutput->loaded.frameCount(), 0);
    EXPECT_TRUE(speech.said.isEmpty()) << "the system voice stood in";
}

} // namespace
} // namespace lexo
