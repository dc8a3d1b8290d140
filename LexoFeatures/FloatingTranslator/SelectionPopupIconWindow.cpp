#include "LexoFeatures/FloatingTranslator/SelectionPopupIconWindow.h"

#include "LexoPlatform/LexoLog.h"
#include "LexoPlatform/desktop/X11WindowHints.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRect>
#include <QRegion>
#include <QSurfaceFormat>

namespace lexo {

namespace {

// The icon's 30-point circle, centred in the 34 × 34 window, less its soft rim: cut, the rim would
// blend with black.
constexpr QRect kSelectionIconCircle { 3, 3, 28, 28 };

} // namespace

SelectionPopupIconWindow::SelectionPopupIconWindow(QQmlEngine &engine, QObject *parent)
    : SelectionPopupIconWindowing(parent)
    , m_window(std::make_unique<QQuickWindow>())
{
    m_window->setFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    m_window->setColor(Qt::transparent);
    // The corners are see-through where a compositor blends the window's alpha channel.
    QSurfaceFormat format = m_window->requestedFormat();
    format.setAlphaBufferSize(8);
    m_window->setFormat(format);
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
    // Elsewhere they would show black: the window is cut to the circle instead (the shape
    // extension), asked at each show as a compositor may come or go.
    m_window->setMask(
        X11WindowHints::showsTransparency(*m_window) ? QRegion() : QRegion(kSelectionIconCircle, QRegion::Ellipse));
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
