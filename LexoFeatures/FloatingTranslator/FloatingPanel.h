#pragma once

#include "LexoFeatures/FloatingTranslator/FloatingPanelWindow.h"
#include "LexoFeatures/FloatingTranslator/FloatingPanelWindowing.h"
#include "LexoPlatform/desktop/DesktopCapabilities.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QTimer>

#include <memory>
#include <optional>

class QQuickItem;

namespace lexo {

class UserDefaults;
class WindowSummons;
class X11GrabFocusFilter;

// The floating translator's window: frameless, above other windows, on every workspace, 390 × 560
// (at least 360 × 440). Escape that no item takes and any close request hide it; it is never closed,
// so it neither quits the application nor counts as its last window. Its frame is kept under
// "LexoFloatingTranslatorPanel" once a move or resize has settled, and restored on the first show
// (under Wayland, where the compositor places windows, only its size) when the whole header, the
// strip that moves the panel, and the whole input dock, where the user types, each lie inside a
// screen's usable area; otherwise it is dropped and the panel starts 20 in from the top-right
// corner of the screen nearest the header (with none saved, of the primary screen). On X11 a move
// or resize the window manager runs for the panel does not take its focus.
class FloatingPanel final : public FloatingPanelWindowing {
    Q_OBJECT

public:
    // Where the frame is kept: "x,y,width,height" of the window's geometry, y downwards.
    static inline const QString frameKey = QStringLiteral("LexoFloatingTranslatorPanel");
    // How long the frame must stay still before it is saved: moves and resizes by the window
    // manager report no end.
    static constexpr int frameSettleMs = 400;
    // The height of the content's header across the top, the one place that moves the panel.
    static constexpr int headerHeight = 54;

    // `summons` outlives the panel.
    FloatingPanel(
        UserDefaults &defaults, DesktopCapabilities capabilities, WindowSummons &summons, QObject *parent = nullptr);
    ~FloatingPanel() override;

    [[nodiscard]] QQuickWindow &window() const { return *m_window; }
    // The panel's root item, filling the window; the panel owns it.
    void setContent(QQuickItem *content);

    [[nodiscard]] bool isVisible() const override;
    [[nodiscard]] bool isActive() const override;
    void show() override;
    // In front with the focus, as WindowSummons brings it: on Wayland, mapped again where the
    // compositor would not raise it (covered, minimised, a token it cannot use).
    void activate(const QString &activation) override;
    void hide() override;
    [[nodiscard]] bool focusIsInPanelOrChild() const override;

    // The saved frame, when one is stored ("x,y,width,height").
    [[nodiscard]] static std::optional<QRect> savedFrame(const UserDefaults &defaults);
    // Where the panel goes first in `available` (the primary screen's available area).
    [[nodiscard]] static QRect initialFrame(const QRect &available, QSize size);
    // Where the translate screen's input dock (the capsule holding the field and its button) stands
    // in a panel of `size`: 16 in from either side, 46 high, its foot 16 above the panel's.
    [[nodiscard]] static QRect inputArea(QSize size);
    // Where a panel saved at `saved` opens among screens whose usable areas are `areas` (the primary
    // one first): at `saved` when its whole header lies inside one of them and its whole input dock
    // inside one of them; otherwise the saved frame is dropped and a panel of `firstSize` takes its
    // first place on the area nearest the header (of those touching it, the one holding most of it;
    // the earlier on a tie).
    [[nodiscard]] static QRect reopenedFrame(const QRect &saved, QSize firstSize, const QList<QRect> &areas);

private:
    void placeOnFirstShow();
    void saveFrame();

    UserDefaults &m_defaults;
    DesktopCapabilities m_capabilities;
    WindowSummons &m_summons;
    std::unique_ptr<FloatingPanelWindow> m_window;
    std::unique_ptr<X11GrabFocusFilter> m_grabFocus;
    QQuickItem *m_content = nullptr;
    QTimer m_frameSettle;
    bool m_placed = false;
    bool m_wasActive = false;
    // Mapped by `show` since the last `activate`.
    bool m_mappedJustNow = false;
};

} // namespace lexo
