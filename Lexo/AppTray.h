#pragma once

#include <QObject>

#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace lexo {

// The tray icon that keeps the application reachable while its window is closed: "打开 Lexo" and
// "退出". Where the desktop offers no tray, closing the main window quits instead, so the application
// never runs unseen.
class AppTray final : public QObject {
    Q_OBJECT

public:
    explicit AppTray(QObject *parent = nullptr);
    ~AppTray() override;

    // Shows the icon when the desktop has a tray; returns whether it did. Sets whether closing the
    // last window quits accordingly.
    bool install();
    [[nodiscard]] bool isInstalled() const { return m_icon != nullptr; }

Q_SIGNALS:
    void openRequested();

private:
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_icon;
};

} // namespace lexo
