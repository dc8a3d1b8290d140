/*
 * Pulls a share code or slug out of free text by trying the most specific form first. parse
 * repairs and trims the text, then tries a code between "#" signs, a share link, the whole text as
 * a code and last the whole text as a bare slug; the first hit wins. normalize is the filter used
 * at the first three steps. The only shared data are function-local statics that stay unchanged
 * once built.
 */
#include "LexoServices/library/ShareCodeParser.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace lexo {

namespace {

constexpr qsizetype codeLength = 8;
constexpr qsizetype bareSlugLength = 16;

// Text as the rest of the parser sees it: an unpaired surrogate stands for U+FFFD, as it would in any
// text decoded from bytes, so matching never meets invalid UTF-16 and no result can carry one.
QString repairedSurrogates(const QString &text)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        // A proper pair is stepped over whole, so any surrogate met afterwards has no partner.
        // Replacing one unit by one keeps the length and the index valid.
        if (c.isHighSurrogate() && i + 1 < out.size() && out.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            out[i] = QChar::ReplacementCharacter;
    }
    return out;
}

// Grapheme clusters of `text`, counting no further than `limit`.
qsizetype graphemeCount(const QString &text, qsizetype limit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // Stops at limit + 1, which is enough to tell "too long" from "exact": with a limit of 16, a
    // long paste is counted to 17 and no further.
    while (count <= limit && finder.toNextBoundary() != -1)
        ++count;
    return count;
}

bool isBareSlug(const QString &text)
{
    // A cluster takes at least one UTF-16 unit, so fewer than 16 units cannot hold 16 clusters and
    // the costlier count is skipped.
    if (text.size() < bareSlugLength || graphemeCount(text, bareSlugLength) != bareSlugLength)
        return false;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; start = end, end = finder.toNextBoundary()) {
        // A cluster is judged by its first code point, combining marks after it ride along.
        const char32_t first = QStringView(text).mid(start, end - start).toUcs4().constFirst();
        if (!(QChar::isLetter(first) || QChar::isNumber(first) || first == U'_' || first == U'-'))
            return false;
    }
    return true;
}

std::optional<QString> firstCapture(const QRegularExpression &expression, const QString &text)
{
    const QRegularExpressionMatch match = expression.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

} // namespace

const QSet<QChar> &ShareCodeParser::alphabet()
{
    static const QSet<QChar> symbols = [] {
        QSet<QChar> set;
        for (const QChar c : QStringLiteral("0123456789ABCDEFGHJKMNPQRSTVWXYZ"))
            set.insert(c);
        return set;
    }();
    return symbols;
}

const QHash<QChar, QChar> &ShareCodeParser::ambiguityMap()
{
    // The keys are upper case only, so lookups must follow upper-casing. Each target is in the
    // alphabet, while none of the keys is.
    static const QHash<QChar, QChar> map = {
        { u'O', u'0' },
        { u'I', u'1' },
        { u'L', u'1' },
        { u'U', u'V' },
    };
    return map;
}

std::optional<QString> ShareCodeParser::normalize(const QString &text)
{
    // "oilu-7k2m" becomes "OILU-7K2M", loses the hyphen and folds to "011V7K2M", which passes.
    const QString upper = text.toUpper();
    QString kept;
    kept.reserve(codeLength);
    for (const QChar c : upper) {
        if (c.isSpace() || c == u'-')
            continue;
        // Eight alphabet characters are eight clusters, so anything longer cannot normalise.
        if (kept.size() == codeLength)
            return std::nullopt;
        kept.append(ambiguityMap().value(c, c));
    }
    if (kept.size() != codeLength)
        return std::nullopt;
    for (const QChar c : std::as_const(kept)) {
        if (!alphabet().contains(c))
            return std::nullopt;
    }
    return kept;
}

std::optional<QString> ShareCodeParser::parse(const QString &text)
{
    // Up to 12 characters are allowed between the signs to leave room for hyphens, as in
    // "#ABCD-EFGH#"; normalize then insists on eight.
    static const QRegularExpression hashed(
        QStringLiteral("#\\s*([0-9A-Za-z-]{8,12})\\s*#"), QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression link(
        QStringLiteral("/share/([A-Za-z0-9_-]{8,32})"), QRegularExpression::UseUnicodePropertiesOption);

    const QString trimmed = repairedSurrogates(text).trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;

    // A framed text that does not normalise is no failure yet: the later forms are still tried.
    if (const std::optional<QString> code = firstCapture(hashed, trimmed)) {
        if (std::optional<QString> normalized = normalize(*code))
            return normalized;
    }
    // A slug that happens to normalise is returned as a code, so "/share/abcd-efgh" gives
    // "ABCDEFGH"; any other slug is returned with its case kept.
    if (const std::optional<QString> slug = firstCapture(link, trimmed)) {
        if (std::optional<QString> normalized = normalize(*slug))
            return normalized;
        return slug;
    }
    // Must precede the slug test: "a-b-c-d-e-f-g-h-" has 16 characters and would pass as a slug,
    // yet it is the code "ABCDEFGH".
    if (std::optional<QString> normalized = normalize(trimmed))
        return normalized;
    if (isBareSlug(trimmed))
        return trimmed;
    return std::nullopt;
}

} // namespace lexo
