#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// Asks the window manager or compositor to move `window` with the pointer from where the press
// that drags it went down, so that the window ends under the pointer however far it went before
// the drag was told from a click; or to resize it by an edge. On X11 the move request carries the
// press's place (Qt's own carries the pointer's latest); a Wayland compositor holds the press's
// place itself.
//
// The window system keeps the release that ends its move: once it has taken the press, the window's
// items hear that press end where the pointer last was, so that the next press starts afresh (a
// handler still holding the old press would take no new one). The floating panel's own window is
// told that a move the user started runs (`FloatingPanelWindow::systemMoveStarted`).
class FloatingPanelMove : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)

public:
    using QObject::QObject;

    [[nodiscard]] QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);

    // `press`: where in the window (its scene) the button went down; `pointer`: where it is now.
    Q_INVOKABLE void start(QPointF press, QPointF pointer);
    // `edges`: the Qt::Edges the pointer drags.
    Q_INVOKABLE void resize(int edges, QPointF pointer);

Q_SIGNALS:
    void windowChanged();

private:
    void handedOver(QPointF pointer);

    QPointer<QQuickWindow> m_window;
};

} // namespace lexo
