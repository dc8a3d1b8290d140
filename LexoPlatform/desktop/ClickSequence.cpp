/*
 * Turns raw button changes into reported events. A left press records its place, time, count and
 * whether it was dropped, and the matching release is judged against that record, so changes must
 * arrive in the order they happened.
 */
#include "LexoPlatform/desktop/ClickSequence.h"

namespace lexo {

QList<GlobalPointerEvent> ClickSequence::take(const Change &change, const Limits &limits)
{
    if (change.button == Button::right) {
        if (change.pressed && !change.overOurs)
            return { { GlobalPointerEvent::Kind::rightDown, change.position, 1 } };
        return {};
    }
    return change.pressed ? takeLeftPress(change, limits) : takeLeftRelease(change, limits);
}

QList<GlobalPointerEvent> ClickSequence::takeLeftPress(const Change &change, const Limits &limits)
{
    // Unsigned: the server's time wraps around.
    const bool again = m_clickCount > 0 && change.time - m_pressTime <= quint32(limits.doubleClickInterval.count())
        && (change.position - m_pressPosition).manhattanLength() <= limits.dragDistance;
    // The unsigned difference survives the wrap: a press at 4294967290 followed by one at 10 is 16
    // ms apart and can still count as a double click.
    m_clickCount = again ? m_clickCount + 1 : 1;
    m_pressPosition = change.position;
    m_pressTime = change.time;
    m_leftDown = true;
    m_pressDropped = change.overOurs;
    if (m_pressDropped)
        return {};
    return { { GlobalPointerEvent::Kind::leftDown, change.position, m_clickCount } };
}

QList<GlobalPointerEvent> ClickSequence::takeLeftRelease(const Change &change, const Limits &limits)
{
    // A release without a recorded press reports nothing.
    if (!m_leftDown)
        return {};
    m_leftDown = false;
    if (m_pressDropped)
        return {};
    // Manhattan length adds both axes: with a limit of 10, a release 6 right and 5 down measures
    // 11 and is a drag. Clearing the count makes the next press a single click.
    if ((change.position - m_pressPosition).manhattanLength() > limits.dragDistance) {
        m_clickCount = 0;
        return { { GlobalPointerEvent::Kind::leftDragged, change.position, 1 },
            { GlobalPointerEvent::Kind::leftUp, change.position, 1 } };
    }
    return { { GlobalPointerEvent::Kind::leftUp, change.position, m_clickCount } };
}

} // namespace lexo
