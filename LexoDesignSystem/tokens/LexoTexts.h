#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace lexo {

class L10nBundle;

// Every screen's texts by key, in the one interface language, for C++ and, as a stateless singleton,
// for QML (`LexoTexts.text("library.loadingGroups")`, `LexoTexts.format(key, [name])`). The key's
// first part picks the table: "common." keys, which several screens show, live once in the design
// system's table; "<feature>." keys in that feature's bundle at ":/lexo/features/<feature>/l10n".
class LexoTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit LexoTexts(QObject *parent = nullptr);

    // The table a key is looked up in.
    [[nodiscard]] static const L10nBundle &bundleFor(const QString &key);
    [[nodiscard]] static QString string(const QString &key);
    // The arguments are put in one pass, so a "%2" inside an argument stays as typed.
    [[nodiscard]] static QString formatted(const QString &key, const QStringList &arguments);

    Q_INVOKABLE [[nodiscard]] QString text(const QString &key) const { return string(key); }
    Q_INVOKABLE [[nodiscard]] QString format(const QString &key, const QStringList &arguments) const
    {
        return formatted(key, arguments);
    }
    // `text` with each " · " separator held to the words on both sides by no-break spaces: where a
    // label wraps it, no line starts or ends with the dot, and the phrase after it keeps its dot.
    [[nodiscard]] static QString separatorsKept(const QString &text);
    Q_INVOKABLE [[nodiscard]] QString keepSeparators(const QString &text) const { return separatorsKept(text); }
};

} // namespace lexo
