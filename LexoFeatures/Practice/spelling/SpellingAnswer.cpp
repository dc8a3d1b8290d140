#include "LexoFeatures/Practice/spelling/SpellingAnswer.h"

#include "LexoFeatures/Practice/drills/PracticeItem.h"

#include <QChar>
#include <QList>

namespace lexo {

namespace {

// `piece` without the punctuation (categories Pc, Pd, Ps, Pe, Pi, Pf, Po) at either end, judged code
// point by code point (a character outside the basic plane is one code point, never two halves).
// The rest is cut from the piece itself, not decoded from its code points again: a decoder takes a
// U+FEFF at the start for a byte-order mark and drops it.
QString trimmedOfSpellingPunctuation(const QString &piece)
{
    const QList<uint> codePoints = piece.toUcs4();
    qsizetype start = 0;
    qsizetype end = codePoints.size();
    while (start < end && QChar::isPunct(codePoints.at(start)))
        ++start;
    while (end > start && QChar::isPunct(codePoints.at(end - 1)))
        --end;
    const auto units = [&codePoints](qsizetype from, qsizetype to) {
        qsizetype count = 0;
        for (qsizetype i = from; i < to; ++i)
            count += QChar::requiresSurrogates(codePoints.at(i)) ? 2 : 1;
        return count;
    };
    return piece.sliced(units(0, start), units(start, end));
}

} // namespace

QStringList SpellingAnswer::originalTokens(const QString &text)
{
    return PracticeItem::normalizedText(text).split(u' ', Qt::SkipEmptyParts);
}

QStringList SpellingAnswer::normalizedTokens(const QString &text)
{
    QStringList tokens;
    const QStringList pieces = PracticeItem::normalizedText(text).toLower().split(u' ', Qt::SkipEmptyParts);
    for (const QString &piece : pieces) {
        QString token = trimmedOfSpellingPunctuation(piece);
        if (!token.isEmpty())
            tokens.append(token.normalized(QString::NormalizationForm_C));
    }
    return tokens;
}

std::optional<qsizetype> SpellingAnswer::findRun(const QStringList &needle, const QStringList &haystack)
{
    if (needle.size() > haystack.size())
        return std::nullopt;
    for (qsizetype offset = 0; offset + needle.size() <= haystack.size(); ++offset) {
        if (haystack.sliced(offset, needle.size()) == needle)
            return offset;
    }
    return std::nullopt;
}

SpellingAnswer::Outcome SpellingAnswer::compare(const QString &input, const QString &target)
{
    const QStringList expected = normalizedTokens(target);
    const QStringList typed = normalizedTokens(input);
    if (typed.isEmpty() || expected.isEmpty())
        return Outcome::wrong();
    if (typed == expected)
        return Outcome::correct();
    if (expected.size() == 1 || typed.size() >= expected.size())
        return Outcome::wrong();
    const std::optional<qsizetype> offset = findRun(typed, expected);
    if (!offset)
        return Outcome::wrong();
    const QStringList written = originalTokens(target);
    // A word of punctuation alone in the target leaves the two lists out of step: report what was typed.
    if (written.size() != expected.size())
        return Outcome::partial(typed.join(u' '));
    return Outcome::partial(written.sliced(*offset, typed.size()).join(u' '));
}

} // namespace lexo
