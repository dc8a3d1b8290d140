#pragma once

#include "LexoPlatform/desktop/X11Session.h"

#include <QCoro/QCoroTask>

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <optional>

namespace lexo {

// What a selection owner handed over: the bytes and the type it gave them.
struct X11SelectionData {
    QByteArray bytes;
    xcb_atom_t type = XCB_ATOM_NONE;

    // The bytes as text: Latin-1 for STRING, else UTF-8 (owners may answer a text request with
    // another text type than the one asked for).
    [[nodiscard]] QString text() const
    {
        return type == XCB_ATOM_STRING ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
    }
};

// Converts a selection into bytes on a hidden window of its own, one conversion at a time, with
// large contents in pieces (INCR). Unlike Qt's clipboard, which blocks the event loop for up to five
// seconds while an owner hangs, it waits on the event loop and gives up at its deadline.
class X11SelectionTransfer final : public QObject, private X11EventListening {
    Q_OBJECT

public:
    explicit X11SelectionTransfer(X11Session &session, QObject *parent = nullptr);
    ~X11SelectionTransfer() override;

    [[nodiscard]] xcb_window_t window() const { return m_window; }

    // None when the selection has no owner, the owner refuses the target or does not finish within
    // `timeout`.
    QCoro::Task<std::optional<X11SelectionData>> convert(
        xcb_atom_t selection, xcb_atom_t target, std::chrono::milliseconds timeout);

Q_SIGNALS:
    void finished(quint64 serial);

private:
    struct Transfer {
        quint64 serial = 0;
        xcb_atom_t selection = XCB_ATOM_NONE;
        xcb_atom_t target = XCB_ATOM_NONE;
        xcb_atom_t property = XCB_ATOM_NONE;
        bool incremental = false;
        std::optional<X11SelectionData> result;
    };

    bool handleX11Event(const xcb_generic_event_t *event) override;
    void takeProperty();
    void finish(bool succeeded);

    X11Session &m_session;
    xcb_window_t m_window;
    QTimer m_deadline;
    quint64 m_nextSerial = 1;
    std::optional<Transfer> m_current;
    // The answer of each finished conversion until its caller takes it, by serial.
    QHash<quint64, std::optional<X11SelectionData>> m_results;
};

} // namespace lexo
