/*
 * Finds the active window through a property of the root window, decides from its class whether
 * Ctrl+C may go there, and produces the keystroke with XTest. The checks and the waiting are in
 * readyToCopy; postCopyShortcut sends without checking again, so a caller needs a true answer from
 * the first before calling the second. The property and keymap queries block until the server
 * replies.
 */
#include "LexoPlatform/desktop/X11CopyShortcut.h"

#include "LexoPlatform/Clock.h"
#include "LexoPlatform/desktop/XcbReply.h"

#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <X11/keysym.h>

#include <array>
namespace lexo {

namespace {

// Compared whole and in lower case: Konsole matches, a longer name that merely contains konsole
// does not.
constexpr std::array<QStringView, 14> kTerminalClasses { u"konsole", u"kitty", u"alacritty", u"tilix", u"foot",
    u"wezterm", u"st-256color", u"yakuake", u"guake", u"tilda", u"rxvt", u"urxvt", u"contour", u"ghostty" };

} // namespace

X11CopyShortcut::X11CopyShortcut(X11Session &session, Clock &clock)
    : m_session(session)
    , m_clock(clock)
{
}

bool X11CopyShortcut::isTerminalClass(const QString &name)
{
    const QString lower = name.toLower();
    // xterm, gnome-terminal, xfce4-terminal, mate-terminal, lxterminal, qterminal, terminator,
    // terminology, Eterm, …
    if (lower.contains(u"term"))
        return true;
    return std::find(kTerminalClasses.begin(), kTerminalClasses.end(), lower) != kTerminalClasses.end();
}

xcb_window_t X11CopyShortcut::activeWindow()
{
    xcb_connection_t *connection = m_session.connection();
    // The length of 1 counts 32-bit units, enough for one window id.
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection,
        xcb_get_property(connection, 0, m_session.root(), m_session.atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    if (reply && reply->type == XCB_ATOM_WINDOW
        && xcb_get_property_value_length(reply.get()) >= int(sizeof(xcb_window_t)))
        return *static_cast<const xcb_window_t *>(xcb_get_property_value(reply.get()));
    return XCB_WINDOW_NONE;
}

QStringList X11CopyShortcut::windowClass(xcb_window_t window)
{
    xcb_connection_t *connection = m_session.connection();
    // The length counts four-byte units, so up to 1024 bytes are read.
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr));
    QStringList names;
    if (reply) {
        const QByteArray value(
            static_cast<const char *>(xcb_get_property_value(reply.get())), xcb_get_property_value_length(reply.get()));
        // WM_CLASS holds two strings, each ended by a zero byte: konsole, zero, Konsole, zero
        // splits into three parts, and the empty last one is skipped.
        for (const QByteArray &part : value.split('\0')) {
            if (!part.isEmpty())
                names.append(QString::fromLatin1(part));
        }
    }
    return names;
}

bool X11CopyShortcut::anyKeyDown()
{
    xcb_connection_t *connection = m_session.connection();
    const XcbReply<xcb_query_keymap_reply_t> reply(
        xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr));
    // Without an answer a key is taken to be down, so readyToCopy keeps waiting and in the end
    // refuses.
    if (!reply)
        return true;
    // The keymap has one bit for each keycode, so a nonzero byte means a key is held.
    return std::any_of(std::begin(reply->keys), std::end(reply->keys), [](quint8 byte) { return byte != 0; });
}

QCoro::Task<bool> X11CopyShortcut::readyToCopy()
{
    const xcb_window_t window = activeWindow();
    if (window == XCB_WINDOW_NONE)
        co_return false;
    const QStringList names = windowClass(window);
    if (std::any_of(names.cbegin(), names.cend(), isTerminalClass))
        co_return false;
    // With a sleep of 25 ms between looks and a limit of 500 ms, a key held throughout is looked
    // at about 20 times before the answer is false. Where the keys are up already, the answer
    // comes without a sleep.
    const std::chrono::milliseconds deadline = m_clock.now() + keyWait;
    while (anyKeyDown()) {
        if (m_clock.now() >= deadline)
            co_return false;
        co_await m_clock.sleepFor(keyPoll);
    }
    co_return true;
}

void X11CopyShortcut::postCopyShortcut()
{
    xcb_connection_t *connection = m_session.connection();
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(connection);
    if (!symbols)
        return;
    const XcbReply<xcb_keycode_t> control(xcb_key_symbols_get_keycode(symbols, XK_Control_L));
    const XcbReply<xcb_keycode_t> letter(xcb_key_symbols_get_keycode(symbols, XK_c));
    // Each lookup gives a list ended by XCB_NO_SYMBOL; one that starts with it means no key
    // carries the symbol, and nothing is sent.
    if (control && letter && control.get()[0] != XCB_NO_SYMBOL && letter.get()[0] != XCB_NO_SYMBOL) {
        const xcb_window_t root = m_session.root();
        // Control goes down before the letter and up after it, so the letter is both pressed and
        // released under Control.
        xcb_test_fake_input(connection, XCB_KEY_PRESS, control.get()[0], XCB_CURRENT_TIME, root, 0, 0, 0);
        xcb_test_fake_input(connection, XCB_KEY_PRESS, letter.get()[0], XCB_CURRENT_TIME, root, 0, 0, 0);
        xcb_test_fake_input(connection, XCB_KEY_RELEASE, letter.get()[0], XCB_CURRENT_TIME, root, 0, 0, 0);
        xcb_test_fake_input(connection, XCB_KEY_RELEASE, control.get()[0], XCB_CURRENT_TIME, root, 0, 0, 0);
        // Requests are buffered by xcb; the flush sends the four events now.
        xcb_flush(connection);
    }
    xcb_key_symbols_free(symbols);
}

} // namespace lexo
