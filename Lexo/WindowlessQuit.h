#pragma once

#include <QObject>

#include <functional>

class QWindow;

namespace lexo {

// Where the desktop has no tray, nothing brings the application back once no window of it is on
// screen: it quits then, its hot keys with it. Qt quits only when the last window is closed, and the
// floating panel is never closed, only hidden: so every window that goes off screen (hidden,
// closed) is looked at, a turn later, and when no window that stands for the application is left
// on screen (a top-level one that is not a tool tip or popup and belongs to no other window; a
// minimised one still counts), the application quits. A window hidden and shown again in one turn,
// or hidden until its map-again shows it (WindowMapAgain), is still there.
class WindowlessQuit final : public QObject {
    Q_OBJECT

public:
    // Watches every window of the application from now on; `quit` ends the application
    // (QCoreApplication::quit).
    explicit WindowlessQuit(std::function<void()> quit, QObject *parent = nullptr);
    ~WindowlessQuit() override;

    // Whether `window` stands for the application while it is on screen.
    [[nodiscard]] static bool keepsApplication(const QWindow &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void quitWithoutWindows();

    std::function<void()> m_quit;
    bool m_checkQueued = false;
};

} // namespace lexo
