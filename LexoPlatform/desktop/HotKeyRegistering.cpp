/*
 * Converts shortcut choices to and from text in user defaults, using one key format and the
 * portable notation in both directions so that a stored choice reads back the same.
 */
#include "LexoPlatform/desktop/HotKeyRegistering.h"

#include "LexoPlatform/UserDefaults.h"

namespace lexo {

QString HotKeyRegistering::defaultsKey(const QString &name)
{
    return u"lexo.hotkeys." + name;
}

QKeySequence HotKeyRegistering::storedChoice(
    const UserDefaults &defaults, const QString &name, const QKeySequence &defaultShortcut)
{
    const std::optional<QString> stored = defaults.string(defaultsKey(name));
    // Only a missing entry falls back to the default; stored empty text gives an empty sequence,
    // which keeps the user's choice of no shortcut.
    if (!stored)
        return defaultShortcut;
    return QKeySequence::fromString(*stored, QKeySequence::PortableText);
}

void HotKeyRegistering::storeChoice(UserDefaults &defaults, const QString &name, const QKeySequence &shortcut)
{
    defaults.setValue(defaultsKey(name), shortcut.toString(QKeySequence::PortableText));
}

} // namespace lexo
