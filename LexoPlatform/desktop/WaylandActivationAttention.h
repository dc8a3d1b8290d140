#pragma once

#include "LexoPlatform/desktop/AttentionRequesting.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWindow>

#include <memory>
#include <vector>

struct wl_callback;
struct wl_display;
struct wl_event_queue;
struct wl_registry;
struct xdg_activation_v1;

namespace lexo {

// The attention request on Wayland, which Qt's client does not pass on: over Qt's own connection,
// the window's surface asks the compositor for an activation token without any input event of the
// user's (xdg-activation-v1), and activates the surface with it. A compositor lets such a token take
// no focus: mutter marks the window as demanding attention (shown by GNOME Shell as "… is ready"),
// sway marks it urgent (its focus_on_window_activation policy). Where the compositor offers no
// activation protocol (weston), nothing is asked.
//
// The compositor's answers come on an event queue of its own, never Qt's: Qt's event thread reads
// them off the connection, and they are dispatched at the GUI thread's event loop's passes while
// any is due. Nothing waits for the compositor.
class WaylandActivationAttention final : public QObject, public AttentionRequesting {
    Q_OBJECT

public:
    enum class Offer { unknown, offered, absent };

    // On Qt's Wayland connection; under another platform it asks nothing.
    explicit WaylandActivationAttention(QObject *parent = nullptr);
    ~WaylandActivationAttention() override;

    void requestAttention(QWindow &window) override;
    // Whether the compositor offers the activation protocol: unknown until it listed its globals.
    [[nodiscard]] Offer offer() const { return m_offer; }

Q_SIGNALS:
    // The compositor was asked to activate `window` with a token that takes no focus.
    void activationRequested(QWindow *window);

private:
    struct Token;

    static void onGlobal(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t version);
    static void onGlobalRemoved(void *data, wl_registry *registry, uint32_t name);
    static void onListed(void *data, wl_callback *callback, uint32_t);
    void askToken(QWindow &window);
    void activate(Token &token, const char *name);
    void dispatchWhenDue();
    void dispatch();

    wl_display *m_display = nullptr;
    wl_event_queue *m_queue = nullptr;
    wl_display *m_displayOnQueue = nullptr;
    wl_registry *m_registry = nullptr;
    wl_callback *m_listing = nullptr;
    xdg_activation_v1 *m_activation = nullptr;
    uint32_t m_activationName = 0;
    Offer m_offer = Offer::unknown;
    // Asked for before the compositor listed its globals.
    QList<QPointer<QWindow>> m_waiting;
    std::vector<std::unique_ptr<Token>> m_tokens;
    std::vector<QMetaObject::Connection> m_dispatching;
};

} // namespace lexo
