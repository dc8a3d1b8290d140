#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <memory>

namespace lexo {

// Takes the X events meant for one adaptor; returns true for an event that is its own, which then
// goes no further.
class X11EventListening {
public:
    virtual ~X11EventListening() = default;
    virtual bool handleX11Event(const xcb_generic_event_t *event) = 0;
};

// Qt's own connection to the X server, shared by the adaptors that reach beyond the application's
// windows (hot keys, selections, synthetic keys), with one native event filter that hands every
// event to them before Qt sees it.
class X11Session final : public QAbstractNativeEventFilter {
public:
    // None unless Qt runs on X11.
    [[nodiscard]] static std::unique_ptr<X11Session> open();

    X11Session(xcb_connection_t *connection, xcb_window_t root);
    ~X11Session() override;
    X11Session(const X11Session &) = delete;
    X11Session &operator=(const X11Session &) = delete;

    [[nodiscard]] xcb_connection_t *connection() const { return m_connection; }
    [[nodiscard]] xcb_window_t root() const { return m_root; }
    // The atom of `name`, interned once.
    [[nodiscard]] xcb_atom_t atom(const QByteArray &name);
    [[nodiscard]] QString atomName(xcb_atom_t atom);
    // The first event number of the XFixes extension; 0 when the server lacks it.
    [[nodiscard]] quint8 xfixesFirstEvent() const { return m_xfixesFirstEvent; }

    // A window nobody sees, for selection transfers and owner notifications; it reports property
    // changes. Destroyed with the session.
    [[nodiscard]] xcb_window_t createHiddenWindow();
    // Asks XFixes to report owner changes of `selection` to `window`.
    void watchSelectionOwner(xcb_window_t window, xcb_atom_t selection);
    // `event` as an owner change reported to `window`; null when it is something else.
    [[nodiscard]] const xcb_xfixes_selection_notify_event_t *selectionOwnerEvent(
        const xcb_generic_event_t *event, xcb_window_t window) const;

    void addListener(X11EventListening *listener);
    void removeListener(X11EventListening *listener);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_root;
    quint8 m_xfixesFirstEvent = 0;
    QHash<QByteArray, xcb_atom_t> m_atoms;
    QList<xcb_window_t> m_windows;
    QList<X11EventListening *> m_listeners;
};

} // namespace lexo
