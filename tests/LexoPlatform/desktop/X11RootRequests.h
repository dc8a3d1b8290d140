#pragma once

#include <QByteArray>
#include <QList>

#include <xcb/xcb.h>

#include <array>
#include <optional>
#include <utility>

namespace lexo::test {

// Hears the requests that clients send the window manager on the root window, on a connection of
// its own: a client that selects substructure notification on the root gets them as the manager does.
class X11RootRequests final {
public:
    X11RootRequests();
    ~X11RootRequests();
    X11RootRequests(const X11RootRequests &) = delete;
    X11RootRequests &operator=(const X11RootRequests &) = delete;

    // The five values of every request `name` about `window` the server had handled by now, oldest
    // first (another client's request counts once the server handled it: a round trip on that
    // client's connection first, X11TestClient::roundTrip).
    [[nodiscard]] QList<std::array<quint32, 5>> heard(const QByteArray &name, xcb_window_t window);
    // The first two values of the newest request `name` about `window` heard since the previous
    // call, waiting up to 2 s for one.
    [[nodiscard]] std::optional<std::pair<quint32, quint32>> request(const QByteArray &name, xcb_window_t window);

private:
    void roundTrip();
    void read();
    [[nodiscard]] QList<std::array<quint32, 5>> heardFrom(qsizetype first, const QByteArray &name, xcb_window_t window);

    xcb_connection_t *m_connection;
    QList<xcb_client_message_event_t> m_messages;
    // How many messages the previous `request` had heard.
    qsizetype m_seen = 0;
};

} // namespace lexo::test
