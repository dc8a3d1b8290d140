#pragma once

#include <QObject>

#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace lexo {

// The tray icon that keeps the application reachable while its window is closed: "打开 Lexo",
// "迷你翻译窗" (shows or hides the floating translator) and "退出", from the shell's text table. Where
// the desktop offers no tray, closing the main window quits instead, so the application never runs
// unseen.
class AppTray final : public QObject {
    Q_OBJECT

public:
    explicit AppTray(QObject *parent = nullptr);
    ~AppTray() override;

    // Shows the icon when the desktop has a tray; returns whether it did. Sets whether closing the
    // last window quits accordingly.
    bool install();
    [[nodiscard]] bool isInstalled() const { return m_icon != nullptr; }
    [[nodiscard]] QMenu *menu() const { return m_menu.get(); }

Q_SIGNALS:
    void openRequested();
    void floatingTranslatorRequested();

private:
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_icon;
};

} // namespace lexo
