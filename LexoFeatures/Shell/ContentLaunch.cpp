#include "LexoFeatures/Shell/ContentLaunch.h"

#include "LexoFeatures/Accounts/AccountLaunching.h"
#include "LexoFeatures/Capture/CaptureLaunching.h"
#include "LexoFeatures/Library/LibraryLaunching.h"
#include "LexoFeatures/Shell/OnboardingGate.h"
#include "LexoPlatform/UserDefaults.h"
#include "domain/settings/LexoSettingsKeys.h"

#include <QPointer>

namespace lexo {

ContentLaunch::ContentLaunch(UserDefaults &defaults, OnboardingGate &onboarding, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_onboarding(onboarding)
{
}

void ContentLaunch::setRoles(ShellLaunchRoles roles)
{
    const bool wasReady = isReady();
    m_roles = roles;
    if (isReady() != wasReady)
        Q_EMIT readyChanged();
    // A window that came on screen before the roles existed launches now.
    if (m_contentShown && isReady())
        (void)launchTask();
}

void ContentLaunch::contentAppeared()
{
    m_contentShown = true;
    ++m_generation;
    m_onboarding.presentIfNeeded();
    if (isReady())
        (void)launchTask();
}

void ContentLaunch::contentGone()
{
    m_contentShown = false;
    ++m_generation;
}

QCoro::Task<> ContentLaunch::launchTask()
{
    if (!isReady())
        co_return;
    const QPointer<ContentLaunch> self(this);
    const quint64 generation = m_generation;
    const auto current = [&self, generation] { return self && self->m_generation == generation; };
    ++m_launchCount;
    Q_EMIT launchCountChanged();
    const ShellLaunchRoles roles = m_roles;
    if (roles.account) {
        roles.account->start();
        if (m_onboarding.completed()) {
            QCoro::Task<> bootstrapping = roles.account->bootstrap();
            co_await std::move(bootstrapping);
            if (!current())
                co_return;
        }
        // Loads go out with the launch's session; without one there is nothing of anyone to load, and
        // the session's arrival loads what is its (the launch tasks' reload for every new user).
        QCoro::Task<bool> settling = roles.account->awaitSession();
        const bool hasSession = co_await std::move(settling);
        if (!current() || !hasSession)
            co_return;
    }
    // The groups and the last turns load side by side; the selection waits for both.
    QCoro::Task<> groups = roles.library->loadGroups(false);
    QCoro::Task<> timeline = roles.capture->ensureTimelineRestored(shellTimelineRestoreLimit);
    co_await std::move(groups);
    co_await std::move(timeline);
    if (!current())
        co_return;
    const QString lastGroupID = m_defaults.string(LexoSettingsKeys::libraryLastGroupID).value_or(QString());
    roles.library->ensureSelection(lastGroupID.isEmpty() ? std::nullopt : std::optional<QString>(lastGroupID));
    if (const std::optional<QString> selected = roles.library->selectedGroupID()) {
        QCoro::Task<> words = roles.library->loadWords(*selected, false);
        co_await std::move(words);
    }
}

} // namespace lexo
