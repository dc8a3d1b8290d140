/*
 * Splits an answer into lines, sorts each non-blank line into a kind of block, and turns its
 * inline markup into styled text. Backtick spans are first rewritten as Markdown links, so the
 * inline parser sees ordinary link syntax. The link of a word is built by link() and read back by
 * word(); the two are a pair, and a change to the escaping in one must be matched in the other.
 */
#include "LexoFeatures/Chat/ChatBlock.h"

#include "LexoFeatures/Chat/InlineMarkdownParser.h"

#include <QStringDecoder>
#include <QStringView>

#include <algorithm>

namespace lexo {

namespace {

const QString chatWordScheme = QStringLiteral("lexo-word");

// A CR LF pair counts as two breaks; the empty line between them is dropped by parse().
bool isChatLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x0A || u == 0x0B || u == 0x0C || u == 0x0D || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// The word as the text of a Markdown link. A backslash at its end would escape the closing "]"
// and leave the link's markup as text: the backslashes there are escaped, so they show as written.
QString wordLinkText(const QString &word)
{
    qsizetype tail = word.size();
    while (tail > 0 && word.at(tail - 1) == u'\\')
        --tail;
    if (tail == word.size())
        return word;
    return QString(word.left(tail) + QString(2 * (word.size() - tail), u'\\'));
}

// The category takes in the no-break space and other Unicode spaces, but no line breaks.
bool isChatLineSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimmedChatLine(QStringView line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && isChatLineSpace(line.at(start)))
        ++start;
    while (end > start && isChatLineSpace(line.at(end - 1)))
        --end;
    return line.mid(start, end - start).toString();
}

// Letters, marks and digits of any script stay; everything else becomes %XX of its UTF-8 bytes. A
// link is read back with two decodings (ChatBlock::word), so "%" itself is escaped twice: a word
// holding "%25" must not lose it to the second one.
std::optional<QString> percentEncodedWord(const QString &word)
{
    QString out;
    for (qsizetype i = 0; i < word.size(); ++i) {
        char32_t c = word.at(i).unicode();
        qsizetype units = 1;
        // A character beyond U+FFFF takes two UTF-16 units, which are joined before its category
        // is looked up. Half a pair has no UTF-8 form, so the whole word is refused.
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= word.size() || !word.at(i + 1).isLowSurrogate())
                return std::nullopt;
            c = QChar::surrogateToUcs4(word.at(i), word.at(i + 1));
            units = 2;
        } else if (QChar::isLowSurrogate(c)) {
            return std::nullopt;
        }
        const QChar::Category category = QChar::category(c);
        // Only decimal digits count as digits: "½" is a number of another category and becomes
        // %C2%BD, while "é" stays as it is.
        const bool kept = QChar::isLetter(c) || category == QChar::Mark_NonSpacing
            || category == QChar::Mark_SpacingCombining || category == QChar::Mark_Enclosing
            || category == QChar::Number_DecimalDigit;
        const QString character = word.mid(i, units);
        if (kept) {
            out.append(character);
        } else if (c == U'%') {
            // "50%" becomes "50%2525"; the first decoding gives "50%25", the second "50%".
            out.append(QStringLiteral("%2525"));
        } else {
            for (const char byte : character.toUtf8())
                out.append(QStringLiteral("%%1").arg(uint(uchar(byte)), 2, 16, QLatin1Char('0')).toUpper());
        }
        // Steps over the low surrogate that was already written with its partner.
        i += units - 1;
    }
    return out;
}

int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Percent-decodes `text`. Strict: none when a "%" starts no valid escape or the bytes are no UTF-8.
// Lenient: such a "%" stays as it is.
std::optional<QString> percentDecoded(const QString &text, bool strict)
{
    // Decoding gathers bytes, not characters, because one character may be spread over several
    // escapes: %C3 and %A9 together make "é".
    QByteArray bytes;
    const QByteArray utf8 = text.toUtf8();
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8.at(i) == '%') {
            // Both digits must lie inside the text: "%4" at the end is no escape.
            const int high = i + 2 < utf8.size() ? hexValue(char16_t(uchar(utf8.at(i + 1)))) : -1;
            const int low = i + 2 < utf8.size() ? hexValue(char16_t(uchar(utf8.at(i + 2)))) : -1;
            if (high >= 0 && low >= 0) {
                bytes.append(char(high * 16 + low));
                i += 2;
                continue;
            }
            if (strict)
                return std::nullopt;
        }
        bytes.append(utf8.at(i));
    }
    QStringDecoder decoder(QStringConverter::Utf8);
    QString decoded = decoder(bytes);
    if (strict && decoder.hasError())
        return std::nullopt;
    return decoded;
}

} // namespace

// The prefix keeps a heading and a paragraph with the same text apart, and a numbered item adds
// its number, as in "n:3:" before the text. All dividers share one id.
QString ChatBlock::id() const
{
    switch (m_kind) {
    case Kind::paragraph:
        return QString(u"p:" + m_text.description());
    case Kind::heading:
        return QString(u"h:" + m_text.description());
    case Kind::bullet:
        return QString(u"b:" + m_text.description());
    case Kind::numbered:
        return QString(u"n:" + QString::number(m_index) + u":" + m_text.description());
    case Kind::divider:
        return QStringLiteral("hr");
    }
    return {};
}

QList<ChatBlock> ChatBlock::parse(const QString &text)
{
    QList<ChatBlock> blocks;
    qsizetype start = 0;
    // The index runs one past the last character so that a final line without a break is closed
    // too.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isChatLineBreak(text.at(i)))
            continue;
        const QString line = trimmedChatLine(QStringView(text).mid(start, i - start));
        start = i + 1;
        if (line.isEmpty())
            continue;
        // Order matters here: "- - -" and "* * *" also begin like a bullet, so the divider test
        // must come first.
        if (isDivider(line)) {
            blocks.append(divider());
        } else if (line.startsWith(u"- ") || line.startsWith(u"* ") || line.startsWith(u"• ")) {
            // Each marker is two UTF-16 units long, the bullet sign included. The line is already
            // trimmed, so a lone "-" has no space after it and ends up as a paragraph.
            blocks.append(bullet(inlineText(line.mid(2))));
        } else if (const auto item = numberedItem(line)) {
            blocks.append(numbered(item->first, inlineText(item->second)));
        } else if (const auto title = headingText(line)) {
            // The bold marks are added so that the inline parser itself styles the title: "##
            // Tips" is parsed as "**Tips**".
            blocks.append(heading(inlineText(QString(u"**" + *title + u"**"))));
        } else {
            blocks.append(paragraph(inlineText(line)));
        }
    }
    return blocks;
}

StyledText ChatBlock::inlineText(const QString &line)
{
    // The parser reads every line; it has no error to report.
    return InlineMarkdownParser::parse(linkifyWords(line));
}

// "Say `run` now" becomes "Say [run](lexo-word:/run) now". An empty pair of backticks vanishes,
// since its bare content is empty.
QString ChatBlock::linkifyWords(const QString &line)
{
    if (!line.contains(u'`'))
        return line;
    QString out;
    QStringView rest(line);
    while (!rest.isEmpty()) {
        const qsizetype open = rest.indexOf(u'`');
        // A backtick with no partner stays in the text as written, together with the rest of the
        // line.
        if (open < 0 || open == rest.size() - 1) {
            out.append(rest);
            break;
        }
        const qsizetype close = rest.indexOf(u'`', open + 1);
        if (close < 0) {
            out.append(rest);
            break;
        }
        out.append(rest.left(open));
        const QString w = rest.mid(open + 1, close - open - 1).toString();
        // A square bracket inside the span would clash with the brackets of the link text, so such
        // a span is written without a link.
        const std::optional<QString> target
            = containsLatinLetter(w) && !w.contains(u'[') && !w.contains(u']') ? link(w) : std::nullopt;
        if (target)
            out.append(QString(u"[" + wordLinkText(w) + u"](" + *target + u")"));
        else
            out.append(w);
        rest = rest.mid(close + 1);
    }
    return out;
}

std::optional<QString> ChatBlock::link(const QString &word)
{
    const std::optional<QString> encoded = percentEncodedWord(word);
    if (!encoded)
        return std::nullopt;
    return QString(chatWordScheme + u":/" + *encoded);
}

std::optional<QString> ChatBlock::word(const QString &link)
{
    if (!link.startsWith(QString(chatWordScheme + u":")))
        return std::nullopt;
    QString path = link.mid(chatWordScheme.size() + 1);
    // The path ends where a query or a fragment starts.
    const auto end = std::find_if(path.cbegin(), path.cend(), [](QChar c) { return c == u'?' || c == u'#'; });
    // This cannot cut a word encoded by link(), which writes "?" as %3F and "#" as %23.
    path.truncate(end - path.cbegin());
    // Lenient decoding has no path that returns none, so the result can be read directly.
    QString first = *percentDecoded(path, false);
    if (first.startsWith(u'/'))
        first.remove(0, 1);
    // A word that is not validly escaped a second time is kept after one decoding: the link
    // "lexo-word:/100%" gives "100%".
    const QString word = percentDecoded(first, true).value_or(first);
    if (word.isEmpty())
        return std::nullopt;
    return word;
}

// Spaces between the marks are ignored, so "- - -" counts as "---". Two marks are too few, and a
// mix such as "-*-" is no divider.
bool ChatBlock::isDivider(const QString &line)
{
    QString marks;
    for (const QChar c : line) {
        if (!c.isSpace())
            marks.append(c);
    }
    if (marks.size() < 3)
        return false;
    const QChar mark = marks.at(0);
    if (mark != u'-' && mark != u'*' && mark != u'_')
        return false;
    return std::all_of(marks.cbegin(), marks.cend(), [mark](QChar c) { return c == mark; });
}

// "12. text" gives 12 and "text". "1.5 kg" is no item, because a space must follow the point.
std::optional<std::pair<qint64, QString>> ChatBlock::numberedItem(const QString &line)
{
    qsizetype digits = 0;
    while (digits < line.size() && line.at(digits).isNumber())
        ++digits;
    // A line of digits alone is refused here, which also keeps the read of the next character in
    // range.
    if (digits == 0 || digits == line.size())
        return std::nullopt;
    bool ok = false;
    const qint64 number = line.left(digits).toLongLong(&ok, 10);
    // The conversion fails when the number does not fit 64 bits; the line is then tried as a
    // heading and ends as a paragraph.
    if (!ok)
        return std::nullopt;
    const QChar after = line.at(digits);
    if (after != u'.' && after != u')')
        return std::nullopt;
    if (digits + 1 >= line.size() || line.at(digits + 1) != u' ')
        return std::nullopt;
    return std::pair { number, line.mid(digits + 2) };
}

// The count of marks is not kept, so all levels look alike, and no space is needed after them:
// "#Tips" gives "Tips". Marks with no title give none.
std::optional<QString> ChatBlock::headingText(const QString &line)
{
    if (!line.startsWith(u'#'))
        return std::nullopt;
    qsizetype marks = 0;
    while (marks < line.size() && line.at(marks) == u'#')
        ++marks;
    const QString title = trimmedChatLine(QStringView(line).mid(marks));
    if (title.isEmpty())
        return std::nullopt;
    return title;
}

// Unaccented letters alone count: "café" passes through its first three letters, while "é" by
// itself does not.
bool ChatBlock::containsLatinLetter(const QString &text)
{
    return std::any_of(
        text.cbegin(), text.cend(), [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); });
}

} // namespace lexo
