#include "LexoFeatures/Library/TapRelay.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QQuickWindow>

namespace lexo {

void TapRelay::replay(QQuickItem *item, const QEventPoint &point)
{
    if (!item || !item->window())
        return;
    // Later, not now: the handler that reports the tap is still inside the release's delivery.
    // The place is taken from the screen: a point handed over from QML keeps no scene position.
    const QPointer<QQuickWindow> window = item->window();
    const QPointF global = point.globalPosition();
    QMetaObject::invokeMethod(
        window,
        [window, global] {
            if (!window)
                return;
            const QPointF at = window->mapFromGlobal(global);
            QMouseEvent press(QEvent::MouseButtonPress, at, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(window, &press);
            QMouseEvent release(
                QEvent::MouseButtonRelease, at, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(window, &release);
        },
        Qt::QueuedConnection);
}

} // namespace lexo
