/*
 * Joins the window's preferences, onboarding, launch, session and share links behind one object
 * and relays their signals as its own. Services and launch roles arrive later through one call,
 * which can be repeated: it publishes the services, follows a new identity, and hands over the
 * roles last.
 */
#include "LexoFeatures/Shell/ShellWindowController.h"

#include "LexoFeatures/Shell/AppServices.h"
#include "LexoServices/identity/IdentitySessioning.h"

#include <QClipboard>
#include <QGuiApplication>

namespace lexo {

ShellWindowController::ShellWindowController(AppRouter &router, UserDefaults &defaults, LocaleState &locale,
    LexoRegion region, bool agentEnabled, QObject *parent)
    : QObject(parent)
    , m_router(router)
    , m_region(region)
    , m_agentEnabled(agentEnabled)
    , m_preferences(defaults, locale)
    , m_onboarding(defaults, region)
    , m_launch(defaults, m_onboarding)
    , m_shareLinks(router)
{
    connect(&m_preferences, &ShellPreferences::ambientStyleChanged, this, &ShellWindowController::ambientStyleChanged);
    connect(&m_preferences, &ShellPreferences::languageChanged, this, &ShellWindowController::languageChanged);
    connect(&m_onboarding, &OnboardingGate::completedChanged, this, &ShellWindowController::onboardingCompletedChanged);
    connect(&m_onboarding, &OnboardingGate::showingChanged, this, &ShellWindowController::showingOnboardingChanged);
    connect(&m_launch, &ContentLaunch::readyChanged, this, &ShellWindowController::readyChanged);
    connect(&m_launch, &ContentLaunch::launchCountChanged, this, &ShellWindowController::launchCountChanged);
    connect(&m_session, &SessionPresence::hasSessionChanged, this, &ShellWindowController::hasSessionChanged);
}

ShellWindowController::~ShellWindowController() = default;

void ShellWindowController::setServices(Launch launch, AppServices *services)
{
    // Taken before the roles are replaced at the end; after that the two pointers would be equal
    // and a new identity would go unfollowed.
    const bool newIdentity = launch.identity && launch.identity != m_launch.roles().identity;
    LexoUpdater *updater = services ? services->updater() : nullptr;
    // Compares with the services still stored, so a repeated call with the same updater does not
    // connect again and report each check twice.
    if (updater && (!m_services || updater != m_services->updater())) {
        connect(updater, &LexoUpdater::checkFinished, this,
            [this](LexoUpdater::CheckResult result) { Q_EMIT updateCheckFinished(result); });
    }
    if (services != m_services) {
        m_services = services;
        Q_EMIT servicesChanged();
    }
    if (newIdentity)
        m_session.follow(*launch.identity);
    m_shareLinks.setLibrary(launch.library);
    // Must stay last: if content is already on screen, setting the roles can begin the launch at
    // once, and by then the services are published and the share links have their library.
    m_launch.setRoles(launch);
}

void ShellWindowController::setLinks(Links links)
{
    m_links = std::move(links);
    Q_EMIT linksChanged();
}

void ShellWindowController::copyToClipboard(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

void ShellWindowController::checkForUpdates()
{
    // With no services or no updater the caller still gets an answer, a failed result emitted
    // before this method returns.
    if (LexoUpdater *updater = m_services ? m_services->updater() : nullptr)
        updater->checkForUpdates();
    else
        Q_EMIT updateCheckFinished(LexoUpdater::CheckResult::failed);
}

} // namespace lexo
