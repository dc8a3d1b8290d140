/*
 * Decides whether a gloss is one plain line or a list of sense rows, from the content type and the
 * script of the first usable sense. The work runs through content: it drops blank senses, tests
 * the first one left for a Han character, then joins the translations, takes the fallback or
 * builds rows with meaningRow. No state is kept between calls.
 */
#include "LexoCards/CardGloss.h"

namespace lexo {

QList<LexoGlossMeaning> CardGloss::nonEmptyMeanings(const QList<LexoGlossMeaning> &meanings)
{
    QList<LexoGlossMeaning> usable;
    for (const LexoGlossMeaning &meaning : meanings) {
        if (!meaning.translation.trimmed().isEmpty())
            usable.append(meaning);
    }
    return usable;
}

bool CardGloss::containsHanCharacter(const QString &text)
{
    // Characters of the extension blocks, such as U+3400 or U+20000, lie outside this range and do
    // not count.
    for (const char32_t scalar : text.toUcs4()) {
        if (scalar >= 0x4E00 && scalar <= 0x9FFF)
            return true;
    }
    return false;
}

QString CardGloss::numberMark(qsizetype position)
{
    if (position < 0 || position > 4)
        return {};
    // U+2460 is "①", so position 2 gives U+2462, "③".
    return QString(QChar(char16_t(0x2460 + position)));
}

QString CardGloss::showMoreLabel(qsizetype hiddenCount)
{
    return u'+' + QString::number(hiddenCount);
}

CardGloss::Row CardGloss::meaningRow(
    const std::optional<QString> &partOfSpeech, const QString &translation, const QString &mark)
{
    Row row;
    if (!mark.isEmpty())
        row.mark = mark + u' ';
    if (partOfSpeech && !partOfSpeech->isEmpty())
        row.partOfSpeech = *partOfSpeech + u"  ";
    row.translation = translation;
    return row;
}

CardGloss::Content CardGloss::content(const QList<LexoGlossMeaning> &meanings, LexoGlossContentType contentType,
    const QString &fallbackTranslation, const std::optional<QString> &fallbackPartOfSpeech, bool expanded)
{
    const auto plain = [](const QString &text) { return Content { Content::Kind::plain, text, {}, 0 }; };
    if (contentType == LexoGlossContentType::sentence)
        return plain(fallbackTranslation);

    const QList<LexoGlossMeaning> usable = nonEmptyMeanings(meanings);
    // Only the first usable sense decides whether the senses are Chinese.
    const bool chinese = !usable.isEmpty() && containsHanCharacter(usable.first().translation);
    if (contentType == LexoGlossContentType::phrase) {
        if (!chinese)
            return plain(fallbackTranslation);
        QStringList translations;
        for (const LexoGlossMeaning &meaning : usable)
            translations.append(meaning.translation);
        return plain(translations.join(u" \uFF0F "));
    }

    Content content { Content::Kind::senses, {}, {}, 0 };
    // Also taken when no usable sense is left: the fallback becomes the single row, without a
    // number and with nothing hidden.
    if (!chinese) {
        content.rows.append(meaningRow(fallbackPartOfSpeech, fallbackTranslation, {}));
        return content;
    }
    const qsizetype n = usable.size();
    // Five senses, collapsed: 3 rows and a hiddenCount of 2. Expanded, or with three senses or
    // fewer, every row shows and the count is 0.
    const bool showAll = expanded || n <= collapsedCount;
    const qsizetype visible = showAll ? n : collapsedCount;
    content.hiddenCount = showAll ? 0 : n - collapsedCount;
    for (qsizetype i = 0; i < visible; ++i) {
        const LexoGlossMeaning &meaning = usable.at(i);
        // A lone sense gets no number. From the sixth on numberMark returns an empty string, and
        // meaningRow then leaves out the space too.
        content.rows.append(meaningRow(meaning.partOfSpeech, meaning.translation, n > 1 ? numberMark(i) : QString()));
    }
    return content;
}

} // namespace lexo
