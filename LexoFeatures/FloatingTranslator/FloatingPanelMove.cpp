#include "LexoFeatures/FloatingTranslator/FloatingPanelMove.h"

#include "LexoPlatform/desktop/X11WindowHints.h"

namespace lexo {

void FloatingPanelMove::setWindow(QQuickWindow *window)
{
    if (window == m_window)
        return;
    m_window = window;
    Q_EMIT windowChanged();
}

void FloatingPanelMove::start(QPointF press)
{
    if (!m_window || X11WindowHints::startMove(*m_window, press))
        return;
    m_window->startSystemMove();
}

} // namespace lexo
