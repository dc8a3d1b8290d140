/*
 * Keeps the onboarding's visibility in memory and its completion in the user defaults, so
 * completion is read afresh on each query and its change signal comes from the defaults' observer.
 * Completing stores the consent, then hides the onboarding; in the cn region it also starts
 * reporting and a follow-up coroutine that nobody awaits.
 */
#include "LexoFeatures/Shell/OnboardingGate.h"

#include "LexoFeatures/Accounts/AccountLaunching.h"
#include "LexoFeatures/Capture/CaptureLaunching.h"
#include "LexoFeatures/Library/LibraryLaunching.h"
#include "LexoPlatform/UserDefaults.h"
#include "LexoPlatform/UserDefaultsObserver.h"
#include "LexoServices/reporting/SentryService.h"
#include "domain/settings/LexoSettingsKeys.h"

namespace lexo {

OnboardingGate::OnboardingGate(UserDefaults &defaults, LexoRegion region, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_region(region)
{
    connect(&defaults.observer(), &UserDefaultsObserver::valueChanged, this, [this](const QString &key) {
        if (key == LexoSettingsKeys::onboardingCompleted)
            Q_EMIT completedChanged();
    });
}

bool OnboardingGate::completed() const
{
    return m_defaults.boolValue(LexoSettingsKeys::onboardingCompleted);
}

void OnboardingGate::setShowing(bool showing)
{
    if (showing == m_showing)
        return;
    m_showing = showing;
    Q_EMIT showingChanged();
}

void OnboardingGate::presentIfNeeded()
{
    if (!completed())
        setShowing(true);
}

void OnboardingGate::storeConsent()
{
    // Consent is written before completion, so a listener woken by the completion change already
    // finds the consent stored.
    m_defaults.setValue(LexoSettingsKeys::aiConsent, true);
    m_defaults.setValue(LexoSettingsKeys::onboardingCompleted, true);
}

void OnboardingGate::complete(const ShellLaunchRoles &roles)
{
    storeConsent();
    finish(roles);
}

void OnboardingGate::finish(const ShellLaunchRoles &roles)
{
    setShowing(false);
    if (m_region != LexoRegion::cn)
        return;
    if (roles.sentry)
        roles.sentry->start();
    (void)followUp(roles);
}

// Static, with the roles taken by value: the coroutine touches no member of the gate and keeps its
// own copy of the pointers across each suspension. The objects behind them must outlive it.
QCoro::Task<> OnboardingGate::followUp(ShellLaunchRoles roles)
{
    if (roles.account) {
        QCoro::Task<> bootstrapping = roles.account->bootstrap();
        co_await std::move(bootstrapping);
    }
    // Each step is awaited before the next begins, so the groups load after the bootstrap; a null
    // role skips only its own step.
    if (roles.library) {
        QCoro::Task<> refreshing = roles.library->refreshGroups();
        co_await std::move(refreshing);
    }
    if (roles.capture) {
        QCoro::Task<> restoring = roles.capture->ensureTimelineRestored(shellTimelineRestoreLimit);
        co_await std::move(restoring);
    }
}

} // namespace lexo
