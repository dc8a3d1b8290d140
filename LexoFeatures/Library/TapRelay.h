#pragma once

#include <QEventPoint>
#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// Delivers a tap again, as a left-button click at the same place in the item's window, once the
// event that ended it is done. For parts made by the press itself, which never saw it: they get
// the tap as a click, whether it came from a mouse or a touch screen.
class TapRelay : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;

    // `point` is the tap as its handler reported it.
    Q_INVOKABLE void replay(QQuickItem *item, const QEventPoint &point);
};

} // namespace lexo
