/*
 * Answers a repeated activation by picking a top-level window to bring forward, or by calling the
 * opener when none qualifies. The visibility flag only reaches the log and does not affect the
 * choice.
 */
#include "Lexo/AppReopenDelegate.h"

#include "LexoPlatform/LexoLog.h"
#include "LexoPlatform/desktop/WindowSummons.h"

#include <QGuiApplication>
#include <QWindow>

namespace lexo {

namespace {

QString reopenFlag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

bool AppReopenDelegate::applicationShouldHandleReopen(bool hasVisibleWindows, const QString &activation)
{
    QWindow *main = nullptr;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    // The first match in Qt's list wins, and hidden windows count too, since visibility is not
    // tested.
    for (QWindow *window : windows) {
        // Panels (the floating translator), menus and tool tips never become the main window.
        if (window->type() != Qt::Window || window->flags().testFlag(Qt::Tool))
            continue;
        main = window;
        break;
    }
    if (main) {
        m_summons.bringForward(*main, activation, m_capabilities);
        LexoLog::debug(LexoLog::app(), u"reopen · 主窗带到最前（hasVisibleWindows=%{bool,public}d）",
            { reopenFlag(hasVisibleWindows) });
        return false;
    }
    // An empty opener would throw when called, so with none set this path only logs.
    const bool bridge = hasMainWindowOpener();
    if (bridge)
        m_mainWindowOpener();
    LexoLog::debug(
        LexoLog::app(), u"reopen · 主窗已关闭 → openWindow 重建（bridge=%{bool,public}d）", { reopenFlag(bridge) });
    return false;
}

} // namespace lexo
