/*
 * Turns desktop-wide pointer events into an icon that offers to translate the text just selected.
 * The settings observer drives applyEnabledSetting, which holds or drops the mouse monitor. That
 * monitor feeds handleMouse, where a finished selection gesture starts a delayed read, and a fresh
 * text leads to showIcon. Reads and hide timers are coroutines that nothing cancels: each carries
 * a generation number and compares it with the current one after waiting, to learn whether it is
 * still wanted.
 */
#include "LexoFeatures/FloatingTranslator/SelectionPopupController.h"

#include "LexoFeatures/FloatingTranslator/SelectionPopupIconWindowing.h"
#include "LexoFeatures/FloatingTranslator/TextTranslating.h"
#include "LexoPlatform/Clock.h"
#include "LexoPlatform/UserDefaults.h"
#include "LexoPlatform/UserDefaultsObserver.h"
#include "LexoPlatform/desktop/SelectionCapture.h"

#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QtMath>

namespace lexo {

using Kind = GlobalPointerEvent::Kind;

SelectionPopupController::SelectionPopupController(TextTranslating &translator, GlobalPointerMonitoring &pointer,
    SelectionCapture &selection, DesktopCapabilities capabilities, UserDefaults &defaults, Clock &clock,
    Screens screens, IconWindowMaker makeIconWindow, QObject *parent)
    : QObject(parent)
    , m_translator(translator)
    , m_pointer(pointer)
    , m_selection(selection)
    , m_capabilities(capabilities)
    , m_defaults(defaults)
    , m_clock(clock)
    , m_screens(std::move(screens))
    , m_makeIconWindow(std::move(makeIconWindow))
{
    // Whatever key changed.
    connect(&m_defaults.observer(), &UserDefaultsObserver::valueChanged, this,
        &SelectionPopupController::applyEnabledSetting);
    // The signal reports only later changes, so a setting that is already on is taken up here.
    applyEnabledSetting();
}

// Suspended coroutines hold their own reference to this flag, so they can still read it once the
// controller's memory is gone.
SelectionPopupController::~SelectionPopupController()
{
    *m_alive = false;
}

void SelectionPopupController::applyEnabledSetting()
{
    // Only an X11 session hears other applications' pointer events.
    if (!m_defaults.boolValue(enabledKey) || !m_capabilities.isX11()) {
        stop();
        return;
    }
    // This runs after a change of any key, so a monitor already held is kept; a second one would
    // handle each event twice.
    if (m_mouseMonitor)
        return;
    m_mouseMonitor
        = m_pointer.addMonitor(GlobalPointerMonitoring::Kinds(Kind::leftDown) | Kind::leftUp | Kind::leftDragged,
            [this](const GlobalPointerEvent &event) { handleMouse(event); });
}

void SelectionPopupController::handleMouse(const GlobalPointerEvent &event)
{
    switch (event.kind) {
    case Kind::leftDragged:
        m_didDrag = true;
        break;
    case Kind::leftUp:
        // A drag counts whatever its click count. Without one, a release with clickCount 1 is a
        // plain click and reads nothing, while 2 or 3 selected a word or a line.
        if (m_didDrag) {
            m_didDrag = false;
            readSelection();
        } else if (event.clickCount > 1) {
            readSelection();
        }
        break;
    case Kind::leftDown:
        // Each press starts a new gesture; a drag whose release was never heard would otherwise
        // turn the next plain click into a read.
        m_didDrag = false;
        break;
    case Kind::rightDown:
        break;
    }
}

// The task is dropped and the coroutine runs on by itself. Raising the generation first retires a
// waiting read: in a quick triple click the release with count 2 starts one read, the release with
// count 3 the next, and only the later passes the check after the delay.
void SelectionPopupController::readSelection()
{
    (void)runRead(++m_readGeneration);
}

QCoro::Task<> SelectionPopupController::runRead(quint64 generation)
{
    const std::shared_ptr<bool> alive = m_alive;
    co_await m_clock.sleepFor(settleDelay);
    // The flag is tested before the generation, because m_readGeneration may be read only while
    // the controller exists.
    if (!*alive || generation != m_readGeneration)
        co_return;
    // What PRIMARY holds may be an older selection: only a new owner since the press is this one's.
    if (!m_pointer.selectionTakenSinceLastPress())
        co_return;
    const std::optional<QString> text = co_await m_selection.readSelectedTextWithRetry();
    // The capture can suspend as well, so both tests are repeated before any member is touched.
    if (!*alive || generation != m_readGeneration || !text)
        co_return;
    // The icon is already up for this text. hideIcon forgets it, so selecting the same text again
    // later does show the icon.
    if (m_lastShownText == text)
        co_return;
    m_capturedText = text;
    m_lastShownText = text;
    showIcon(m_pointer.pointerPosition());
}

void SelectionPopupController::showIcon(QPoint point)
{
    // The window is made at the first show and then reused; connecting only here keeps one click
    // from being delivered twice.
    if (!m_iconWindow) {
        m_iconWindow = m_makeIconWindow();
        connect(
            m_iconWindow.get(), &SelectionPopupIconWindowing::clicked, this, &SelectionPopupController::iconClicked);
    }
    m_iconWindow->showAt(iconOrigin(point, iconSize, m_screens()).toPoint());
    if (!m_dismissMonitor) {
        m_dismissMonitor = m_pointer.addMonitor(GlobalPointerMonitoring::Kinds(Kind::leftDown) | Kind::rightDown,
            [this](const GlobalPointerEvent &) { hideIcon(); });
    }
    scheduleAutoHide();
}

void SelectionPopupController::scheduleAutoHide()
{
    (void)runAutoHide(++m_autoHideGeneration);
}

QCoro::Task<> SelectionPopupController::runAutoHide(quint64 generation)
{
    const std::shared_ptr<bool> alive = m_alive;
    co_await m_clock.sleepFor(autoHideDelay);
    // Suppose an icon is shown at 0 s with generation 1, dismissed at 2 s and shown again at 3 s.
    // The first timer wakes at 4 s, finds generation 3 and leaves the new icon alone; the second
    // hides it at 7 s.
    if (!*alive || generation != m_autoHideGeneration)
        co_return;
    hideIcon();
}

void SelectionPopupController::hideIcon()
{
    // Retires the pending timer, which could otherwise hide an icon shown later.
    ++m_autoHideGeneration;
    if (m_iconWindow)
        m_iconWindow->hide();
    m_dismissMonitor.reset();
    m_lastShownText.reset();
}

void SelectionPopupController::stop()
{
    m_mouseMonitor.reset();
    // Without the monitor no new gesture arrives, but a read already waiting would still show its
    // icon unless it is made stale.
    ++m_readGeneration;
    hideIcon();
}

void SelectionPopupController::iconClicked()
{
    if (!m_capturedText)
        return;
    // A copy, so the text handed to the translator stays the same whatever happens to
    // m_capturedText during the calls.
    const QString text = *m_capturedText;
    hideIcon();
    m_translator.translateInPanel(text);
}

QPointF SelectionPopupController::iconOrigin(QPointF point, QSizeF size, const QList<ScreenArea> &screens)
{
    QRectF area = fallbackArea;
    if (!screens.isEmpty())
        area = screens.first().availableGeometry;
    // The pixel under the pointer belongs to the screen whose integer rectangle holds it, as
    // QGuiApplication::screenAt finds it: a screen's last column is x + width - 1, and the next
    // column is the first of the screen to its right (the same for rows and the screen below).
    const QPoint pixel(qFloor(point.x()), qFloor(point.y()));
    for (const ScreenArea &screen : screens) {
        if (screen.geometry.toRect().contains(pixel)) {
            area = screen.availableGeometry;
            break;
        }
    }
    // In an area of 1440 × 900 at the origin, a 34 × 34 icon for the pointer at (100, 100) goes to
    // (106, 106). At (1430, 890) the offsets give (1436, 896), which is pulled back to (1406,
    // 866).
    const qreal x = std::min(area.right() - size.width(), std::max(point.x() + pointerOffset, area.left()));
    const qreal y = std::max(area.top(), std::min(point.y() + pointerOffset, area.bottom() - size.height()));
    return { x, y };
}

QList<SelectionPopupController::ScreenArea> SelectionPopupController::guiScreens()
{
    QList<ScreenArea> areas;
    QList<QScreen *> screens = QGuiApplication::screens();
    // Moved to the front, not added again, since iconOrigin falls back to the first entry. Without
    // any screen the list stays empty and iconOrigin uses fallbackArea.
    if (QScreen *primary = QGuiApplication::primaryScreen()) {
        screens.removeAll(primary);
        screens.prepend(primary);
    }
    for (const QScreen *screen : std::as_const(screens))
        areas.append({ QRectF(screen->geometry()), QRectF(screen->availableGeometry()) });
    return areas;
}

} // namespace lexo
