/*
 * Picks one set of adaptors for the session and wires them together. The X11 ones share a single
 * X11Session, which must outlive them; the selection capture is built last because it takes the
 * reader, clipboard and copy shortcut. After construction the registrar, reader and capture always
 * exist, while the clipboard, copy shortcut and pointer monitor exist only with an open X11
 * session.
 */
#include "LexoPlatform/desktop/DesktopReach.h"

#include "LexoPlatform/desktop/HotKeyNames.h"
#include "LexoPlatform/desktop/PortalHotKeyRegistrar.h"
#include "LexoPlatform/desktop/QtSelectionReader.h"
#include "LexoPlatform/desktop/SelectionCapture.h"
#include "LexoPlatform/desktop/UnavailableHotKeyRegistrar.h"
#include "LexoPlatform/desktop/X11Clipboard.h"
#include "LexoPlatform/desktop/X11CopyShortcut.h"
#include "LexoPlatform/desktop/X11HotKeyRegistrar.h"
#include "LexoPlatform/desktop/X11PointerMonitor.h"
#include "LexoPlatform/desktop/X11SelectionReader.h"
#include "LexoPlatform/desktop/X11Session.h"

#include <QGuiApplication>

namespace lexo {

DesktopReach::DesktopReach(
    DesktopCapabilities capabilities, UserDefaults &defaults, Clock &clock, std::unique_ptr<HotKeyRegistering> hotKeys)
    : m_capabilities(capabilities)
    , m_hotKeys(std::move(hotKeys))
{
    if (capabilities.isX11())
        m_x11 = X11Session::open();
    if (m_x11) {
        m_selectionReader = std::make_unique<X11SelectionReader>(*m_x11);
        m_clipboard = std::make_unique<X11Clipboard>(*m_x11);
        m_copyShortcut = std::make_unique<X11CopyShortcut>(*m_x11, clock);
        // A registrar passed in by the caller takes precedence over the session's own, here and in
        // the other branch.
        if (!m_hotKeys)
            m_hotKeys = std::make_unique<X11HotKeyRegistrar>(*m_x11, defaults);
        m_pointer = std::make_unique<X11PointerMonitor>(*m_x11);
    } else {
        // The X11 session did not open, so the capability is lowered to none. That keeps
        // capabilities() in step with what was built and leads the choice below to the unavailable
        // registrar.
        if (m_capabilities.isX11())
            m_capabilities.session = DesktopCapabilities::Session::none;
        m_selectionReader = std::make_unique<QtSelectionReader>();
        if (!m_hotKeys && m_capabilities.session == DesktopCapabilities::Session::wayland)
            m_hotKeys = std::make_unique<PortalHotKeyRegistrar>(
                QDBusConnection::sessionBus(), defaults, QGuiApplication::desktopFileName());
        else if (!m_hotKeys)
            m_hotKeys = std::make_unique<UnavailableHotKeyRegistrar>(defaults);
    }
    // Both branches leave a registrar in place, so the names can be defined without a null check.
    for (const HotKeyNames::Definition &definition : HotKeyNames::all())
        m_hotKeys->define(definition.name, definition.defaultShortcut);
    // The clipboard and copy shortcut go in as plain pointers, null without X11; this object keeps
    // ownership.
    m_selectionCapture
        = std::make_unique<SelectionCapture>(*m_selectionReader, m_clipboard.get(), m_copyShortcut.get(), clock);
}

// The adaptors leave the session's listeners before the session goes.
DesktopReach::~DesktopReach()
{
    // The capture goes first since it was given the other adaptors. The session itself is the
    // first-declared of the owning pointers, so it is destroyed after this body has run.
    m_selectionCapture.reset();
    m_pointer.reset();
    m_hotKeys.reset();
    m_copyShortcut.reset();
    m_clipboard.reset();
    m_selectionReader.reset();
}

} // namespace lexo
