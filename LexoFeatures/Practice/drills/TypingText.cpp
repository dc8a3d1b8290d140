/*
 * Cuts text into grapheme clusters and space-separated words, and compares two characters by their
 * canonically composed form.
 */
#include "LexoFeatures/Practice/drills/TypingText.h"

#include <QTextBoundaryFinder>

namespace lexo {

QStringList TypingText::characters(const QString &text)
{
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = finder.toNextBoundary();
        // The finder returns -1 once it has no further boundary; taking the rest of the text then
        // still moves `start` on, so the loop ends.
        if (end <= start)
            end = text.size();
        out.append(text.sliced(start, end - start));
        start = end;
    }
    return out;
}

bool TypingText::sameCharacter(const QString &typed, const QString &expected)
{
    if (typed == expected)
        return true;
    return typed.normalized(QString::NormalizationForm_C) == expected.normalized(QString::NormalizationForm_C);
}

QStringList TypingText::words(const QString &text)
{
    return text.split(u' ', Qt::SkipEmptyParts);
}

} // namespace lexo
