#pragma once

#include "LexoFeatures/Shell/AppRouter.h"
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
class AppServices;
class CaptureLaunching;
class LibraryLaunching;
class LocaleState;
class IdentitySessioning;
class SentryService;
class UserDefaults;

// The main window's behaviour around its screens: the launch task of each content instance, the
// onboarding gate and its finish, share links, and the live preferences the window reads (onboarding
// done, ambient style). It outlives the window; the router and the onboarding flag with it.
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
    Q_PROPERTY(QString localeName READ localeName NOTIFY languageChanged)
    Q_PROPERTY(int launchCount READ launchCount NOTIFY launchCountChanged)
    Q_PROPERTY(bool hasSession READ hasSession NOTIFY hasSessionChanged)
    Q_PROPERTY(lexo::AppServices *services READ services NOTIFY servicesChanged)
    Q_MOC_INCLUDE("LexoFeatures/Shell/AppServices.h")
    Q_PROPERTY(QString aiDataDisclosure READ aiDataDisclosure NOTIFY linksChanged)
    Q_PROPERTY(QUrl termsURL READ termsURL NOTIFY linksChanged)
    Q_PROPERTY(QUrl privacyURL READ privacyURL NOTIFY linksChanged)
    Q_PROPERTY(QUrl appStoreURL READ appStoreURL NOTIFY linksChanged)
    Q_PROPERTY(QString appStoreLink READ appStoreLink NOTIFY linksChanged)

public:
    // The roles the window's launch uses; set once they are built (after the first frame).
    struct Launch {
        LibraryLaunching *library = nullptr;
        CaptureLaunching *capture = nullptr;
        AccountLaunching *account = nullptr; // none until the account model is built
        SentryService *sentry = nullptr;
        IdentitySessioning *identity = nullptr;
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

    // Once, when the services are built: the launch's roles and the screens' services.
    void setServices(Launch launch, AppServices *services = nullptr);
    void setLinks(Links links);
    [[nodiscard]] const QString &aiDataDisclosure() const { return m_links.aiDataDisclosure; }
    [[nodiscard]] const QUrl &termsURL() const { return m_links.termsURL; }
    [[nodiscard]] const QUrl &privacyURL() const { return m_links.privacyURL; }
    [[nodiscard]] const QUrl &appStoreURL() const { return m_links.appStoreURL; }
    // The store page as the text the QR code encodes and the copy button copies.
    [[nodiscard]] QString appStoreLink() const { return m_links.appStoreURL.toString(QUrl::FullyEncoded); }
    [[nodiscard]] bool isReady() const { return m_launch.library && m_launch.capture; }

    [[nodiscard]] AppRouter *router() const { return &m_router; }
    [[nodiscard]] AppServices *services() const { return m_services; }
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
    void servicesChanged();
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
    Launch m_launch;
    AppServices *m_services = nullptr;
    Links m_links;
    bool m_showingOnboarding = false;
    bool m_contentShown = false;
    quint64 m_launchGeneration = 0;
    int m_launchCount = 0;
    bool m_hasSession = false;
    std::optional<AsyncStream<LexoAuthState>> m_sessionStates;
};

} // namespace lexo
