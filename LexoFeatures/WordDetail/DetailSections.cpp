/*
 * Builds the rows of the detail card by walking the field specs in order and letting each spec's
 * renderer choose where the content comes from. Text, bullets and chips look their field up by the
 * spec's key, through textValue() or listValue(); example, phrase chips and traps read fixed
 * fields of the detail. A spec that finds no content adds no row, so the result can be shorter
 * than the spec list.
 */
#include "LexoFeatures/WordDetail/DetailSections.h"

#include <QVariantMap>

namespace lexo {

// rows() sends DetailFieldRender as a plain number and QML compares it with Render, so a renderer
// added to one enum needs the same value in the other, and a line here.
static_assert(int(DetailSections::Render::text) == int(DetailFieldRender::text)
    && int(DetailSections::Render::bullets) == int(DetailFieldRender::bullets)
    && int(DetailSections::Render::chips) == int(DetailFieldRender::chips)
    && int(DetailSections::Render::phraseChips) == int(DetailFieldRender::phraseChips)
    && int(DetailSections::Render::example) == int(DetailFieldRender::example)
    && int(DetailSections::Render::traps) == int(DetailFieldRender::traps));

namespace {

QVariantList sectionChips(const QList<SimilarPhrase> &phrases)
{
    QVariantList chips;
    for (const SimilarPhrase &phrase : phrases)
        chips.append(QVariantMap {
            { QStringLiteral("phrase"), phrase.phrase }, { QStringLiteral("frequency"), phrase.frequency } });
    return chips;
}

QVariantList sectionTraps(const QList<LearnerTrap> &traps)
{
    QVariantList entries;
    // A missing note becomes an empty string, so each entry has all three keys.
    for (const LearnerTrap &trap : traps)
        entries.append(QVariantMap { { QStringLiteral("trap"), trap.trap }, { QStringLiteral("correct"), trap.correct },
            { QStringLiteral("note"), trap.note.value_or(QString()) } });
    return entries;
}

} // namespace

std::optional<QString> DetailSections::textValue(const QString &key, const CaptureDetail &detail)
{
    // These keys must match the spec keys letter for letter. A text spec with a key not listed
    // here gets no value, and rows() then leaves its section out without an error.
    if (key == u"etymology")
        return detail.etymology;
    if (key == u"usage_notes")
        return detail.usageNotes;
    if (key == u"grammar_pattern")
        return detail.grammarPattern;
    if (key == u"pronunciation_tips")
        return detail.pronunciationTips;
    if (key == u"variations")
        return detail.variations;
    return std::nullopt;
}

QList<QString> DetailSections::listValue(const QString &key, const CaptureDetail &detail)
{
    if (key == u"collocations")
        return detail.collocations;
    if (key == u"synonyms")
        return detail.synonyms;
    return {};
}

QVariantList DetailSections::rows(const CaptureDetail &detail, const QList<DetailFieldSpec> &fields)
{
    QVariantList rows;
    for (const DetailFieldSpec &spec : fields) {
        // Each row starts with the full set of keys at empty defaults, and its case below fills in
        // only what its renderer uses, so a reader finds the same keys in each row.
        QVariantMap row { { QStringLiteral("key"), spec.key }, { QStringLiteral("label"), spec.label },
            { QStringLiteral("render"), int(spec.render) }, { QStringLiteral("playable"), spec.playable },
            { QStringLiteral("text"), QString() }, { QStringLiteral("translation"), QString() },
            { QStringLiteral("items"), QStringList() }, { QStringLiteral("chips"), QVariantList() },
            { QStringLiteral("traps"), QVariantList() } };
        // Inside the cases, continue goes on to the next spec and skips the append below, while
        // break keeps the row. With only two synonyms in the detail, a text spec for "etymology"
        // is skipped and a chips spec for "synonyms" gives one row with two chips.
        switch (spec.render) {
        case DetailFieldRender::text: {
            // An absent text and a present but empty one are treated alike here, although
            // CaptureDetail::isEmpty() counts the second as content.
            const QString text = textValue(spec.key, detail).value_or(QString());
            if (text.isEmpty())
                continue;
            row[QStringLiteral("text")] = text;
            break;
        }
        case DetailFieldRender::example: {
            // The sentence alone decides: a translation that arrives before its sentence shows
            // nothing yet.
            const QString sentence = detail.exampleSentence.value_or(QString());
            if (sentence.isEmpty())
                continue;
            row[QStringLiteral("text")] = sentence;
            row[QStringLiteral("translation")] = detail.exampleSentenceTranslation.value_or(QString());
            break;
        }
        case DetailFieldRender::bullets: {
            const QList<QString> items = listValue(spec.key, detail);
            if (items.isEmpty())
                continue;
            row[QStringLiteral("items")] = QStringList(items);
            break;
        }
        case DetailFieldRender::chips: {
            QList<SimilarPhrase> phrases;
            // Plain texts are wrapped as phrases so that both kinds of chips go through
            // sectionChips() and have the same shape.
            for (const QString &item : listValue(spec.key, detail))
                phrases.append({ QString(), item });
            if (phrases.isEmpty())
                continue;
            row[QStringLiteral("chips")] = sectionChips(phrases);
            break;
        }
        case DetailFieldRender::phraseChips:
            if (detail.similarPhrases.isEmpty())
                continue;
            row[QStringLiteral("chips")] = sectionChips(detail.similarPhrases);
            break;
        case DetailFieldRender::traps:
            if (detail.learnerTraps.isEmpty())
                continue;
            row[QStringLiteral("traps")] = sectionTraps(detail.learnerTraps);
            break;
        }
        rows.append(row);
    }
    return rows;
}

} // namespace lexo
