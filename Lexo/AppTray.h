#pragma once

#include <QObject>

#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace lexo {

class WindowlessQuit;

// The tray icon that keeps the application reachable while its window is closed: "打开 Lexo",
// "迷你翻译窗" (shows or hides the floating translator) and "退出", from the shell's text table. Where
// the desktop offers no tray, the application quits once no window of it is on screen (closing the
// main window while the floating panel is hidden, hiding the panel once the main window is closed),
// so it never runs unseen.
class AppTray final : public QObject {
    Q_OBJECT

public:
    explicit AppTray(QObject *parent = nullptr);
    ~AppTray() override;

    // Shows the icon when the desktop has a tray; returns whether it did. Without one, the
    // application quits with its last window on screen.
    bool install();
    [[nodiscard]] bool isInstalled() const { return m_icon != nullptr; }
    [[nodiscard]] QMenu *menu() const { return m_menu.get(); }

Q_SIGNALS:
    void openRequested();
    void floatingTranslatorRequested();

private:
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_icon;
    std::unique_ptr<WindowlessQuit> m_windowlessQuit;
};

} // namespace lexo
