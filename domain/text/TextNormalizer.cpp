#include "domain/text/TextNormalizer.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace lexo {

char16_t TextNormalizer::plainForm(char16_t character)
{
    switch (character) {
    case u'\u2018':
    case u'\u2019':
        return u'\'';
    case u'\u201C':
    case u'\u201D':
        return u'"';
    case u'\u2013':
    case u'\u2014':
        return u'-';
    default:
        return 0;
    }
}

namespace {

QString replaceWholeCharacters(const QString &text)
{
    qsizetype first = 0;
    while (first < text.size() && TextNormalizer::plainForm(text[first].unicode()) == 0)
        ++first;
    if (first == text.size())
        return text;

    QString out = text;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    // Start at the last boundary at or before the first candidate, so the walk stays linear.
    clusters.setPosition(first);
    if (!clusters.isAtBoundary())
        clusters.toPreviousBoundary();
    qsizetype start = clusters.position();
    for (qsizetype end = clusters.toNextBoundary(); end >= 0; start = end, end = clusters.toNextBoundary()) {
        if (end - start == 1) {
            if (const char16_t plain = TextNormalizer::plainForm(text[start].unicode()))
                out[start] = QChar(plain);
        }
    }
    return out;
}

// White space and line breaks: general category Z, U+0009 to U+000D and U+0085.
bool isSpaceOrNewline(char32_t c)
{
    if ((c >= 0x09 && c <= 0x0D) || c == 0x85)
        return true;
    switch (QChar::category(c)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// Line breaks: U+000A to U+000D, U+0085, and the line and paragraph separators.
bool isLineBreak(char16_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isControlOrFormat(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

} // namespace

QString TextNormalizer::normalize(const QString &text)
{
    const QString mapped = replaceWholeCharacters(text);

    // One pass does the rest: the ellipsis becomes three full stops, U+200B and U+FEFF become spaces
    // (so they part words instead of gluing them), other control and format scalars go, and runs of
    // white space become one space with none at either end.
    QString out;
    out.reserve(mapped.size());
    bool pendingSpace = false;
    const auto append = [&](QStringView piece) {
        if (pendingSpace && !out.isEmpty())
            out.append(QLatin1Char(' '));
        pendingSpace = false;
        out.append(piece);
    };
    const qsizetype size = mapped.size();
    for (qsizetype i = 0; i < size;) {
        char32_t c = mapped[i].unicode();
        qsizetype width = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < size && mapped[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(mapped[i], mapped[i + 1]);
            width = 2;
        }
        if (c == 0x2026)
            append(u"...");
        else if (c == 0x200B || c == 0xFEFF || isSpaceOrNewline(c))
            pendingSpace = true;
        else if (!isControlOrFormat(c))
            append(QStringView(mapped).mid(i, width));
        i += width;
    }
    return out;
}

QString TextNormalizer::joinLines(const QString &text)
{
    const auto lineBreak = [](QChar c) { return isLineBreak(c.unicode()); };
    if (std::none_of(text.cbegin(), text.cend(), lineBreak))
        return text;
    // Every character of a run of white space is a single UTF-16 unit.
    QString out;
    out.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        if (!isSpaceOrNewline(text[i].unicode())) {
            out.append(text[i]);
            ++i;
            continue;
        }
        qsizetype end = i;
        bool breaks = false;
        while (end < size && isSpaceOrNewline(text[end].unicode())) {
            breaks = breaks || lineBreak(text[end]);
            ++end;
        }
        if (breaks)
            out.append(QLatin1Char(' '));
        else
            out.append(QStringView(text).mid(i, end - i));
        i = end;
    }
    return out;
}

} // namespace lexo
