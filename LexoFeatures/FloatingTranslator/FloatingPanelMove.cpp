/*
 * Passes a press in the window on to the window system as a move or resize, then ends that press
 * for the window's items with a release it makes itself. That release is posted only after a
 * request was accepted; a refused one leaves the press with the items.
 */
#include "LexoFeatures/FloatingTranslator/FloatingPanelMove.h"

#include "LexoFeatures/FloatingTranslator/FloatingPanelWindow.h"
#include "LexoPlatform/desktop/X11WindowHints.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>

namespace lexo {

void FloatingPanelMove::setWindow(QQuickWindow *window)
{
    if (window == m_window)
        return;
    m_window = window;
    Q_EMIT windowChanged();
}

void FloatingPanelMove::start(QPointF press, QPointF pointer)
{
    if (!m_window)
        return;
    // Qt's own move is asked for only when the X11 request returns false, so one press never
    // starts two moves.
    if (X11WindowHints::startMove(*m_window, press) || m_window->startSystemMove())
        handedOver(pointer);
}

void FloatingPanelMove::resize(int edges, QPointF pointer)
{
    if (!m_window)
        return;
    auto *panel = qobject_cast<FloatingPanelWindow *>(m_window.get());
    // Must come before the request: a panel that holds its size has equal minimum and maximum
    // sizes, which leave a resize no room.
    if (panel)
        panel->systemResizeStarting();
    if (m_window->startSystemResize(Qt::Edges(edges)))
        handedOver(pointer);
    else if (panel)
        panel->systemMoveRefused();
}

void FloatingPanelMove::handedOver(QPointF pointer)
{
    // Posted: the request is made while the items are handed the pointer's move.
    QCoreApplication::postEvent(m_window,
        new QMouseEvent(QEvent::MouseButtonRelease, pointer, pointer, m_window->mapToGlobal(pointer), Qt::LeftButton,
            Qt::NoButton, QGuiApplication::keyboardModifiers()));
    if (auto *panel = qobject_cast<FloatingPanelWindow *>(m_window.get()))
        panel->systemMoveStarted();
}

} // namespace lexo
