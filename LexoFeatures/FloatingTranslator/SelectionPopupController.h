#pragma once

#include "LexoPlatform/desktop/DesktopCapabilities.h"
#include "LexoPlatform/desktop/GlobalPointerMonitoring.h"
#include "domain/settings/LexoSettingsKeys.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace lexo {

class Clock;
class SelectionCapture;
class SelectionPopupIconWindowing;
class TextTranslating;
class UserDefaults;

// The selection popup: while "lexo.selectionPopup.enabled" is on (X11 only: elsewhere there are no
// desktop-wide pointer events), a drag or a double or triple click in another application is read,
// 80 ms later, through the selection capture (never the clipboard), and a small icon shows right of
// and below the pointer. Clicking it translates the text in the floating panel; it hides after 4 s,
// at the next left or right press elsewhere, or when the setting goes off.
class SelectionPopupController final : public QObject {
    Q_OBJECT

public:
    static inline const QString &enabledKey = LexoSettingsKeys::selectionPopupEnabled;
    static constexpr std::chrono::milliseconds settleDelay { 80 };
    static constexpr std::chrono::milliseconds autoHideDelay { 4000 };
    static constexpr QSizeF iconSize { 34, 34 };
    static constexpr qreal pointerOffset = 6;
    static constexpr QRectF fallbackArea { 0, 0, 1440, 900 };

    // A screen in Qt's global coordinates (y downwards), as QScreen reports it: whole pixels.
    struct ScreenArea {
        QRectF geometry;
        QRectF availableGeometry;
    };
    using Screens = std::function<QList<ScreenArea>()>;
    using IconWindowMaker = std::function<std::unique_ptr<SelectionPopupIconWindowing>()>;

    // Everything given outlives the controller; `screens` lists the primary screen first.
    SelectionPopupController(TextTranslating &translator, GlobalPointerMonitoring &pointer, SelectionCapture &selection,
        DesktopCapabilities capabilities, UserDefaults &defaults, Clock &clock, Screens screens,
        IconWindowMaker makeIconWindow, QObject *parent = nullptr);
    ~SelectionPopupController() override;

    void applyEnabledSetting();
    void handleMouse(const GlobalPointerEvent &event);
    void readSelection();
    // `point` global, y downwards.
    void showIcon(QPoint point);
    void scheduleAutoHide();
    void hideIcon();
    void stop();
    void iconClicked();

    // The top-left corner of the icon of `size` for the pointer at `point` (global, y downwards): 6
    // right of and 6 below it, kept inside the available geometry of the first screen whose
    // geometry holds the pixel under the point (x from x to x + width - 1, as QRect::contains counts
    // it), else the first screen's, else `fallbackArea`. In an area smaller than the icon, the icon's
    // top-right corner meets the area's.
    [[nodiscard]] static QPointF iconOrigin(QPointF point, QSizeF size, const QList<ScreenArea> &screens);
    // The screens as Qt reports them, the primary first.
    [[nodiscard]] static QList<ScreenArea> guiScreens();

    [[nodiscard]] bool isMonitoring() const { return m_mouseMonitor != nullptr; }
    [[nodiscard]] bool didDrag() const { return m_didDrag; }
    [[nodiscard]] const std::optional<QString> &capturedText() const { return m_capturedText; }
    [[nodiscard]] const std::optional<QString> &lastShownText() const { return m_lastShownText; }
    [[nodiscard]] SelectionPopupIconWindowing *iconWindow() const { return m_iconWindow.get(); }

private:
    QCoro::Task<> runRead(quint64 generation);
    QCoro::Task<> runAutoHide(quint64 generation);

    TextTranslating &m_translator;
    GlobalPointerMonitoring &m_pointer;
    SelectionCapture &m_selection;
    DesktopCapabilities m_capabilities;
    UserDefaults &m_defaults;
    Clock &m_clock;
    Screens m_screens;
    IconWindowMaker m_makeIconWindow;
    std::unique_ptr<GlobalPointerMonitoring::Monitor> m_mouseMonitor;
    std::unique_ptr<GlobalPointerMonitoring::Monitor> m_dismissMonitor;
    std::unique_ptr<SelectionPopupIconWindowing> m_iconWindow;
    std::optional<QString> m_capturedText;
    std::optional<QString> m_lastShownText;
    bool m_didDrag = false;
    // A newer read or timer makes the older one stale; stop() makes every read stale.
    quint64 m_readGeneration = 0;
    quint64 m_autoHideGeneration = 0;
    // Cleared when the controller goes, so that a resumed read or timer does nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace lexo
