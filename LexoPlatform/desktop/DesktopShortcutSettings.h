#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace lexo {

// The desktop's own keyboard-shortcut settings, where the user binds a command to a key when the
// application cannot hear keys itself.
class DesktopShortcutSettings {
public:
    DesktopShortcutSettings() = delete;

    // The program and arguments that open them on the desktop named by XDG_CURRENT_DESKTOP (a
    // colon-separated list); none for a desktop we know no settings of.
    [[nodiscard]] static std::optional<QStringList> command(const QString &currentDesktop);
    [[nodiscard]] static bool isKnown();
    // Opens them on this desktop; false when unknown or the program does not start.
    static bool open();
};

} // namespace lexo
