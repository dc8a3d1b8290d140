#pragma once

#include "LexoFeatures/Shell/AppRouter.h"
#include "LexoFeatures/Shell/ContentLaunch.h"
#include "LexoFeatures/Shell/OnboardingGate.h"
#include "LexoFeatures/Shell/SessionPresence.h"
#include "LexoFeatures/Shell/ShareLinkOpener.h"
#include "LexoFeatures/Shell/ShellLaunchRoles.h"
#include "LexoFeatures/Shell/ShellLinks.h"
#include "LexoFeatures/Shell/ShellPreferences.h"
#include "LexoServices/config/LexoRegion.h"
#include "LexoServices/updates/LexoUpdater.h"

#include <QCoro/QCoroTask>

#include <QObject>
#include <QString>
#include <QUrl>

#include <QtQml/qqmlregistration.h>

namespace lexo {

class AppServices;
class LocaleState;
class UserDefaults;

// The main window's surface for QML: it puts together the parts that hold the window's behaviour —
// the launch task of each content instance (ContentLaunch), the onboarding gate and its finish
// (OnboardingGate), share links (ShareLinkOpener), the live preferences the window reads
// (ShellPreferences), the session's presence (SessionPresence) and the product's links (ShellLinks)
// — and publishes them under the names the window's QML reads. It outlives the window; the router
// and the onboarding flag with it.
//
// The screens take what they show from `services`, one object published once the services are
// built (null until then, then notifies `servicesChanged`); the launch uses the roles of `Launch`.
class ShellWindowController final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the composition root")
    Q_PROPERTY(lexo::AppRouter *router READ router CONSTANT)
    Q_PROPERTY(bool ready READ isReady NOTIFY readyChanged)
    Q_PROPERTY(bool onboardingCompleted READ onboardingCompleted NOTIFY onboardingCompletedChanged)
    Q_PROPERTY(bool showingOnboarding READ showingOnboarding WRITE setShowingOnboarding NOTIFY showingOnboardingChanged)
    Q_PROPERTY(QString ambientStyle READ ambientStyle NOTIFY ambientStyleChanged)
    Q_PROPERTY(bool agentEnabled READ agentEnabled CONSTANT)
    Q_PROPERTY(bool isChina READ isChina CONSTANT)
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
    Q_PROPERTY(bool hasSession READ hasSession NOTIFY hasSessionChanged)
    Q_PROPERTY(lexo::AppServices *services READ services NOTIFY servicesChanged)
    Q_MOC_INCLUDE("LexoFeatures/Shell/AppServices.h")
    Q_PROPERTY(QString aiDataDisclosure READ aiDataDisclosure NOTIFY linksChanged)
    Q_PROPERTY(QUrl termsURL READ termsURL NOTIFY linksChanged)
    Q_PROPERTY(QUrl privacyURL READ privacyURL NOTIFY linksChanged)
    Q_PROPERTY(QUrl appStoreURL READ appStoreURL NOTIFY linksChanged)
    Q_PROPERTY(QString appStoreLink READ appStoreLink NOTIFY linksChanged)

public:
    using Launch = ShellLaunchRoles;
    using Links = ShellLinks;

    ShellWindowController(AppRouter &router, UserDefaults &defaults, LocaleState &locale, LexoRegion region,
        bool agentEnabled, QObject *parent = nullptr);
    ~ShellWindowController() override;

    // Once, when the services are built: the launch's roles and the screens' services.
    void setServices(Launch launch, AppServices *services = nullptr);
    void setLinks(Links links);
    [[nodiscard]] const QString &aiDataDisclosure() const { return m_links.aiDataDisclosure; }
    [[nodiscard]] const QUrl &termsURL() const { return m_links.termsURL; }
    [[nodiscard]] const QUrl &privacyURL() const { return m_links.privacyURL; }
    [[nodiscard]] const QUrl &appStoreURL() const { return m_links.appStoreURL; }
    [[nodiscard]] QString appStoreLink() const { return m_links.appStoreLink(); }

    [[nodiscard]] AppRouter *router() const { return &m_router; }
    [[nodiscard]] AppServices *services() const { return m_services; }
    [[nodiscard]] bool isReady() const { return m_launch.isReady(); }
    [[nodiscard]] int launchCount() const { return m_launch.launchCount(); }
    [[nodiscard]] bool hasSession() const { return m_session.hasSession(); }
    [[nodiscard]] bool agentEnabled() const { return m_agentEnabled; }
    [[nodiscard]] bool isChina() const { return m_region == LexoRegion::cn; }
    [[nodiscard]] QString ambientStyle() const { return m_preferences.ambientStyle(); }
    [[nodiscard]] QString language() const { return m_preferences.language(); }

    [[nodiscard]] bool onboardingCompleted() const { return m_onboarding.completed(); }
    [[nodiscard]] bool showingOnboarding() const { return m_onboarding.showing(); }
    void setShowingOnboarding(bool showing) { m_onboarding.setShowing(showing); }
    // The placeholder onboarding's one step: consent and completion stored, then the finish.
    Q_INVOKABLE void completeOnboarding() { m_onboarding.complete(m_launch.roles()); }
    // The onboarding replay's finish: consent and completion stored, nothing else.
    Q_INVOKABLE void storeOnboardingConsent() { m_onboarding.storeConsent(); }

    // The window content came on screen: the onboarding gate, then its launch task. Content that goes
    // away ends its task at the next step.
    Q_INVOKABLE void contentAppeared() { m_launch.contentAppeared(); }
    Q_INVOKABLE void contentGone() { m_launch.contentGone(); }
    QCoro::Task<> launchTask() { return m_launch.launchTask(); }

    // Arguments of a launch (this one's or a later one's): every one that parses as a URL.
    void handleLaunchArguments(const QStringList &arguments) { m_shareLinks.openArguments(arguments); }
    // Replaces the clipboard's text.
    Q_INVOKABLE void copyToClipboard(const QString &text);
    // The manual update check of the menu and the sidebar: the updater's check, whose answer comes as
    // updateCheckFinished; without an updater that answer is a failure, at once.
    Q_INVOKABLE void checkForUpdates();

Q_SIGNALS:
    void readyChanged();
    void onboardingCompletedChanged();
    void showingOnboardingChanged();
    void ambientStyleChanged();
    void languageChanged();
    void launchCountChanged();
    void hasSessionChanged();
    void servicesChanged();
    void linksChanged();
    // The manual update check's answer.
    void updateCheckFinished(lexo::LexoUpdater::CheckResult result);

private:
    AppRouter &m_router;
    LexoRegion m_region;
    bool m_agentEnabled;
    ShellPreferences m_preferences;
    OnboardingGate m_onboarding;
    ContentLaunch m_launch;
    SessionPresence m_session;
    ShareLinkOpener m_shareLinks;
    ShellLinks m_links;
    AppServices *m_services = nullptr;
};

} // namespace lexo
