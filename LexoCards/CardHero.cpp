/*
 * Works out how a headword is drawn: a style step from its length, and rich text that is either
 * coloured word by word or left in one colour. For the coloured form, stressedText makes the runs
 * and stressedHtml wraps each in its own span.
 */
#include "LexoCards/CardHero.h"

#include <QTextBoundaryFinder>

namespace lexo {

qsizetype CardHero::characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // Each step ends one grapheme, so "e" followed by a combining accent counts once; empty text
    // gives 0.
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

CardHero::Style CardHero::style(const QString &text)
{
    const qsizetype count = characterCount(text);
    if (count <= 12)
        return { QStringLiteral("display"), 32, 38, -0.4 };
    if (count <= 25)
        return { QStringLiteral("title1"), 24, 30, -0.3 };
    return { QStringLiteral("title2"), 20, 26, -0.2 };
}

QList<CardHero::Run> CardHero::stressedText(const QList<LexoStressSpec> &stress)
{
    QList<Run> runs;
    runs.reserve(stress.size());
    // The space belongs to the word after it: "make", "up" become "make" and " up", which join
    // without further separators.
    for (const LexoStressSpec &spec : stress)
        runs.append({ runs.isEmpty() ? spec.word : QString(u' ' + spec.word), spec.stressed });
    return runs;
}

QString CardHero::stressedHtml(
    const QList<LexoStressSpec> &stress, const QString &strongColor, const QString &softColor)
{
    // pre-wrap keeps the words' own spaces, which rich text would otherwise collapse.
    QString html = QStringLiteral("<span style=\"white-space:pre-wrap\">");
    for (const Run &run : stressedText(stress)) {
        html += u"<span style=\"color:" + (run.stressed ? strongColor : softColor).toHtmlEscaped() + u"\">"
            + run.text.toHtmlEscaped() + u"</span>";
    }
    return html + u"</span>";
}

QString CardHero::plainHtml(const QString &text)
{
    return QString(u"<span style=\"white-space:pre-wrap\">" + text.toHtmlEscaped() + u"</span>");
}

} // namespace lexo
