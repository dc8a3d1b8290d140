#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

class QQmlEngine;

namespace lexo {

class ShellWindowController;

// Builds the main window from its QML and takes it down when it is closed: the content and its
// launch task go with it, and open() builds it again. The window's quit (menu, Ctrl+Q) ends the
// application. The close is heard by an event filter on QEvent::Close: QQuickWindow::closing carries
// Qt's private QQuickCloseEvent, which cannot be connected from outside Qt.
class MainWindowHost final : public QObject {
    Q_OBJECT

public:
    MainWindowHost(QQmlEngine &engine, ShellWindowController &shell, QObject *parent = nullptr);
    ~MainWindowHost() override;

    // Builds the window when there is none; returns it (null when its QML failed).
    QQuickWindow *open();
    [[nodiscard]] QQuickWindow *window() const { return m_window; }

Q_SIGNALS:
    void windowOpened(QQuickWindow *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QQmlEngine &m_engine;
    ShellWindowController &m_shell;
    QPointer<QQuickWindow> m_window;
};

} // namespace lexo
