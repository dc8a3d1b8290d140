#include "LexoPlatform/desktop/HotKeyNames.h"

#include <QRegularExpression>

namespace lexo {

const QList<HotKeyNames::Definition> &HotKeyNames::all()
{
    static const QList<Definition> definitions {
        { toggleFloatingTranslator, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A), QStringLiteral("--show-translator"),
            QStringLiteral("显示或隐藏迷你翻译窗") },
        { translateSelection, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D), QStringLiteral("--translate-selection"),
            QStringLiteral("翻译选中文字") },
    };
    return definitions;
}

std::optional<HotKeyNames::Definition> HotKeyNames::definition(const QString &name)
{
    for (const Definition &definition : all()) {
        if (definition.name == name)
            return definition;
    }
    return std::nullopt;
}

std::optional<QString> HotKeyNames::nameInArguments(const QStringList &arguments)
{
    for (const Definition &definition : all()) {
        if (arguments.contains(definition.commandLineOption))
            return definition.name;
    }
    return std::nullopt;
}

QString HotKeyNames::command(const QString &name, const QString &program)
{
    const std::optional<Definition> found = definition(name);
    if (!found)
        return {};
    // Desktops split a shortcut's command as a shell does: a path of plain characters stands as it
    // is, any other goes in single quotes, a quote in it closed, escaped and opened again.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_@%+=:,./-]+$"));
    QString quoted = program;
    if (!plain.match(program).hasMatch())
        quoted = u'\'' + QString(program).replace(u'\'', QStringLiteral("'\\''")) + u'\'';
    return quoted + u' ' + found->commandLineOption;
}

QString HotKeyNames::description(const QString &name)
{
    const std::optional<Definition> found = definition(name);
    return found ? found->description : QString();
}

} // namespace lexo
