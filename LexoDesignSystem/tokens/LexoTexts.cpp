/*
 * Resolves an interface text in two steps: bundleFor() picks a bundle from the key, then L10n
 * looks the key up there in the first supported language.
 */
#include "LexoDesignSystem/tokens/LexoTexts.h"

#include "domain/text/L10n.h"
#include "domain/text/L10nBundle.h"
#include "domain/text/LocaleState.h"

#include <QHash>

#include <memory>

namespace lexo {

LexoTexts::LexoTexts(QObject *parent)
    : QObject(parent)
{
}

const L10nBundle &LexoTexts::bundleFor(const QString &key)
{
    static const L10nBundle common(QStringLiteral(":/lexo/common/l10n"));
    // "library.loadingGroups" gives the table "library"; a key without a dot, or with one at index
    // 0, falls to the common table.
    const qsizetype dot = key.indexOf(u'.');
    const QString table = dot > 0 ? key.left(dot) : QString();
    if (table.isEmpty() || table == u"common")
        return common;
    // Read on the GUI thread only; each feature's bundle is made once and kept.
    static QHash<QString, std::shared_ptr<const L10nBundle>> features;
    // A table not asked for before gets a null slot here. The bundle sits behind a pointer, so
    // references already returned survive a rehash.
    std::shared_ptr<const L10nBundle> &bundle = features[table];
    if (!bundle)
        bundle = std::make_shared<const L10nBundle>(QString(u":/lexo/features/" + table + u"/l10n"));
    return *bundle;
}

QString LexoTexts::string(const QString &key)
{
    return L10n::string(key, bundleFor(key), LocaleState::supportedLanguages.first());
}

QString LexoTexts::formatted(const QString &key, const QStringList &arguments)
{
    return L10n::format(key, bundleFor(key), LocaleState::supportedLanguages.first(), arguments);
}

QString LexoTexts::separatorsKept(const QString &text)
{
    QString kept = text;
    return kept.replace(QStringLiteral(" \u00B7 "), QStringLiteral("\u00A0\u00B7\u00A0"));
}

} // namespace lexo
