#include "LexoFeatures/Shell/ShellWindowController.h"

#include "LexoFeatures/Accounts/AccountLaunching.h"
#include "LexoFeatures/Capture/CaptureLaunching.h"
#include "LexoFeatures/Library/LibraryLaunching.h"
#include "LexoFeatures/Shell/AppRouter.h"
#include "LexoFeatures/Shell/AppServices.h"
#include "LexoPlatform/UserDefaults.h"
#include "LexoPlatform/UserDefaultsObserver.h"
#include "LexoServices/identity/IdentitySessioning.h"
#include "LexoServices/library/ShareCodeParser.h"
#include "LexoServices/reporting/SentryService.h"
#include "LexoServices/updates/LexoUpdater.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "domain/text/LocaleState.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace lexo {

namespace {

const QString shellLastGroupKey = QStringLiteral("lexo.library.lastGroupID");
constexpr qint64 shellRestoreLimit = 50;

} // namespace

ShellWindowController::ShellWindowController(AppRouter &router, UserDefaults &defaults, LocaleState &locale,
    LexoRegion region, bool agentEnabled, QObject *parent)
    : QObject(parent)
    , m_router(router)
    , m_defaults(defaults)
    , m_locale(locale)
    , m_region(region)
    , m_agentEnabled(agentEnabled)
{
    connect(&defaults.observer(), &UserDefaultsObserver::valueChanged, this, [this](const QString &key) {
        if (key == LexoSettingsKeys::onboardingCompleted)
            Q_EMIT onboardingCompletedChanged();
        else if (key == LexoSettingsKeys::practiceAmbientStyle)
            Q_EMIT ambientStyleChanged();
    });
    connect(&locale, &LocaleState::languageChanged, this, &ShellWindowController::languageChanged);
}

ShellWindowController::~ShellWindowController() = default;

void ShellWindowController::setServices(Launch launch, AppServices *services)
{
    const bool wasReady = isReady();
    const bool newIdentity = launch.identity && launch.identity != m_launch.identity;
    LexoUpdater *updater = services ? services->updater() : nullptr;
    if (updater && (!m_services || updater != m_services->updater())) {
        connect(updater, &LexoUpdater::checkFinished, this,
            [this](LexoUpdater::CheckResult result) { Q_EMIT updateCheckFinished(result); });
    }
    m_launch = launch;
    if (services != m_services) {
        m_services = services;
        Q_EMIT servicesChanged();
    }
    if (newIdentity)
        (void)followSession(*launch.identity);
    if (isReady() != wasReady)
        Q_EMIT readyChanged();
    // A window that came on screen before the services existed launches now.
    if (m_contentShown && isReady())
        (void)launchTask();
}

QCoro::Task<> ShellWindowController::followSession(IdentitySessioning &identity)
{
    const QPointer<ShellWindowController> self(this);
    m_sessionStates.emplace(identity.stateStream());
    for (;;) {
        QCoro::Task<std::optional<LexoAuthState>> reading = m_sessionStates->next();
        const std::optional<LexoAuthState> state = co_await std::move(reading);
        if (!state || !self)
            co_return;
        if (state->hasUser() != m_hasSession) {
            m_hasSession = state->hasUser();
            Q_EMIT hasSessionChanged();
        }
    }
}

void ShellWindowController::setLinks(Links links)
{
    m_links = std::move(links);
    Q_EMIT linksChanged();
}

bool ShellWindowController::onboardingCompleted() const
{
    return m_defaults.boolValue(LexoSettingsKeys::onboardingCompleted);
}

void ShellWindowController::setShowingOnboarding(bool showing)
{
    if (showing == m_showingOnboarding)
        return;
    m_showingOnboarding = showing;
    Q_EMIT showingOnboardingChanged();
}

QString ShellWindowController::ambientStyle() const
{
    const QString stored = m_defaults.string(LexoSettingsKeys::practiceAmbientStyle).value_or(QStringLiteral("rain"));
    if (stored == u"solid" || stored == u"breath" || stored == u"rain")
        return stored;
    return QStringLiteral("rain");
}

QString ShellWindowController::language() const
{
    return m_locale.language();
}

QString ShellWindowController::localeName() const
{
    const QString code = m_locale.language();
    return code == u"zh" ? QStringLiteral("zh-Hans") : code;
}

void ShellWindowController::contentAppeared()
{
    m_contentShown = true;
    ++m_launchGeneration;
    presentOnboardingIfNeeded();
    if (isReady())
        (void)launchTask();
}

void ShellWindowController::contentGone()
{
    m_contentShown = false;
    ++m_launchGeneration;
}

void ShellWindowController::presentOnboardingIfNeeded()
{
    if (!onboardingCompleted())
        setShowingOnboarding(true);
}

QCoro::Task<> ShellWindowController::launchTask()
{
    if (!isReady())
        co_return;
    const QPointer<ShellWindowController> self(this);
    const quint64 generation = m_launchGeneration;
    const auto current = [&self, generation] { return self && self->m_launchGeneration == generation; };
    ++m_launchCount;
    Q_EMIT launchCountChanged();
    const Launch services = m_launch;
    if (services.account) {
        services.account->start();
        if (onboardingCompleted()) {
            QCoro::Task<> bootstrapping = services.account->bootstrap();
            co_await std::move(bootstrapping);
            if (!current())
                co_return;
        }
        // Loads go out with the launch's session; without one there is nothing of anyone to load, and
        // the session's arrival loads what is its (the launch tasks' reload for every new user).
        QCoro::Task<bool> settling = services.account->awaitSession();
        const bool hasSession = co_await std::move(settling);
        if (!current() || !hasSession)
            co_return;
    }
    // The groups and the last turns load side by side; the selection waits for both.
    QCoro::Task<> groups = services.library->loadGroups(false);
    QCoro::Task<> timeline = services.capture->ensureTimelineRestored(shellRestoreLimit);
    co_await std::move(groups);
    co_await std::move(timeline);
    if (!current())
        co_return;
    const QString lastGroupID = m_defaults.string(shellLastGroupKey).value_or(QString());
    services.library->ensureSelection(lastGroupID.isEmpty() ? std::nullopt : std::optional<QString>(lastGroupID));
    if (const std::optional<QString> selected = services.library->selectedGroupID()) {
        QCoro::Task<> words = services.library->loadWords(*selected, false);
        co_await std::move(words);
    }
}

void ShellWindowController::completeOnboarding()
{
    storeOnboardingConsent();
    finishOnboarding();
}

void ShellWindowController::storeOnboardingConsent()
{
    m_defaults.setValue(LexoSettingsKeys::aiConsent, true);
    m_defaults.setValue(LexoSettingsKeys::onboardingCompleted, true);
}

void ShellWindowController::finishOnboarding()
{
    setShowingOnboarding(false);
    if (m_region != LexoRegion::cn)
        return;
    if (m_launch.sentry)
        m_launch.sentry->start();
    (void)onboardingFollowUp();
}

QCoro::Task<> ShellWindowController::onboardingFollowUp()
{
    const Launch services = m_launch;
    if (services.account) {
        QCoro::Task<> bootstrapping = services.account->bootstrap();
        co_await std::move(bootstrapping);
    }
    if (services.library) {
        QCoro::Task<> refreshing = services.library->refreshGroups();
        co_await std::move(refreshing);
    }
    if (services.capture) {
        QCoro::Task<> restoring = services.capture->ensureTimelineRestored(shellRestoreLimit);
        co_await std::move(restoring);
    }
}

void ShellWindowController::handleOpenURL(const QUrl &url)
{
    const std::optional<QString> code = ShareCodeParser::parse(url.toString(QUrl::FullyEncoded));
    if (!code || !m_launch.library)
        return;
    m_launch.library->setPendingShareSlug(*code);
    m_router.setSelectedSidebar(AppSidebar::library);
}

void ShellWindowController::copyToClipboard(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

void ShellWindowController::handleLaunchArguments(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        const QUrl url(argument, QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty())
            handleOpenURL(url);
    }
}

} // namespace lexo
