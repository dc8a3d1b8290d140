/*
 * Turns lexicon tags into chip specs in two steps: filteredTags drops, orders and cuts the tags by
 * preference, then tagSpec gives each remaining one a label and a tone. A tag and a preference
 * belong together when listKey equals key.
 */
#include "LexoCards/LexoCards.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>

namespace lexo {

QList<LexiconTag> LexoCards::filteredTags(
    const QList<CardTagPref> &prefs, qsizetype limit, const QList<LexiconTag> &tags)
{
    // A negative limit becomes 0 and yields no tags; first() below needs a count from 0 to the
    // list's size.
    limit = std::max<qsizetype>(limit, 0);
    if (prefs.isEmpty())
        return tags.first(std::min(limit, tags.size()));

    // For preference keys a, b, a the positions end as a = 2 and b = 1, so tags of b come first.
    QHash<QString, qsizetype> position;
    QSet<QString> disabled;
    for (qsizetype i = 0; i < prefs.size(); ++i) {
        const CardTagPref &pref = prefs.at(i);
        position.insert(pref.key, i); // a repeated key: its last entry wins
        if (!pref.enabled)
            disabled.insert(pref.key); // one disabled entry disables the key
    }

    struct Kept {
        qsizetype position;
        qsizetype index;
    };
    QList<Kept> kept;
    for (qsizetype i = 0; i < tags.size(); ++i) {
        if (!disabled.contains(tags.at(i).listKey))
            kept.append({ position.value(tags.at(i).listKey, std::numeric_limits<qsizetype>::max()), i });
    }
    // Tags of one system share a position, as do all unlisted ones, so the sort must be stable to
    // keep their given order.
    std::stable_sort(kept.begin(), kept.end(), [](const Kept &a, const Kept &b) { return a.position < b.position; });

    QList<LexiconTag> result;
    // The limit applies after dropping and sorting, so a disabled tag uses up no place.
    for (qsizetype i = 0; i < std::min(limit, kept.size()); ++i)
        result.append(tags.at(kept.at(i).index));
    return result;
}

const QList<CardTagPref> &LexoCards::prefsFor(const CardTagPrefsByType &prefs, LexoGlossContentType kind)
{
    switch (kind) {
    case LexoGlossContentType::phrase:
        return prefs.phrase;
    case LexoGlossContentType::sentence:
        return prefs.sentence;
    case LexoGlossContentType::word:
        // Leaves the switch for the return below, which gives the function a result on every path.
        break;
    }
    return prefs.word;
}

QList<LexoTagSpec> LexoCards::tagSpecs(const QList<CardTagPref> &prefs, qsizetype limit, const QList<LexiconTag> &tags)
{
    QList<LexoTagSpec> specs;
    for (const LexiconTag &tag : filteredTags(prefs, limit, tags))
        specs.append(tagSpec(tag));
    return specs;
}

LexoTagSpec LexoCards::tagSpec(const LexiconTag &tag)
{
    QString label;
    if (tag.kind == LexiconTag::Kind::band && tag.bands && !tag.bands->isEmpty()) {
        QStringList labels;
        // Bands S1 and W2 give the label "口语S1 书面W2".
        for (const QString &code : *tag.bands)
            labels.append(frequencyBadgeLabel(code));
        label = labels.join(u' ');
    } else if (!tag.displayName) {
        label = tag.listKey;
    } else {
        // Chinese name first, then English, then the key. Only a missing name falls through; an
        // empty one is used as it is.
        label = tag.displayName->zh.value_or(tag.displayName->en.value_or(tag.listKey));
    }

    LexoTagTone tone = LexoTagTone::neutral;
    // Tested before the kind, so a membership tag with this key gets accent, not info.
    if (tag.listKey == u"scenario")
        tone = LexoTagTone::accent;
    else if (tag.kind == LexiconTag::Kind::membership)
        tone = LexoTagTone::info;
    return { label, tone };
}

QString LexoCards::frequencyBadgeLabel(const QString &code)
{
    if (code.startsWith(u'S'))
        return u"口语" + code;
    if (code.startsWith(u'W'))
        return u"书面" + code;
    return code;
}

} // namespace lexo
