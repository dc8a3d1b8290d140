#pragma once

#include "LexoFeatures/Shell/ShellLaunchRoles.h"
#include "LexoServices/config/LexoRegion.h"

#include <QCoro/QCoroTask>

#include <QObject>

namespace lexo {

class UserDefaults;

// The onboarding in front of the main window: shown while it was never completed, its consent and
// completion stored, and its finish. In China the finish starts what waited for the consent: crash
// reports, then the account's bootstrap, the groups and the last turns.
class OnboardingGate final : public QObject {
    Q_OBJECT

public:
    OnboardingGate(UserDefaults &defaults, LexoRegion region, QObject *parent = nullptr);

    [[nodiscard]] bool completed() const;
    [[nodiscard]] bool showing() const { return m_showing; }
    void setShowing(bool showing);
    void presentIfNeeded();
    // Consent and completion stored; nothing else (the replay's finish).
    void storeConsent();
    // Consent and completion stored, then the finish.
    void complete(const ShellLaunchRoles &roles);
    void finish(const ShellLaunchRoles &roles);

Q_SIGNALS:
    void completedChanged();
    void showingChanged();

private:
    static QCoro::Task<> followUp(ShellLaunchRoles roles);

    UserDefaults &m_defaults;
    LexoRegion m_region;
    bool m_showing = false;
};

} // namespace lexo
