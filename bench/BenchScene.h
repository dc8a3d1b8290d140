#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QQuickItem>
#include <QString>

#include <functional>

namespace lexo {

// What the screen benchmarks share: milliseconds since a timer started, running the event loop
// until a condition holds, and the first visible item of a name below a root.
inline double benchMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

inline void benchUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

inline QQuickItem *benchFindVisible(QQuickItem *root, const QString &objectName)
{
    QList<QQuickItem *> pending { root };
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        if (item->objectName() == objectName && item->isVisible())
            return item;
        pending.append(item->childItems());
    }
    return nullptr;
}

} // namespace lexo
