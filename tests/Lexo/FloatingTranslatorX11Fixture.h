/*
 * Lets tests judge the floating translator from outside the application. A probe asks the X server
 * about windows over its own connection, and each question waits for its reply, so it tells what
 * the server holds rather than what Qt believes. A second client taps keys as another program
 * would. The fixture builds the panels and registers the hot keys in SetUp, and only when Qt
 * itself runs on X11.
 */
#pragma once

// The floating translator as the composition root builds it, against a real X server, with another
// X client standing for the programs around the application.
#include "Lexo/FloatingTranslatorParts.h"
#include "LexoDesignSystem/tokens/LexoFonts.h"
#include "LexoFeatures/FloatingTranslator/FloatingPanel.h"
#include "LexoFeatures/FloatingTranslator/FloatingPinState.h"
#include "LexoFeatures/FloatingTranslator/FloatingTranslatorController.h"
#include "LexoPlatform/desktop/DesktopReach.h"
#include "LexoPlatform/desktop/HotKeyNames.h"
#include "LexoPlatform/desktop/HotKeyRegistering.h"
#include "LexoPlatform/desktop/X11TestClient.h"
#include "LexoPlatform/desktop/XcbReply.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

namespace lexo::test {

using Session = DesktopCapabilities::Session;

// Asks the server on a connection of its own.
class X11Probe {
public:
    // Null arguments take the display from the DISPLAY variable. The root window is that of the
    // first screen, and positions and stacking are measured against it.
    X11Probe()
        : m_connection(xcb_connect(nullptr, nullptr))
        , m_root(xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root)
    {
    }
    ~X11Probe() { xcb_disconnect(m_connection); }
    // The destructor closes the connection, so a copy would close it a second time.
    X11Probe(const X11Probe &) = delete;
    X11Probe &operator=(const X11Probe &) = delete;

    [[nodiscard]] bool isMapped(xcb_window_t window)
    {
        const XcbReply<xcb_get_window_attributes_reply_t> reply(
            xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
        // A window mapped inside an unmapped parent still counts as mapped. A window already
        // destroyed gives no reply and counts as unmapped.
        return reply && reply->map_state != XCB_MAP_STATE_UNMAPPED;
    }
    // Where `window`'s top-left corner is on the root window.
    [[nodiscard]] QPoint rootPosition(xcb_window_t window)
    {
        // Translating the window's own (0, 0) to the root gives the true place even inside a
        // window manager's frame, where its position relative to its parent would be an offset in
        // the frame. A failed request gives (-1, -1).
        const XcbReply<xcb_translate_coordinates_reply_t> reply(xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr));
        return reply ? QPoint(reply->dst_x, reply->dst_y) : QPoint(-1, -1);
    }
    // A 32-bit CARDINAL property of `window`; none when unset.
    [[nodiscard]] std::optional<quint32> cardinal(xcb_window_t window, const char *name)
    {
        const std::optional<xcb_atom_t> atom = internedAtom(name);
        return atom ? value32(window, *atom, XCB_ATOM_CARDINAL) : std::nullopt;
    }
    // The window the window manager names active (_NET_ACTIVE_WINDOW); 0 when none.
    [[nodiscard]] xcb_window_t activeWindow()
    {
        const std::optional<xcb_atom_t> atom = internedAtom("_NET_ACTIVE_WINDOW");
        return atom ? value32(m_root, *atom, XCB_ATOM_WINDOW).value_or(0) : 0;
    }
    // Whether a client owns the selection `name` ("_NET_WM_CM_S0": a compositing manager runs).
    [[nodiscard]] bool hasSelectionOwner(const char *name)
    {
        const std::optional<xcb_atom_t> atom = internedAtom(name);
        if (!atom)
            return false;
        const XcbReply<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, *atom), nullptr));
        return owner && owner->owner != XCB_WINDOW_NONE;
    }
    // Where `window`'s top-level (its frame, when the window manager made one) stands among the
    // root's children, bottom first.
    [[nodiscard]] int stackingIndex(xcb_window_t window)
    {
        xcb_window_t topLevel = window;
        // Climbs until the parent is the root. For a client inside a frame, the first pass moves
        // up to the frame and the second stops there, since the frame's parent is the root. A
        // window without a parent is the root itself, which is not among its own children and ends
        // as -1.
        for (;;) {
            const XcbReply<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, topLevel), nullptr));
            if (!tree)
                return -1;
            const xcb_window_t parent = tree->parent;
            if (parent == m_root || parent == XCB_WINDOW_NONE)
                break;
            topLevel = parent;
        }
        const XcbReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
        if (!tree)
            return -1;
        // Points into the reply's memory, so the reply must live until the loop ends. A higher
        // index means nearer the top; -1 remains if the window went away between the two queries.
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        int index = -1;
        for (int child = 0; child < xcb_query_tree_children_length(tree.get()); ++child) {
            if (children[child] == topLevel)
                index = child;
        }
        return index;
    }

private:
    [[nodiscard]] std::optional<xcb_atom_t> internedAtom(const char *name)
    {
        // The 0 asks the server to create the atom if it is new, so an unused name still yields
        // one, and it is the property or owner lookup that then finds nothing.
        const XcbReply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, qstrlen(name), name), nullptr));
        return reply ? std::optional(reply->atom) : std::nullopt;
    }
    // The single 32-bit value of `property` of `type` on `window`; none when unset.
    [[nodiscard]] std::optional<quint32> value32(xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
    {
        // Reads one 4-byte unit from the start without deleting the property. A property that is
        // unset or of another type comes back with no bytes and so counts as none; of a longer
        // one, only the first value is read.
        const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, 1), nullptr));
        if (reply && xcb_get_property_value_length(reply.get()) == 4)
            return *static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
        return std::nullopt;
    }

    // Must stay ahead of the root window, whose initialiser reads it.
    xcb_connection_t *m_connection;
    xcb_window_t m_root;
};

class FloatingTranslatorX11Test : public ::testing::Test, protected test::FloatingTranslatorParts {
protected:
    void SetUp() override
    {
        // Skipping returns from SetUp, so the panels are not built and gtest does not run the test
        // body.
        if (QGuiApplication::platformName() != u"xcb")
            GTEST_SKIP() << "the floating translator's X11 path is checked under Xvfb";
        ASSERT_TRUE(client.isConnected());
        LexoFonts::install();
        buildFloatingTranslator(DesktopCapabilities { Session::x11 },
            std::make_unique<DesktopReach>(DesktopCapabilities { Session::x11 }, defaults, clock));
    }
    // The modifiers come before the key, as a user would hold them. The hot keys are registered by
    // the end of SetUp.
    void pressCtrlAlt(quint32 keysym) { client.tap({ XK_Control_L, XK_Alt_L, keysym }); }
    // This is Qt's view of the focus; the probe's activeWindow() gives the window manager's.
    [[nodiscard]] bool panelActive() const { return panel() && panel()->isVisible() && panel()->isActive(); }
    void settle(int milliseconds = 100)
    {
        QElapsedTimer timer;
        timer.start();
        // The condition is the elapsed time itself, and the extra second keeps the limit from
        // ending the wait first: 100 ms gets a limit of 1100.
        test::waitFor([&] { return timer.elapsed() >= milliseconds; }, milliseconds + 1000);
    }

    // The client and the probe are destroyed before the base class, so both are gone when the
    // controller and panels are taken down.
    test::X11TestClient client;
    X11Probe probe;
};

} // namespace lexo::test
