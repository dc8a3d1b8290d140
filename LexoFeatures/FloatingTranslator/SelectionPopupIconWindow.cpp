#include "LexoFeatures/FloatingTranslator/SelectionPopupIconWindow.h"

#include "LexoPlatform/LexoLog.h"
#include "LexoPlatform/desktop/X11WindowHints.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace lexo {

SelectionPopupIconWindow::SelectionPopupIconWindow(QQmlEngine &engine, QObject *parent)
    : SelectionPopupIconWindowing(parent)
    , m_window(std::make_unique<QQuickWindow>())
{
    m_window->setFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    m_window->setColor(Qt::transparent);
    m_window->resize(34, 34);
    QQmlComponent component(
        &engine, QUrl(QStringLiteral("qrc:/Lexo/Features/FloatingTranslator/SelectionPopupIcon.qml")));
    QObject *object = component.create();
    m_content = qobject_cast<QQuickItem *>(object);
    if (!m_content) {
        LexoLog::error(LexoLog::app(), u"Selection icon not built · %{public}s", { component.errorString() });
        delete object;
        return;
    }
    QQmlEngine::setObjectOwnership(m_content, QQmlEngine::CppOwnership);
    m_content->setParentItem(m_window->contentItem());
    connect(m_content, SIGNAL(clicked()), this, SIGNAL(clicked()));
}

// The content goes before its window.
SelectionPopupIconWindow::~SelectionPopupIconWindow()
{
    delete m_content;
}

bool SelectionPopupIconWindow::isVisible() const
{
    return m_window->isVisible();
}

void SelectionPopupIconWindow::showAt(QPoint topLeft)
{
    m_window->setPosition(topLeft);
    if (!m_window->isVisible()) {
        m_window->show();
        X11WindowHints::showOnAllDesktops(*m_window);
    }
}

void SelectionPopupIconWindow::hide()
{
    m_window->hide();
}

} // namespace lexo
