#pragma once

#include "LexoFeatures/Shell/AppSidebar.h"
#include "LexoFeatures/Shell/PracticeMode.h"
#include "LexoFeatures/Shell/SettingsRoute.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lexo {

class UserDefaults;

// The main window's navigation: the section shown, the settings pages opened, the drill of the
// practice section (remembered under "lexo.practice.lastMode") and a settings page asked for from
// elsewhere. Equal writes change nothing and notify nothing. QML reads the section and the drill as
// this class's enums (`AppRouter.Section.practice`, `AppRouter.Drill.listening`,
// `AppRouter.SettingsPage.about`).
class AppRouter final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the composition root")
    Q_PROPERTY(Section selectedSidebar READ selectedSection WRITE setSelectedSection NOTIFY selectedSidebarChanged)
    // The settings pages opened, each an AppRouter.SettingsPage, the top one last.
    Q_PROPERTY(QList<int> settingsPath READ settingsPages NOTIFY settingsPathChanged)
    Q_PROPERTY(Drill practiceMode READ practiceDrill WRITE setPracticeDrill NOTIFY practiceModeChanged)
    Q_PROPERTY(QString pendingSettingsRoute READ pendingSettingsRouteName WRITE setPendingSettingsRouteName NOTIFY
            pendingSettingsRouteChanged)

public:
    // AppSidebar and PracticeMode as QML reads them, case for case.
    enum class Section { capture, agent, library, practice, settings };
    Q_ENUM(Section)
    enum class Drill { typing, spelling, listening };
    Q_ENUM(Drill)
    // SettingsRoute as QML reads it, case for case.
    enum class SettingsPage { account, pronunciation, aiConsent, about };
    Q_ENUM(SettingsPage)

    explicit AppRouter(UserDefaults &defaults, QObject *parent = nullptr);

    [[nodiscard]] AppSidebar selectedSidebar() const { return m_selectedSidebar; }
    void setSelectedSidebar(AppSidebar sidebar);
    [[nodiscard]] const QList<SettingsRoute> &settingsPath() const { return m_settingsPath; }
    void setSettingsPath(const QList<SettingsRoute> &path);
    [[nodiscard]] PracticeMode practiceMode() const { return m_practiceMode; }
    void setPracticeMode(PracticeMode mode);
    [[nodiscard]] const std::optional<SettingsRoute> &pendingSettingsRoute() const { return m_pendingSettingsRoute; }
    void setPendingSettingsRoute(const std::optional<SettingsRoute> &route);

    // The stored drill: an exact raw value, else typing.
    [[nodiscard]] static PracticeMode storedPracticeMode(const UserDefaults &defaults);

    [[nodiscard]] Section selectedSection() const { return Section(m_selectedSidebar); }
    void setSelectedSection(Section section) { setSelectedSidebar(AppSidebar(section)); }
    [[nodiscard]] QList<int> settingsPages() const;
    [[nodiscard]] Drill practiceDrill() const { return Drill(m_practiceMode); }
    void setPracticeDrill(Drill drill) { setPracticeMode(PracticeMode(drill)); }
    // A section's name ("practice"), as the objects of its page are named.
    Q_INVOKABLE [[nodiscard]] QString sectionName(lexo::AppRouter::Section section) const
    {
        return rawValue(AppSidebar(section));
    }
    [[nodiscard]] QString pendingSettingsRouteName() const;
    void setPendingSettingsRouteName(const QString &name);

    // The practice section on a drill, in that order: the section first, so that leaving settings
    // empties its path before the drill changes.
    Q_INVOKABLE void openPractice(lexo::AppRouter::Drill drill);
    // The settings section on a page: the pending page first, then the section.
    Q_INVOKABLE void openSettingsPage(lexo::AppRouter::SettingsPage page);
    // What the settings root does with a pending page: takes it and makes it the whole path.
    Q_INVOKABLE void consumePendingSettingsRoute();
    // A settings page closed: the path without its last page.
    Q_INVOKABLE void popSettingsPage();

Q_SIGNALS:
    void selectedSidebarChanged();
    void settingsPathChanged();
    void practiceModeChanged();
    void pendingSettingsRouteChanged();

private:
    UserDefaults &m_defaults;
    AppSidebar m_selectedSidebar = AppSidebar::capture;
    QList<SettingsRoute> m_settingsPath;
    PracticeMode m_practiceMode;
    std::optional<SettingsRoute> m_pendingSettingsRoute;
};

static_assert(int(AppRouter::Section::capture) == int(AppSidebar::capture)
    && int(AppRouter::Section::agent) == int(AppSidebar::agent)
    && int(AppRouter::Section::library) == int(AppSidebar::library)
    && int(AppRouter::Section::practice) == int(AppSidebar::practice)
    && int(AppRouter::Section::settings) == int(AppSidebar::settings));
static_assert(int(AppRouter::SettingsPage::account) == int(SettingsRoute::account)
    && int(AppRouter::SettingsPage::pronunciation) == int(SettingsRoute::pronunciation)
    && int(AppRouter::SettingsPage::aiConsent) == int(SettingsRoute::aiConsent)
    && int(AppRouter::SettingsPage::about) == int(SettingsRoute::about));
static_assert(int(AppRouter::Drill::typing) == int(PracticeMode::typing)
    && int(AppRouter::Drill::spelling) == int(PracticeMode::spelling)
    && int(AppRouter::Drill::listening) == int(PracticeMode::listening));

} // namespace lexo
