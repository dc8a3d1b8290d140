/*
 * Parses the small markdown of extension values in two independent steps. lines() cuts a value at
 * line breaks and lets Line::parse() trim each piece, drop blank ones and recognise bullets;
 * styledText() takes one such text, splits it with inlineRuns() and joins the escaped runs into
 * rich text.
 */
#include "LexoFeatures/WordDetail/DetailMarkdownText.h"

namespace lexo {

namespace {

bool markdownIsLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\v' || u == u'\f' || u == u'\r' || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

// Spaces, tabs and the other space separators; line breaks never reach here.
bool markdownIsBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

const QString markdownBoldMarker = QStringLiteral("**");

} // namespace

std::optional<DetailMarkdownText::Line> DetailMarkdownText::Line::parse(const QString &line)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && markdownIsBlank(line.at(begin)))
        ++begin;
    while (end > begin && markdownIsBlank(line.at(end - 1)))
        --end;
    if (begin == end)
        return std::nullopt;
    const QString trimmed = line.mid(begin, end - begin);
    // Trimming comes first, so a lone "- " has become "-" and stays a plain line. With two spaces
    // after the marker, as in "-  a", the bullet is " a".
    if (trimmed.startsWith(QLatin1String("- ")) || trimmed.startsWith(QLatin1String("* ")))
        return Line { trimmed, trimmed.mid(2) };
    return Line { trimmed, std::nullopt };
}

QList<DetailMarkdownText::Line> DetailMarkdownText::lines(const QString &value)
{
    QList<Line> parsed;
    qsizetype start = 0;
    // Runs one step past the last character so that the final line is taken too. "a\r\nb" yields
    // "a", an empty piece between the two breaks, which parse() drops, and "b".
    for (qsizetype index = 0; index <= value.size(); ++index) {
        if (index < value.size() && !markdownIsLineBreak(value.at(index)))
            continue;
        if (std::optional<Line> line = Line::parse(value.mid(start, index - start)))
            parsed.append(std::move(*line));
        start = index + 1;
    }
    return parsed;
}

QList<DetailMarkdownText::Run> DetailMarkdownText::inlineRuns(const QString &text)
{
    // One walk by index over the text: each "**" pair is found from where the last one ended, so
    // the time grows with the length, not with its square.
    QList<Run> runs;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = text.indexOf(markdownBoldMarker, from);
        if (open < 0)
            break;
        // For "a **b** c", open is 2 and close is 5: "a " is added plain, "b" bold, and from
        // becomes 7, leaving " c" for the last plain run.
        const qsizetype close = text.indexOf(markdownBoldMarker, open + 2);
        if (close < 0)
            break;
        if (open > from)
            runs.append({ text.mid(from, open - from), false });
        if (close > open + 2)
            runs.append({ text.mid(open + 2, close - open - 2), true });
        from = close + 2;
    }
    if (from < text.size())
        runs.append({ text.mid(from), false });
    // Reached for an empty text and for "****", whose pair holds nothing; the latter is therefore
    // shown literally.
    if (runs.isEmpty())
        runs.append({ text, false });
    return runs;
}

QString DetailMarkdownText::styledText(const QString &text)
{
    QString html = QStringLiteral("<span style=\"white-space:pre-wrap\">");
    // Escaping each run after the split leaves the tags added here as the only markup.
    for (const Run &run : inlineRuns(text)) {
        if (run.bold)
            html += QStringLiteral("<b>") + run.text.toHtmlEscaped() + QStringLiteral("</b>");
        else
            html += run.text.toHtmlEscaped();
    }
    html += QStringLiteral("</span>");
    return html;
}

} // namespace lexo
