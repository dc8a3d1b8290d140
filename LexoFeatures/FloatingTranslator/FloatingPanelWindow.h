#pragma once

#include <QQuickWindow>
#include <QSize>

#include <optional>

namespace lexo {

// The floating panel's window: Escape that no item takes and any close request hide it. It knows
// when the window system moves or resizes it for a press of the user (from `systemMoveStarted`
// until the pointer comes back: the window system keeps the pointer, and the release, until the
// move ends, then gives it back with an enter; or until the next press or a hide).
//
// Where it holds its size (`holdSize`), its minimum and maximum sizes are its size, the hint by which
// a tiling compositor floats a window, except while the user resizes it.
class FloatingPanelWindow final : public QQuickWindow {
    Q_OBJECT

public:
    // Qt's own bound of a window's size, its maximum size when none is set.
    static constexpr int sizeBound = (1 << 24) - 1;

    FloatingPanelWindow();

    // The window system now moves or resizes the window for the press that is down.
    void systemMoveStarted();
    [[nodiscard]] bool isInSystemMove() const { return m_inSystemMove; }
    // Before the window system is asked to resize the window for the press that is down: the size
    // may change, down to the held minimum. `systemMoveRefused` when the request could not be sent.
    void systemResizeStarting();
    void systemMoveRefused() { endSystemMove(); }
    // From now on the window keeps its size fixed outside a resize of the user's, at least `minimum`.
    void holdSize(QSize minimum);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void endSystemMove();
    void fixSize();

    bool m_inSystemMove = false;
    std::optional<QSize> m_heldMinimum;
};

} // namespace lexo
