/*
 * Keeps the chosen keys by name without listening for them: define loads a choice, setShortcut
 * replaces and stores it, and both announce the change.
 */
#include "LexoPlatform/desktop/UnavailableHotKeyRegistrar.h"

namespace lexo {

UnavailableHotKeyRegistrar::UnavailableHotKeyRegistrar(UserDefaults &defaults, QObject *parent)
    : HotKeyRegistering(parent)
    , m_defaults(defaults)
{
}

void UnavailableHotKeyRegistrar::define(const QString &name, const QKeySequence &defaultShortcut)
{
    // A repeated definition must not overwrite a choice made since.
    if (m_shortcuts.contains(name))
        return;
    m_shortcuts.insert(name, storedChoice(m_defaults, name, defaultShortcut));
    Q_EMIT changed(name);
}

QKeySequence UnavailableHotKeyRegistrar::shortcut(const QString &name) const
{
    return m_shortcuts.value(name);
}

HotKeyRegistering::Status UnavailableHotKeyRegistrar::status(const QString &) const
{
    return Status::unavailable;
}

bool UnavailableHotKeyRegistrar::setShortcut(const QString &name, const QKeySequence &shortcut)
{
    // Only defined names are accepted, so nothing is stored for an unknown one.
    if (!m_shortcuts.contains(name))
        return false;
    m_shortcuts.insert(name, shortcut);
    storeChoice(m_defaults, name, shortcut);
    Q_EMIT changed(name);
    return true;
}

// No keys are grabbed here, so recording has nothing to suspend.
void UnavailableHotKeyRegistrar::setRecording(bool) { }

} // namespace lexo
