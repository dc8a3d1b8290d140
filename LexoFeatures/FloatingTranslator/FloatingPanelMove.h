#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// Asks the window manager or compositor to move `window` with the pointer from where the press
// that drags it went down, so that the window ends under the pointer however far it went before
// the drag was told from a click. On X11 the request carries the press's place (Qt's own carries
// the pointer's latest); a Wayland compositor holds the press's place itself.
class FloatingPanelMove : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)

public:
    using QObject::QObject;

    [[nodiscard]] QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);

    // `press`: where in the window (its scene) the button went down.
    Q_INVOKABLE void start(QPointF press);

Q_SIGNALS:
    void windowChanged();

private:
    QPointer<QQuickWindow> m_window;
};

} // namespace lexo
