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
// elsewhere. Equal writes change nothing and notify nothing. QML sees the cases by their names.
class AppRouter final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the composition root")
    Q_PROPERTY(
        QString selectedSidebar READ selectedSidebarName WRITE setSelectedSidebarName NOTIFY selectedSidebarChanged)
    Q_PROPERTY(QStringList settingsPath READ settingsPathNames NOTIFY settingsPathChanged)
    Q_PROPERTY(QString practiceMode READ practiceModeName WRITE setPracticeModeName NOTIFY practiceModeChanged)
    Q_PROPERTY(QString pendingSettingsRoute READ pendingSettingsRouteName WRITE setPendingSettingsRouteName NOTIFY
            pendingSettingsRouteChanged)

public:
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

    [[nodiscard]] QString selectedSidebarName() const { return rawValue(m_selectedSidebar); }
    void setSelectedSidebarName(const QString &name);
    [[nodiscard]] QStringList settingsPathNames() const;
    [[nodiscard]] QString practiceModeName() const { return rawValue(m_practiceMode); }
    void setPracticeModeName(const QString &name);
    [[nodiscard]] QString pendingSettingsRouteName() const;
    void setPendingSettingsRouteName(const QString &name);

    // The practice section on a drill, in that order: the section first, so that leaving settings
    // empties its path before the drill changes.
    Q_INVOKABLE void openPractice(const QString &mode);
    // The settings section on a page: the pending page first, then the section.
    Q_INVOKABLE void openSettingsPage(const QString &route);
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

} // namespace lexo
