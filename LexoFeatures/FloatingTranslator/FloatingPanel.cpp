#include "LexoFeatures/FloatingTranslator/FloatingPanel.h"

#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoFeatures/FloatingTranslator/FloatingPanelWindow.h"
#include "LexoFeatures/FloatingTranslator/FloatingTranslatorController.h"
#include "LexoPlatform/UserDefaults.h"
#include "LexoPlatform/desktop/WindowMapAgain.h"
#include "LexoPlatform/desktop/WindowSummons.h"
#include "LexoPlatform/desktop/X11GrabFocusFilter.h"
#include "LexoPlatform/desktop/X11WindowHints.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

#include <algorithm>

namespace lexo {

namespace {

// The translate screen's input dock: its capsule's inset from the panel's sides, its height, and
// the room below it (CaptureInputDock.qml).
constexpr int floatingPanelInputInset = 16;
constexpr int floatingPanelInputHeight = 46;
constexpr int floatingPanelInputFoot = 16;

// How far apart two rectangles are on whole pixels, squared; 0 when they share a pixel.
qint64 floatingPanelGapSquared(const QRect &one, const QRect &other)
{
    const qint64 dx = std::max({ qint64(0), qint64(other.left()) - one.right(), qint64(one.left()) - other.right() });
    const qint64 dy = std::max({ qint64(0), qint64(other.top()) - one.bottom(), qint64(one.top()) - other.bottom() });
    return dx * dx + dy * dy;
}

// The usable areas of the screens, the primary one first.
QList<QRect> floatingPanelScreenAreas()
{
    QList<QRect> areas;
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        areas.append(primary->availableGeometry());
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen())
            areas.append(screen->availableGeometry());
    }
    return areas;
}

} // namespace

FloatingPanel::FloatingPanel(
    UserDefaults &defaults, DesktopCapabilities capabilities, WindowSummons &summons, QObject *parent)
    : FloatingPanelWindowing(parent)
    , m_defaults(defaults)
    , m_capabilities(capabilities)
    , m_summons(summons)
    , m_window(std::make_unique<FloatingPanelWindow>())
{
    m_window->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_window->setTitle(LexoTexts::string(QStringLiteral("floatingTranslator.panel.title")));
    m_window->resize(FloatingTranslatorController::defaultContentSize.toSize());
    m_window->setMinimumSize(FloatingTranslatorController::minimumContentSize.toSize());
    if (m_capabilities.isX11())
        m_grabFocus = std::make_unique<X11GrabFocusFilter>(*m_window);
    // Active while the panel or one of its own dialogs has the focus: only leaving both counts. A
    // hidden panel loses nothing: the focus leaves it in the server's time, and a deactivation told
    // then would close the panel a hot key had shown again meanwhile.
    // A move or resize the user started is no loss either: a compositor that gives the focus to
    // its move while it runs gives it back when it ends; until another focus change after it, the
    // panel counts as keeping the focus.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this] {
        const bool active = m_window->isVisible() && m_window->isActive();
        if (!active && m_window->isInSystemMove())
            return;
        if (std::exchange(m_wasActive, active) && !active)
            Q_EMIT deactivated();
    });
    connect(m_window.get(), &QWindow::activeChanged, this, &FloatingPanelWindowing::activeChanged);
    connect(m_window.get(), &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible)
            m_wasActive = false;
    });
    m_frameSettle.setSingleShot(true);
    m_frameSettle.setInterval(frameSettleMs);
    connect(&m_frameSettle, &QTimer::timeout, this, &FloatingPanel::saveFrame);
    for (const auto changed :
        { &QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged })
        connect(m_window.get(), changed, this, [this] {
            if (m_placed && m_window->isVisible())
                m_frameSettle.start();
        });
}

// The content goes before its window.
FloatingPanel::~FloatingPanel()
{
    delete m_content;
}

void FloatingPanel::setContent(QQuickItem *content)
{
    delete m_content;
    m_content = content;
    if (!m_content)
        return;
    m_content->setParentItem(m_window->contentItem());
    m_content->setSize(m_window->size());
    connect(m_window.get(), &QWindow::widthChanged, m_content, [this](int width) { m_content->setWidth(width); });
    connect(m_window.get(), &QWindow::heightChanged, m_content, [this](int height) { m_content->setHeight(height); });
}

// Being mapped again, the panel is on screen for whoever asks: it shows again by itself.
bool FloatingPanel::isVisible() const
{
    return m_window->isVisible() || WindowMapAgain::isUnderWay(*m_window);
}

bool FloatingPanel::isActive() const
{
    return m_window->isActive();
}

void FloatingPanel::show()
{
    if (!m_placed) {
        placeOnFirstShow();
        // A tiling compositor floats a window of a fixed size rather than give it a tile.
        if (m_capabilities.session == DesktopCapabilities::Session::wayland)
            m_window->holdSize(FloatingTranslatorController::minimumContentSize.toSize());
    }
    if (isVisible())
        return;
    m_window->show();
    m_mappedJustNow = true;
    X11WindowHints::showOnAllDesktops(*m_window);
}

void FloatingPanel::activate(const QString &activation)
{
    // Mapped just now, it comes up in front by itself: not exposed yet, it is not a covered window.
    if (std::exchange(m_mappedJustNow, false) && m_capabilities.session == DesktopCapabilities::Session::wayland) {
        WindowSummons::requestActivation(*m_window, activation);
        return;
    }
    m_summons.bringForward(*m_window, activation, m_capabilities);
}

void FloatingPanel::hide()
{
    WindowMapAgain::cancel(*m_window);
    m_window->hide();
}

bool FloatingPanel::focusIsInPanelOrChild() const
{
    for (const QWindow *window = QGuiApplication::focusWindow(); window; window = window->transientParent()) {
        if (window == m_window.get())
            return true;
    }
    return false;
}

std::optional<QRect> FloatingPanel::savedFrame(const UserDefaults &defaults)
{
    const QStringList parts = defaults.value(frameKey).toString().split(u',');
    if (parts.size() != 4)
        return std::nullopt;
    int values[4] = {};
    for (int index = 0; index < 4; ++index) {
        bool ok = false;
        values[index] = parts.at(index).trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (values[2] <= 0 || values[3] <= 0)
        return std::nullopt;
    return QRect(values[0], values[1], values[2], values[3]);
}

QRect FloatingPanel::initialFrame(const QRect &available, QSize size)
{
    const QPointF corner = FloatingTranslatorController::placeInitially(QRectF(available), QSizeF(size));
    return { corner.toPoint(), size };
}

QRect FloatingPanel::inputArea(QSize size)
{
    return { floatingPanelInputInset, size.height() - floatingPanelInputFoot - floatingPanelInputHeight,
        size.width() - 2 * floatingPanelInputInset, floatingPanelInputHeight };
}

QRect FloatingPanel::reopenedFrame(const QRect &saved, QSize firstSize, const QList<QRect> &areas)
{
    const QRect header(saved.topLeft(), QSize(saved.width(), std::min(headerHeight, saved.height())));
    const QRect input = inputArea(saved.size()).translated(saved.topLeft());
    const auto onAScreen = [&areas](const QRect &part) {
        return std::any_of(areas.cbegin(), areas.cend(), [&part](const QRect &area) { return area.contains(part); });
    };
    if (areas.isEmpty() || (onAScreen(header) && onAScreen(input)))
        return saved;
    const auto nearer = [&header](const QRect &one, const QRect &other) {
        const qint64 gapOne = floatingPanelGapSquared(header, one);
        const qint64 gapOther = floatingPanelGapSquared(header, other);
        if (gapOne != gapOther)
            return gapOne < gapOther;
        const QRect sharedOne = one.intersected(header);
        const QRect sharedOther = other.intersected(header);
        return qint64(sharedOne.width()) * sharedOne.height() > qint64(sharedOther.width()) * sharedOther.height();
    };
    // The earliest of the nearest: min_element keeps the first of equals.
    return initialFrame(*std::min_element(areas.cbegin(), areas.cend(), nearer), firstSize);
}

void FloatingPanel::placeOnFirstShow()
{
    m_placed = true;
    const QSize minimum = FloatingTranslatorController::minimumContentSize.toSize();
    if (const std::optional<QRect> saved = savedFrame(m_defaults)) {
        const QSize size = saved->size().expandedTo(minimum);
        if (m_capabilities.session == DesktopCapabilities::Session::wayland) {
            m_window->resize(size);
            return;
        }
        const QList<QRect> areas = floatingPanelScreenAreas();
        if (areas.isEmpty())
            return; // the window manager places it
        m_window->setGeometry(reopenedFrame(QRect(saved->topLeft(), size), m_window->size(), areas));
        return;
    }
    if (m_capabilities.session == DesktopCapabilities::Session::wayland)
        return;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return; // the window manager centres it
    m_window->setGeometry(initialFrame(screen->availableGeometry(), m_window->size()));
}

void FloatingPanel::saveFrame()
{
    const QRect frame = m_window->geometry();
    m_defaults.setValue(
        frameKey, QStringLiteral("%1,%2,%3,%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));
}

} // namespace lexo
