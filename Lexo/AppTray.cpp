/*
 * Sets up the tray icon with its menu and decides how the application ends when its windows close.
 * Menu choices and clicks leave as signals, except quitting, which goes to the application itself.
 * With a tray, closing the last window leaves the process running; without one, Qt's own rule and
 * a WindowlessQuit take over.
 */
#include "Lexo/AppTray.h"

#include "Lexo/WindowlessQuit.h"
#include "LexoDesignSystem/tokens/LexoTexts.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

namespace lexo {

AppTray::AppTray(QObject *parent)
    : QObject(parent)
{
}

AppTray::~AppTray() = default;

bool AppTray::install()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        QApplication::setQuitOnLastWindowClosed(true);
        m_windowlessQuit = std::make_unique<WindowlessQuit>([] { QCoreApplication::quit(); });
        return false;
    }
    m_menu = std::make_unique<QMenu>();
    QAction *open = m_menu->addAction(LexoTexts::string(QStringLiteral("shell.trayOpen")));
    connect(open, &QAction::triggered, this, &AppTray::openRequested);
    QAction *floating = m_menu->addAction(LexoTexts::string(QStringLiteral("shell.trayFloatingTranslator")));
    connect(floating, &QAction::triggered, this, &AppTray::floatingTranslatorRequested);
    m_menu->addSeparator();
    QAction *quit = m_menu->addAction(LexoTexts::string(QStringLiteral("shell.quit")));
    // Queued, so the quit runs from the event loop after the menu's signal has returned.
    connect(quit, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    m_icon = std::make_unique<QSystemTrayIcon>(QIcon(QStringLiteral(":/lexo/app/lexo.svg")));
    m_icon->setToolTip(QStringLiteral("Lexo"));
    m_icon->setContextMenu(m_menu.get());
    // Other reasons, such as the context click that opens the menu, do not ask for the window.
    connect(m_icon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            Q_EMIT openRequested();
    });
    m_icon->show();
    QApplication::setQuitOnLastWindowClosed(false);
    return true;
}

} // namespace lexo
