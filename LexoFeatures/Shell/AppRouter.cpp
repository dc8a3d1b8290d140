/*
 * Holds the window's navigation state and changes it through setters that compare, store and then
 * signal. The QML-facing methods convert enums or names and end in those same setters, so both
 * sides share one set of rules. A settings page asked for from elsewhere waits as the pending
 * route until consumePendingSettingsRoute() moves it into the path.
 */
#include "LexoFeatures/Shell/AppRouter.h"

#include "LexoPlatform/UserDefaults.h"
#include "domain/settings/LexoSettingsKeys.h"

namespace lexo {

AppRouter::AppRouter(UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_practiceMode(storedPracticeMode(defaults))
{
}

PracticeMode AppRouter::storedPracticeMode(const UserDefaults &defaults)
{
    const QString stored = defaults.string(LexoSettingsKeys::practiceLastMode).value_or(QString());
    return fromRawValue<PracticeMode>(stored).value_or(PracticeMode::typing);
}

void AppRouter::setSelectedSidebar(AppSidebar sidebar)
{
    if (sidebar == m_selectedSidebar)
        return;
    const AppSidebar previous = m_selectedSidebar;
    m_selectedSidebar = sidebar;
    // The new section is already stored here, so a listener of settingsPathChanged sees the path
    // emptied and the section changed.
    if (previous == AppSidebar::settings)
        setSettingsPath({});
    Q_EMIT selectedSidebarChanged();
}

void AppRouter::setSettingsPath(const QList<SettingsRoute> &path)
{
    if (path == m_settingsPath)
        return;
    m_settingsPath = path;
    Q_EMIT settingsPathChanged();
}

void AppRouter::setPracticeMode(PracticeMode mode)
{
    if (mode == m_practiceMode)
        return;
    m_practiceMode = mode;
    m_defaults.setValue(LexoSettingsKeys::practiceLastMode, rawValue(mode));
    Q_EMIT practiceModeChanged();
}

void AppRouter::setPendingSettingsRoute(const std::optional<SettingsRoute> &route)
{
    if (route == m_pendingSettingsRoute)
        return;
    m_pendingSettingsRoute = route;
    Q_EMIT pendingSettingsRouteChanged();
}

QList<int> AppRouter::settingsPages() const
{
    QList<int> pages;
    for (const SettingsRoute route : m_settingsPath)
        pages.append(int(route));
    return pages;
}

QString AppRouter::pendingSettingsRouteName() const
{
    return m_pendingSettingsRoute ? rawValue(*m_pendingSettingsRoute) : QString();
}

void AppRouter::setPendingSettingsRouteName(const QString &name)
{
    // A name that matches no route yields no value and so clears the pending route.
    setPendingSettingsRoute(fromRawValue<SettingsRoute>(name));
}

void AppRouter::openPractice(Drill drill)
{
    setSelectedSidebar(AppSidebar::practice);
    setPracticeDrill(drill);
}

void AppRouter::openSettingsPage(SettingsPage page)
{
    // Listeners of the section change already find the route waiting. If settings is showing, only
    // this call signals.
    setPendingSettingsRoute(SettingsRoute(page));
    setSelectedSidebar(AppSidebar::settings);
}

void AppRouter::consumePendingSettingsRoute()
{
    if (!m_pendingSettingsRoute)
        return;
    // Copied out first, because the next call empties the optional.
    const SettingsRoute route = *m_pendingSettingsRoute;
    setPendingSettingsRoute(std::nullopt);
    setSettingsPath({ route });
}

void AppRouter::popSettingsPage()
{
    if (m_settingsPath.isEmpty())
        return;
    // Edited as a copy so that setSettingsPath() sees a difference and signals: account, about
    // becomes account.
    QList<SettingsRoute> path = m_settingsPath;
    path.removeLast();
    setSettingsPath(path);
}

} // namespace lexo
