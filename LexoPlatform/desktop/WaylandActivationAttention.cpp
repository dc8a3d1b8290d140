#include "LexoPlatform/desktop/WaylandActivationAttention.h"

#include "LexoPlatform/LexoLog.h"

#include <xdg-activation-v1-client-protocol.h>

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <algorithm>
#include <cstring>

namespace lexo {

namespace {

constexpr uint32_t activationVersion = 1;

// The window's current surface on Qt's connection: none while it is not mapped.
wl_surface *surfaceOf(QWindow &window)
{
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    return native ? static_cast<wl_surface *>(native->nativeResourceForWindow("surface", &window)) : nullptr;
}

} // namespace

// A token asked for one window, until the compositor names it.
struct WaylandActivationAttention::Token {
    WaylandActivationAttention *owner;
    QPointer<QWindow> window;
    xdg_activation_token_v1 *proxy;

    static void onDone(void *data, xdg_activation_token_v1 *, const char *name)
    {
        auto *token = static_cast<Token *>(data);
        token->owner->activate(*token, name);
    }
    static constexpr xdg_activation_token_v1_listener listener { &Token::onDone };
};

WaylandActivationAttention::WaylandActivationAttention(QObject *parent)
    : QObject(parent)
{
    if (!QGuiApplication::platformName().startsWith(u"wayland")) {
        m_offer = Offer::absent;
        return;
    }
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    m_display = native ? static_cast<wl_display *>(native->nativeResourceForIntegration("wl_display")) : nullptr;
    if (!m_display) {
        m_offer = Offer::absent;
        return;
    }
    m_queue = wl_display_create_queue(m_display);
    m_displayOnQueue = static_cast<wl_display *>(wl_proxy_create_wrapper(m_display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(m_displayOnQueue), m_queue);
    static constexpr wl_registry_listener registryListener { &onGlobal, &onGlobalRemoved };
    m_registry = wl_display_get_registry(m_displayOnQueue);
    wl_registry_add_listener(m_registry, &registryListener, this);
    // Answered once the compositor listed every global it had when it got the registry.
    static constexpr wl_callback_listener listedListener { &onListed };
    m_listing = wl_display_sync(m_displayOnQueue);
    wl_callback_add_listener(m_listing, &listedListener, this);
    wl_display_flush(m_display);
    dispatchWhenDue();
}

WaylandActivationAttention::~WaylandActivationAttention()
{
    for (const QMetaObject::Connection &each : m_dispatching)
        QObject::disconnect(each);
    // Gone with the connection when the application went first.
    if (!m_display || !QGuiApplication::instance())
        return;
    for (const std::unique_ptr<Token> &token : m_tokens)
        xdg_activation_token_v1_destroy(token->proxy);
    if (m_activation)
        xdg_activation_v1_destroy(m_activation);
    if (m_listing)
        wl_callback_destroy(m_listing);
    wl_registry_destroy(m_registry);
    wl_proxy_wrapper_destroy(m_displayOnQueue);
    wl_event_queue_destroy(m_queue);
}

void WaylandActivationAttention::onGlobal(
    void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
{
    auto *self = static_cast<WaylandActivationAttention *>(data);
    if (self->m_activation || std::strcmp(interface, xdg_activation_v1_interface.name) != 0)
        return;
    self->m_activation = static_cast<xdg_activation_v1 *>(
        wl_registry_bind(registry, name, &xdg_activation_v1_interface, std::min(version, activationVersion)));
    self->m_activationName = name;
}

void WaylandActivationAttention::onGlobalRemoved(void *data, wl_registry *, uint32_t name)
{
    auto *self = static_cast<WaylandActivationAttention *>(data);
    if (!self->m_activation || name != self->m_activationName)
        return;
    xdg_activation_v1_destroy(self->m_activation);
    self->m_activation = nullptr;
    self->m_offer = Offer::absent;
}

void WaylandActivationAttention::onListed(void *data, wl_callback *callback, uint32_t)
{
    auto *self = static_cast<WaylandActivationAttention *>(data);
    wl_callback_destroy(callback);
    self->m_listing = nullptr;
    self->m_offer = self->m_activation ? Offer::offered : Offer::absent;
    LexoLog::debug(LexoLog::app(), u"Wayland attention request · activation protocol %{public}s",
        { self->m_activation ? QStringLiteral("offered") : QStringLiteral("not offered") });
    const QList<QPointer<QWindow>> waiting = std::exchange(self->m_waiting, {});
    for (const QPointer<QWindow> &window : waiting) {
        if (window)
            self->requestAttention(*window);
    }
}

void WaylandActivationAttention::requestAttention(QWindow &window)
{
    switch (m_offer) {
    case Offer::unknown:
        m_waiting.append(&window);
        return;
    case Offer::absent:
        LexoLog::debug(LexoLog::app(), u"No attention request: the compositor has no activation protocol · %{public}s",
            { window.title() });
        return;
    case Offer::offered:
        askToken(window);
        return;
    }
}

// A token for the surface alone, without the serial of an input event: one that takes no focus.
void WaylandActivationAttention::askToken(QWindow &window)
{
    wl_surface *surface = surfaceOf(window);
    if (!surface)
        return;
    auto token = std::make_unique<Token>(Token { this, &window, xdg_activation_v1_get_activation_token(m_activation) });
    xdg_activation_token_v1_add_listener(token->proxy, &Token::listener, token.get());
    xdg_activation_token_v1_set_surface(token->proxy, surface);
    const QByteArray appId = QGuiApplication::desktopFileName().toUtf8();
    if (!appId.isEmpty())
        xdg_activation_token_v1_set_app_id(token->proxy, appId.constData());
    xdg_activation_token_v1_commit(token->proxy);
    m_tokens.push_back(std::move(token));
    wl_display_flush(m_display);
    dispatchWhenDue();
}

void WaylandActivationAttention::activate(Token &token, const char *name)
{
    // The surface the token was asked for may have gone since (the window hidden or mapped again):
    // the window's current one is activated.
    wl_surface *surface = token.window ? surfaceOf(*token.window) : nullptr;
    if (surface && m_activation) {
        xdg_activation_v1_activate(m_activation, name, surface);
        wl_display_flush(m_display);
        LexoLog::debug(LexoLog::app(), u"Attention asked of the compositor · %{public}s", { token.window->title() });
        Q_EMIT activationRequested(token.window);
    }
    xdg_activation_token_v1_destroy(token.proxy);
    std::erase_if(m_tokens, [&token](const std::unique_ptr<Token> &each) { return each.get() == &token; });
}

// While an answer is due, the queue is dispatched at each pass of the event loop (before it waits,
// and at each pass that does not wait): Qt's event thread has read what came by then, and wakes the
// loop for what comes later. Dispatching reads nothing and never waits.
void WaylandActivationAttention::dispatchWhenDue()
{
    if (!m_dispatching.empty())
        return;
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread());
    if (!dispatcher)
        return;
    for (auto pass : { &QAbstractEventDispatcher::aboutToBlock, &QAbstractEventDispatcher::awake })
        m_dispatching.push_back(connect(dispatcher, pass, this, &WaylandActivationAttention::dispatch));
}

void WaylandActivationAttention::dispatch()
{
    if (wl_display_dispatch_queue_pending(m_display, m_queue) < 0)
        LexoLog::warning(LexoLog::app(), u"Wayland attention request · the connection failed");
    if (m_listing || !m_tokens.empty())
        return;
    for (const QMetaObject::Connection &each : std::exchange(m_dispatching, {}))
        QObject::disconnect(each);
}

} // namespace lexo
