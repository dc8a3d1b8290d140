#pragma once

#include "LexoFeatures/Shell/ShellLaunchRoles.h"

#include <QCoro/QCoroTask>

#include <QObject>

namespace lexo {

class OnboardingGate;
class UserDefaults;

// The launch task of each content instance of the main window. Content that comes on screen puts
// the onboarding in front if it is due and launches: the account settles, the groups and the last
// turns load side by side, then the last selected group comes back with its words. Content that
// goes away ends its task at the next step; content that came before the roles launches once they
// are set.
class ContentLaunch final : public QObject {
    Q_OBJECT

public:
    ContentLaunch(UserDefaults &defaults, OnboardingGate &onboarding, QObject *parent = nullptr);

    // Once, when the roles are built.
    void setRoles(ShellLaunchRoles roles);
    [[nodiscard]] const ShellLaunchRoles &roles() const { return m_roles; }
    // The roles a launch needs are there.
    [[nodiscard]] bool isReady() const { return m_roles.library && m_roles.capture; }
    // The launches begun so far.
    [[nodiscard]] int launchCount() const { return m_launchCount; }

    void contentAppeared();
    void contentGone();
    QCoro::Task<> launchTask();

Q_SIGNALS:
    void readyChanged();
    void launchCountChanged();

private:
    UserDefaults &m_defaults;
    OnboardingGate &m_onboarding;
    ShellLaunchRoles m_roles;
    bool m_contentShown = false;
    quint64 m_generation = 0;
    int m_launchCount = 0;
};

} // namespace lexo
