/*
 * Holds the pin in memory, mirrors it to the user defaults, and derives the help's text key from
 * the pin and the session.
 */
#include "LexoFeatures/FloatingTranslator/FloatingPinState.h"

#include "LexoPlatform/UserDefaults.h"

namespace lexo {

FloatingPinState::FloatingPinState(UserDefaults &defaults, DesktopCapabilities capabilities, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_capabilities(capabilities)
    , m_isPinned(defaults.boolValue(pinnedKey))
{
}

void FloatingPinState::setPinned(bool pinned)
{
    m_defaults.setValue(pinnedKey, pinned);
    // Only a real change is signalled, since helpKey is read again on the same signal.
    if (pinned == m_isPinned)
        return;
    m_isPinned = pinned;
    Q_EMIT isPinnedChanged();
}

QString FloatingPinState::helpKey() const
{
    // Every session but Wayland counts as keeping the panel above: pinned there gives pinnedHelp,
    // on Wayland pinnedHelpAmongWindows.
    const bool keptAbove = m_capabilities.session != DesktopCapabilities::Session::wayland;
    if (m_isPinned)
        return keptAbove ? QStringLiteral("floatingTranslator.panel.pinnedHelp")
                         : QStringLiteral("floatingTranslator.panel.pinnedHelpAmongWindows");
    return keptAbove ? QStringLiteral("floatingTranslator.panel.pinHelp")
                     : QStringLiteral("floatingTranslator.panel.pinHelpAmongWindows");
}

} // namespace lexo
