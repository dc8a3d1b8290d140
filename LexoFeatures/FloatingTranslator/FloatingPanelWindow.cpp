#include "LexoFeatures/FloatingTranslator/FloatingPanelWindow.h"

#include <QKeyEvent>

#include <utility>

namespace lexo {

FloatingPanelWindow::FloatingPanelWindow()
{
    // A size the compositor gave (or a resize of the user's, once over) is held in turn.
    for (const auto changed : { &QWindow::widthChanged, &QWindow::heightChanged })
        connect(this, changed, this, [this] {
            if (!m_inSystemMove)
                fixSize();
        });
}

void FloatingPanelWindow::systemMoveStarted()
{
    m_inSystemMove = true;
}

void FloatingPanelWindow::systemResizeStarting()
{
    m_inSystemMove = true;
    if (!m_heldMinimum)
        return;
    setMinimumSize(*m_heldMinimum);
    setMaximumSize(QSize(sizeBound, sizeBound));
}

void FloatingPanelWindow::holdSize(QSize minimum)
{
    m_heldMinimum = minimum;
    fixSize();
}

void FloatingPanelWindow::fixSize()
{
    if (!m_heldMinimum)
        return;
    const QSize held = size().expandedTo(*m_heldMinimum);
    setMinimumSize(held);
    setMaximumSize(held);
}

void FloatingPanelWindow::endSystemMove()
{
    if (!std::exchange(m_inSystemMove, false))
        return;
    fixSize();
}

bool FloatingPanelWindow::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Close:
        event->ignore();
        hide();
        return true;
    case QEvent::Enter:
    case QEvent::MouseButtonPress:
        endSystemMove();
        break;
    case QEvent::Hide: {
        endSystemMove();
        // A hidden window has no pointer over it: what the pointer hovered (a button showing its
        // tooltip) is left, so that nothing of it is up when the window shows again.
        QEvent leave(QEvent::Leave);
        QQuickWindow::event(&leave);
        break;
    }
    default:
        break;
    }
    return QQuickWindow::event(event);
}

void FloatingPanelWindow::keyPressEvent(QKeyEvent *event)
{
    QQuickWindow::keyPressEvent(event);
    if (!event->isAccepted() && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        hide();
    }
}

} // namespace lexo
