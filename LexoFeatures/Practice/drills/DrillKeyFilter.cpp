/*
 * Watches one target item's key events and routes each by type to the subclass: a shortcut
 * override only asks, while a press or release acts. Other events pass through untouched.
 */
#include "LexoFeatures/Practice/drills/DrillKeyFilter.h"

#include <QKeyEvent>

namespace lexo {

void DrillKeyFilter::setTarget(QQuickItem *target)
{
    if (m_target == target)
        return;
    // The pointer clears itself when the item is destroyed, so there may be no old target to
    // detach from.
    if (m_target)
        m_target->removeEventFilter(this);
    m_target = target;
    if (m_target)
        m_target->installEventFilter(this);
    Q_EMIT targetChanged();
}

bool DrillKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_target)
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    const auto &keyEvent = static_cast<const QKeyEvent &>(*event);
    const DrillKeyPress key { keyEvent.key(), keyEvent.text(), keyEvent.modifiers(), keyEvent.isAutoRepeat() };
    const bool taken = type == QEvent::ShortcutOverride ? takes(key)
        : type == QEvent::KeyPress                      ? press(key)
                                                        : release(key);
    // Accepting a shortcut override makes Qt deliver the key as a press instead of triggering a
    // shortcut.
    if (taken)
        event->accept();
    return taken;
}

} // namespace lexo
