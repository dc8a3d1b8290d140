#pragma once

#include <QObject>
#include <QString>

namespace lexo {

// The floating translator's window as its controller drives it: shown above every application,
// activated with the summoning event's user time or activation token, hidden (never closed) by any
// path. Closing it never quits the application or counts as the last window.
class FloatingPanelWindowing : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    [[nodiscard]] virtual bool isVisible() const = 0;
    // The panel has the keyboard focus of the desktop.
    [[nodiscard]] virtual bool isActive() const = 0;
    // Maps the panel if hidden. Never shows, raises or activates another window of the application.
    virtual void show() = 0;
    // Raises the panel and asks for the focus; `activation` is the desktop's activation token or,
    // on X11, a startup id "_TIME<server time>" of the key press (empty: the newest event's time).
    virtual void activate(const QString &activation) = 0;
    virtual void hide() = 0;
    // The application's focused window is the panel or one of its own dialogs or popups (a window
    // whose chain of transient parents reaches the panel).
    [[nodiscard]] virtual bool focusIsInPanelOrChild() const = 0;

Q_SIGNALS:
    // isActive() changed.
    void activeChanged();
    // The panel lost the desktop's focus.
    void deactivated();
};

} // namespace lexo
