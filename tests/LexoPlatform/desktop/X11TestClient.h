#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTimer>

#include <xcb/xcb.h>

#include <optional>

struct _XCBKeySymbols;

namespace lexo::test {

// Another X client for the adaptor tests, on its own connection and polled on the event loop: it
// owns PRIMARY or CLIPBOARD (answering conversions, in pieces when asked to, or never), holds key
// grabs, shows a focused window of a chosen WM_CLASS as the active window, records the keys that
// reach it, copies its text on Ctrl+C like an editor, and sends keys and mouse buttons through XTest.
class X11TestClient final {
public:
    X11TestClient();
    ~X11TestClient();
    X11TestClient(const X11TestClient &) = delete;
    X11TestClient &operator=(const X11TestClient &) = delete;

    [[nodiscard]] bool isConnected() const { return m_connection != nullptr; }

    // Takes `selection` ("PRIMARY", "CLIPBOARD") with these targets; `answers` false: requests are
    // never answered, as by a hung program. Values longer than `incrementalAbove` go in pieces.
    void own(const QByteArray &selection, const QMap<QByteArray, QByteArray> &targets, bool answers = true);
    qsizetype incrementalAbove = 1 << 20;

    // A mapped, focused window of `wmClass` ("instance\0Class"), named as _NET_ACTIVE_WINDOW, at
    // `frame` as the user asked (a window manager may still give it the whole screen). On Ctrl+C it
    // takes CLIPBOARD with `copyText` (none: it copies nothing).
    void activate(const QByteArray &instance, const QByteArray &className, QRect frame = { 0, 0, 200, 100 });
    // The newest window `activate` made (0 before).
    [[nodiscard]] xcb_window_t activeWindow() const { return m_active; }
    std::optional<QByteArray> copyText;
    // The keys that reached the active window, as "<state>+<keysym>" of each press.
    QStringList keysReceived;

    // A mapped window of `frame` filled with `pixel` (0xRRGGBB), placed where asked and above every
    // window shown before it, as no window manager moves it (override-redirect).
    xcb_window_t showWindow(QRect frame, quint32 pixel);
    // What the screen shows at `position`, as 0xRRGGBB.
    [[nodiscard]] quint32 screenPixel(QPoint position);

    // A passive grab on the root window, as another program's hot key.
    bool grabKey(quint32 keysym, quint16 modifiers);
    void ungrabKey(quint32 keysym, quint16 modifiers);

    // Synthetic presses and releases by key symbol.
    void press(quint32 keysym);
    void release(quint32 keysym);
    // Presses the keys in order, then releases them in reverse.
    void tap(const QList<quint32> &keysyms);
    // The same with the keys kept down for `milliseconds` while the event loop runs: past the
    // server's auto-repeat delay (660 ms), the last key repeats every 40 ms.
    void hold(const QList<quint32> &keysyms, int milliseconds);

    // The pointer through XTest, in the server's root coordinates; buttons 1 (left) to 3 (right).
    // A button still down when the client goes is released.
    void movePointer(QPoint position);
    void pressButton(quint8 button);
    void releaseButton(quint8 button);
    // Presses and releases `button` `times` times in a row where the pointer is.
    void click(quint8 button, int times = 1);

    // Takes the pointer and the keyboard on a window of its own, as a window manager does while it
    // moves or resizes a window: the pointer's events come here, and the focused window hears a
    // focus-out (mode Grab, detail Nonlinear) although the focus stays with it. True when both took.
    bool grabPointerAndKeyboard();
    void ungrabPointerAndKeyboard();
    // Whether another client holds the pointer, as a window manager does from a move's request to
    // its end (the release it reads): a grab of this client's own is refused. One that took is given
    // back at once.
    bool pointerHeldElsewhere();
    // Names `hint` in the window manager's _NET_SUPPORTED until the client goes, for requests the
    // tests' manager does not take and the client answers itself (a move: grabPointerAndKeyboard).
    void claimSupport(const QByteArray &hint);

    // Returns once the server has handled every request sent before.
    void sync();
    // The same for every request sent before on `connection` (the application's, say).
    static void roundTrip(xcb_connection_t *connection);

    // Handles what arrived; the test's event loop also does it every 5 ms.
    void poll();
    [[nodiscard]] xcb_atom_t atom(const QByteArray &name);

private:
    [[nodiscard]] QList<xcb_atom_t> supportedHints();
    void answer(const xcb_selection_request_event_t *request);
    void sendIncrementalPiece(xcb_window_t requestor);
    [[nodiscard]] quint8 keycode(quint32 keysym);
    void fakeInput(quint8 type, quint8 detail, QPoint position = {});
    // Asks for the pointer on the grab window, made the first time.
    [[nodiscard]] bool grabPointer();

    struct Owned {
        xcb_atom_t selection;
        QMap<QByteArray, QByteArray> targets;
        bool answers;
    };
    struct Incremental {
        xcb_window_t requestor;
        xcb_atom_t property;
        xcb_atom_t type;
        QByteArray rest;
    };

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_window_t m_owner = 0;
    xcb_window_t m_active = 0;
    xcb_window_t m_grabber = 0;
    QList<xcb_atom_t> m_claimed;
    _XCBKeySymbols *m_symbols = nullptr;
    QList<Owned> m_owned;
    QList<Incremental> m_incremental;
    QList<quint8> m_buttonsDown;
    QTimer m_timer;
};

} // namespace lexo::test
