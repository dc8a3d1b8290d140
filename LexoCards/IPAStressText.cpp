/*
 * Splits a transcription into styled runs and renders those as rich text. Text is walked by
 * grapheme cluster, so a letter and its combining marks stay together. One runs() overload takes
 * stress and links from word tokens; the other finds the words itself through segments() and
 * matches a stress list to them by position. html() accepts the result of either.
 */
#include "LexoCards/IPAStressText.h"

#include <QTextBoundaryFinder>

namespace lexo {
namespace {

// The user-perceived characters of `text`, in order.
QStringList characters(const QString &text)
{
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (true) {
        const qsizetype end = finder.toNextBoundary();
        if (end == -1)
            break;
        if (end > start)
            result.append(text.mid(start, end - start));
        start = end;
    }
    return result;
}

bool isLiaison(const QString &character)
{
    // Size counts UTF-16 units: a mark followed by a combining character forms a longer cluster
    // and is treated as ordinary text.
    return character.size() == 1 && character.front() == QChar(IPAStressText::liaisonMark);
}

IPAStressText::Run liaisonRun()
{
    return { QString(QChar(IPAStressText::liaisonMark)), false, true };
}

} // namespace

bool IPAStressText::isWhiteSpace(char32_t scalar)
{
    // The Unicode White_Space property.
    return (scalar >= 0x09 && scalar <= 0x0D) || scalar == 0x20 || scalar == 0x85 || scalar == 0xA0 || scalar == 0x1680
        || (scalar >= 0x2000 && scalar <= 0x200A) || scalar == 0x2028 || scalar == 0x2029 || scalar == 0x202F
        || scalar == 0x205F || scalar == 0x3000;
}

QList<IPAStressText::Seg> IPAStressText::segments(const QString &text)
{
    QList<Seg> result;
    QString run;
    SegKind kind = SegKind::word;
    for (const QString &character : characters(text)) {
        if (isLiaison(character)) {
            // Closes the run collected so far, so the mark stays a segment of its own.
            // std::exchange also empties `run` for the text that follows.
            if (!run.isEmpty())
                result.append({ std::exchange(run, QString()), kind });
            result.append({ character, SegKind::liaison });
            continue;
        }
        const char32_t first = QStringView(character).toUcs4().value(0);
        const SegKind characterKind = isWhiteSpace(first) ? SegKind::space : SegKind::word;
        if (!run.isEmpty() && characterKind != kind)
            result.append({ std::exchange(run, QString()), kind });
        // `kind` belongs to the run in progress, so it changes only when a new run starts. "ab c"
        // gives word "ab", space " ", word "c".
        if (run.isEmpty())
            kind = characterKind;
        run += character;
    }
    if (!run.isEmpty())
        result.append({ run, kind });
    return result;
}

QList<IPAStressText::Run> IPAStressText::runs(const QList<IPAWordToken> &words)
{
    QList<Run> result { { QStringLiteral("/"), false, false } };
    for (qsizetype i = 0; i < words.size(); ++i) {
        const IPAWordToken &token = words.at(i);
        QString run;
        for (const QString &character : characters(token.ipa)) {
            // A mark inside a token splits it but both sides keep the token's stress: a stressed
            // "a‿b" gives bold "a", the mark, bold "b".
            if (!isLiaison(character)) {
                run += character;
                continue;
            }
            if (!run.isEmpty())
                result.append({ std::exchange(run, QString()), token.stressed, false });
            result.append(liaisonRun());
        }
        if (!run.isEmpty())
            result.append({ run, token.stressed, false });
        // Separators go only between tokens, so linkAfter on the last token has no effect.
        if (i + 1 < words.size())
            result.append(token.linkAfter ? liaisonRun() : Run { QStringLiteral(" "), false, false });
    }
    result.append({ QStringLiteral("/"), false, false });
    return result;
}

QList<IPAStressText::Run> IPAStressText::runs(const QString &ipa, const std::optional<QList<LexoStressSpec>> &stress)
{
    const QList<Seg> segs = segments(ipa);
    qsizetype wordCount = 0;
    // A linking mark also separates words here: "a‿b c" counts three, so its stress list needs
    // three entries.
    for (const Seg &seg : segs)
        wordCount += seg.kind == SegKind::word ? 1 : 0;
    // Entries match words by position only, so a list of any other length would mark the wrong words.
    const bool applyStress = stress && wordCount > 0 && stress->size() == wordCount;

    QList<Run> result;
    qsizetype wordIndex = 0;
    for (const Seg &seg : segs) {
        switch (seg.kind) {
        case SegKind::word:
            // When applyStress is false, `stress` is not touched, as it may be absent or too
            // short. When it is true, the lengths are equal and wordIndex stays in range.
            result.append({ seg.text, applyStress && stress->at(wordIndex).stressed, false });
            ++wordIndex;
            break;
        case SegKind::space:
            result.append({ seg.text, false, false });
            break;
        case SegKind::liaison:
            result.append(liaisonRun());
            break;
        }
    }
    return result;
}

QString IPAStressText::html(const QList<Run> &runs, const QString &liaisonColor)
{
    // pre keeps every space (leading, trailing, doubled). On a span it sets no block property, so a
    // label that its host narrows still wraps a long transcription at its spaces.
    QString html = QStringLiteral("<span style=\"white-space:pre\">");
    // The liaison flag is tested first, so a run with both flags set would get the liaison style.
    for (const Run &run : runs) {
        // Escaped before the tags are added, so "<" or "&" in a transcription shows as text
        // instead of becoming markup.
        const QString text = run.text.toHtmlEscaped();
        if (run.liaison)
            html += u"<span style=\"font-weight:600;color:" + liaisonColor.toHtmlEscaped() + u"\">" + text + u"</span>";
        else if (run.bold)
            html += u"<span style=\"font-weight:700\">" + text + u"</span>";
        else
            html += text;
    }
    return html + u"</span>";
}

} // namespace lexo
