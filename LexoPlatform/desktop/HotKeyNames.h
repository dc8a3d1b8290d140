#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace lexo {

// The application's two desktop-wide shortcuts, and the command-line options that stand for them
// where the desktop lets the user bind a command instead.
struct HotKeyNames {
    struct Definition {
        QString name;
        QKeySequence defaultShortcut;
        QString commandLineOption;
        // What the shortcut does, for the desktop's shortcut settings.
        QString description;
    };

    // Shows or hides the floating translator.
    static inline const QString toggleFloatingTranslator = QStringLiteral("toggleFloatingTranslator");
    // Translates the text selected in the application in front.
    static inline const QString translateSelection = QStringLiteral("translateSelection");

    [[nodiscard]] static const QList<Definition> &all();
    [[nodiscard]] static std::optional<Definition> definition(const QString &name);
    // The name the arguments of a launch ask for ("--show-translator", "--translate-selection").
    [[nodiscard]] static std::optional<QString> nameInArguments(const QStringList &arguments);
    // The command that triggers `name`, for the desktop's own shortcut settings: `program` (the
    // running executable's absolute path, so that the command runs from any PATH), quoted for a
    // shell where it needs it, and the option.
    [[nodiscard]] static QString command(const QString &name, const QString &program);
    [[nodiscard]] static QString description(const QString &name);
};

} // namespace lexo
