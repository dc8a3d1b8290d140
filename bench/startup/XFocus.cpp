// Moves the X keyboard focus, as a window manager or a click would: `lexo_x_focus <window id>` gives
// it to that window (the window's application becomes active), `lexo_x_focus` takes it from every
// window (as a click into another application would). The start-up bench measures an active and
// an inactive window with it; plain Xvfb has no window manager to do either.
#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

int main(int argc, char *argv[])
{
    xcb_window_t target = XCB_NONE;
    if (argc > 1)
        target = xcb_window_t(std::stoul(argv[1], nullptr, 0));
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return 1;
    }
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_NONE, target, XCB_CURRENT_TIME);
    // A round trip, so the request has been handled before we leave.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
    return 0;
}
