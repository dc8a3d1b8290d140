#pragma once

#include <QObject>
#include <QString>

class QEvent;
class QWindow;

namespace lexo {

// A window of ours mapped again to come forward (WindowSummons): hidden, then shown as a window just
// opened, which the compositor maps in front with the focus.
//
// On Wayland the window shows again only once Qt has delivered everything the window system told it
// up to the hiding. Qt hands the scene graph an exposure a turn or more after the window system told
// it (a configure, a frame callback come late); one told for the surface that goes, handed on after
// the window showed again, makes the scene graph draw on the new surface before the compositor
// configured it, and the compositor ends the application for that ("xdg_surface has never been
// configured"). Qt tells the hiding itself by an expose event of the window, after whatever it held
// before: once an expose event reached the hidden window, the turn that delivers it delivers all the
// others, and the window shows in a turn after it. An exposure that reaches the hidden window is of a
// surface that is gone and goes no further. Until the window shows it counts as on screen
// (`isUnderWay`); a further summons joins it (with the newer activation token, if any), a hide asked
// meanwhile drops it (`cancel`), and a show of another's ends it. Elsewhere the window is hidden and
// shown in one turn.
class WindowMapAgain final : public QObject {
    Q_OBJECT

public:
    // Maps `window` again, asking for the focus with `token` once shown, or joins the map-again
    // under way.
    static void start(QWindow &window, const QString &token);
    // Whether `window` is hidden only until its map-again shows it.
    [[nodiscard]] static bool isUnderWay(const QWindow &window);
    // Drops the map-again under way: the window stays hidden.
    static void cancel(QWindow &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowMapAgain(QWindow &window, QString token);

    [[nodiscard]] static WindowMapAgain *underWay(const QWindow &window);
    void showAgain();
    void finish();

    QWindow &m_window;
    QString m_token;
    bool m_showQueued = false;
};

} // namespace lexo
