#include "LexoFeatures/Chat/InlineMarkdownParser.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <array>
#include <optional>

namespace lexo {

namespace {

// One piece of the line: literal text, a run of emphasis delimiters, or a "[" that may open a link.
struct MarkdownNode {
    enum class Kind { text, delimiters, bracket };

    Kind kind = Kind::text;
    QString text;
    unsigned styles = StyledText::plain;
    std::optional<QString> link;
    // Delimiter runs: the character, the run's length as written, and what is left of it.
    QChar mark;
    int length = 0;
    int left = 0;
    bool canOpen = false;
    bool canClose = false;
    // Brackets: false once a link has been made around it (no links inside links).
    bool active = true;
};

bool isMarkdownPunctuation(char32_t c)
{
    if (c < 0x80)
        return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60)
            || (c >= 0x7B && c <= 0x7E);
    switch (QChar::category(c)) {
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
        return true;
    default:
        return false;
    }
}

bool isMarkdownSpace(char32_t c)
{
    return c == 0 || QChar::isSpace(c);
}

// The code point before `index` and at `index`; 0 (white space) outside the line.
char32_t codePointBefore(const QString &line, qsizetype index)
{
    if (index <= 0)
        return 0;
    const QChar low = line.at(index - 1);
    if (low.isLowSurrogate() && index >= 2 && line.at(index - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(line.at(index - 2), low);
    return low.unicode();
}

char32_t codePointAt(const QString &line, qsizetype index)
{
    if (index >= line.size())
        return 0;
    const QChar high = line.at(index);
    if (high.isHighSurrogate() && index + 1 < line.size() && line.at(index + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(high, line.at(index + 1));
    return high.unicode();
}

bool isAsciiPunctuation(QChar c)
{
    return c.unicode() < 0x80 && isMarkdownPunctuation(c.unicode());
}

class InlineMarkdownRun {
public:
    explicit InlineMarkdownRun(const QString &line)
        : m_line(line)
    {
        indexBacktickRuns();
    }

    StyledText parse()
    {
        qsizetype i = 0;
        const qsizetype size = m_line.size();
        while (i < size) {
            const QChar c = m_line.at(i);
            if (c == u'\\' && i + 1 < size && isAsciiPunctuation(m_line.at(i + 1))) {
                appendText(QString(m_line.at(i + 1)));
                i += 2;
            } else if (c == u'`') {
                i = codeSpan(i);
            } else if (c == u'*' || c == u'_' || c == u'~') {
                i = delimiterRun(i);
            } else if (c == u'[') {
                MarkdownNode bracket;
                bracket.kind = MarkdownNode::Kind::bracket;
                bracket.text = QStringLiteral("[");
                m_brackets.append(int(m_nodes.size()));
                m_nodes.append(bracket);
                ++i;
            } else if (c == u']') {
                i = closeBracket(i);
            } else if (c == u'<') {
                i = autolink(i);
            } else {
                qsizetype end = i + 1;
                while (end < size && !isSpecial(m_line.at(end)))
                    ++end;
                appendText(m_line.mid(i, end - i));
                i = end;
            }
        }
        processEmphasis(-1);

        StyledText out;
        for (const MarkdownNode &node : m_nodes) {
            if (node.kind == MarkdownNode::Kind::delimiters)
                out.append(QString(node.left, node.mark), node.styles, node.link);
            else
                out.append(node.text, node.styles, node.link);
        }
        return out;
    }

private:
    static bool isSpecial(QChar c)
    {
        return c == u'\\' || c == u'`' || c == u'*' || c == u'_' || c == u'~' || c == u'[' || c == u']' || c == u'<';
    }

    void appendText(
        const QString &text, unsigned styles = StyledText::plain, const std::optional<QString> &link = std::nullopt)
    {
        MarkdownNode node;
        node.text = text;
        node.styles = styles;
        node.link = link;
        m_nodes.append(node);
    }

    // Where each run of backticks starts, by its length, so a code span finds its closing run
    // without scanning the line again for every opening run.
    void indexBacktickRuns()
    {
        qsizetype i = 0;
        while (i < m_line.size()) {
            if (m_line.at(i) != u'`') {
                ++i;
                continue;
            }
            qsizetype end = i;
            while (end < m_line.size() && m_line.at(end) == u'`')
                ++end;
            m_backtickRuns[int(end - i)].append(i);
            i = end;
        }
    }

    qsizetype codeSpan(qsizetype start)
    {
        qsizetype end = start;
        while (end < m_line.size() && m_line.at(end) == u'`')
            ++end;
        const int length = int(end - start);
        QList<qsizetype> &runs = m_backtickRuns[length];
        const auto closing = std::upper_bound(runs.cbegin(), runs.cend(), start);
        if (closing == runs.cend()) {
            appendText(m_line.mid(start, length));
            return end;
        }
        QString content = m_line.mid(end, *closing - end);
        const bool onlySpaces = std::all_of(content.cbegin(), content.cend(), [](QChar c) { return c == u' '; });
        if (content.size() >= 2 && content.startsWith(u' ') && content.endsWith(u' ') && !onlySpaces)
            content = content.mid(1, content.size() - 2);
        appendText(content, StyledText::code);
        return *closing + length;
    }

    qsizetype delimiterRun(qsizetype start)
    {
        const QChar mark = m_line.at(start);
        qsizetype end = start;
        while (end < m_line.size() && m_line.at(end) == mark)
            ++end;
        const char32_t before = codePointBefore(m_line, start);
        const char32_t after = codePointAt(m_line, end);
        const bool leftFlanking = !isMarkdownSpace(after)
            && (!isMarkdownPunctuation(after) || isMarkdownSpace(before) || isMarkdownPunctuation(before));
        const bool rightFlanking = !isMarkdownSpace(before)
            && (!isMarkdownPunctuation(before) || isMarkdownSpace(after) || isMarkdownPunctuation(after));
        MarkdownNode node;
        node.kind = MarkdownNode::Kind::delimiters;
        node.mark = mark;
        node.length = node.left = int(end - start);
        if (mark == u'_') {
            node.canOpen = leftFlanking && (!rightFlanking || isMarkdownPunctuation(before));
            node.canClose = rightFlanking && (!leftFlanking || isMarkdownPunctuation(after));
        } else {
            node.canOpen = leftFlanking;
            node.canClose = rightFlanking;
        }
        // Strikethrough takes runs of exactly two tildes; any other run is text.
        if (mark == u'~' && node.length != 2)
            node.canOpen = node.canClose = false;
        if (node.canOpen || node.canClose)
            m_delimiters.append(int(m_nodes.size()));
        m_nodes.append(node);
        return end;
    }

    qsizetype autolink(qsizetype start)
    {
        // <scheme:rest>: a scheme of 2 to 32 characters, then no white space, "<" or ">".
        qsizetype i = start + 1;
        const qsizetype size = m_line.size();
        qsizetype scheme = 0;
        while (i < size && scheme <= 32) {
            const QChar c = m_line.at(i);
            const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
            const bool allowed
                = letter || (scheme > 0 && ((c >= u'0' && c <= u'9') || c == u'+' || c == u'.' || c == u'-'));
            if (!allowed)
                break;
            ++scheme;
            ++i;
        }
        if (scheme >= 2 && scheme <= 32 && i < size && m_line.at(i) == u':') {
            qsizetype end = i + 1;
            while (end < size && m_line.at(end) != u'>' && m_line.at(end) != u'<' && !m_line.at(end).isSpace()
                && m_line.at(end).unicode() >= 0x20)
                ++end;
            if (end < size && m_line.at(end) == u'>') {
                const QString uri = m_line.mid(start + 1, end - start - 1);
                appendText(uri, StyledText::plain, uri);
                return end + 1;
            }
        }
        appendText(QStringLiteral("<"));
        return start + 1;
    }

    static qsizetype skipSpaces(const QString &line, qsizetype i)
    {
        while (i < line.size() && (line.at(i) == u' ' || line.at(i) == u'\t'))
            ++i;
        return i;
    }

    // The destination and end of "(destination title)" starting at `i` (the "("); none when the
    // text there is no inline link tail.
    struct LinkTail {
        QString destination;
        qsizetype end;
    };

    static QString unescaped(const QString &text)
    {
        QString out;
        out.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) == u'\\' && i + 1 < text.size() && isAsciiPunctuation(text.at(i + 1)))
                ++i;
            out.append(text.at(i));
        }
        return out;
    }

    std::optional<LinkTail> linkTail(qsizetype i) const
    {
        const QString &s = m_line;
        if (i >= s.size() || s.at(i) != u'(')
            return std::nullopt;
        i = skipSpaces(s, i + 1);
        QString destination;
        if (i < s.size() && s.at(i) == u'<') {
            qsizetype end = i + 1;
            while (end < s.size() && s.at(end) != u'>' && s.at(end) != u'<') {
                if (s.at(end) == u'\\' && end + 1 < s.size())
                    ++end;
                ++end;
            }
            if (end >= s.size() || s.at(end) != u'>')
                return std::nullopt;
            destination = unescaped(s.mid(i + 1, end - i - 1));
            i = end + 1;
        } else {
            qsizetype end = i;
            int depth = 0;
            while (end < s.size()) {
                const QChar c = s.at(end);
                if (c == u'\\' && end + 1 < s.size() && isAsciiPunctuation(s.at(end + 1))) {
                    end += 2;
                    continue;
                }
                if (c.isSpace() || c.unicode() < 0x20)
                    break;
                if (c == u'(') {
                    if (++depth > 32)
                        return std::nullopt;
                } else if (c == u')') {
                    if (depth == 0)
                        break;
                    --depth;
                }
                ++end;
            }
            if (depth != 0)
                return std::nullopt;
            destination = unescaped(s.mid(i, end - i));
            i = end;
        }
        const qsizetype afterDestination = i;
        i = skipSpaces(s, i);
        if (i < s.size() && i > afterDestination && (s.at(i) == u'"' || s.at(i) == u'\'' || s.at(i) == u'(')) {
            const QChar close = s.at(i) == u'(' ? u')' : s.at(i);
            qsizetype end = i + 1;
            while (end < s.size() && s.at(end) != close) {
                if (s.at(end) == u'\\' && end + 1 < s.size())
                    ++end;
                ++end;
            }
            if (end >= s.size())
                return std::nullopt;
            i = skipSpaces(s, end + 1);
        }
        if (i >= s.size() || s.at(i) != u')')
            return std::nullopt;
        return LinkTail { destination, i + 1 };
    }

    qsizetype closeBracket(qsizetype at)
    {
        if (m_brackets.isEmpty()) {
            appendText(QStringLiteral("]"));
            return at + 1;
        }
        const int opener = m_brackets.takeLast();
        const std::optional<LinkTail> tail = m_nodes.at(opener).active ? linkTail(at + 1) : std::nullopt;
        if (!tail) {
            appendText(QStringLiteral("]"));
            return at + 1;
        }
        // Emphasis inside the link text pairs up on its own; what is left there stays text.
        const auto bottom = std::lower_bound(m_delimiters.cbegin(), m_delimiters.cend(), opener);
        processEmphasis(int(bottom - m_delimiters.cbegin()) - 1);
        for (qsizetype node = opener + 1; node < m_nodes.size(); ++node)
            m_nodes[node].link = tail->destination;
        m_nodes[opener].text.clear();
        for (const int earlier : std::as_const(m_brackets))
            m_nodes[earlier].active = false;
        return tail->end;
    }

    static int openerKey(const MarkdownNode &closer)
    {
        const int markIndex = closer.mark == u'*' ? 0 : (closer.mark == u'_' ? 1 : 2);
        return markIndex * 6 + (closer.length % 3) * 2 + (closer.canOpen ? 1 : 0);
    }

    // Pairs the delimiter runs above position `bottom` of the delimiter stack into emphasis,
    // strong emphasis and strikethrough, and takes them off the stack.
    void processEmphasis(int bottom)
    {
        std::array<int, 18> openersBottom;
        openersBottom.fill(bottom);
        int current = bottom + 1;
        while (current < int(m_delimiters.size())) {
            MarkdownNode &closer = m_nodes[m_delimiters.at(current)];
            if (!closer.canClose) {
                ++current;
                continue;
            }
            const int key = openerKey(closer);
            int found = -1;
            for (int k = current - 1; k > bottom && k > openersBottom.at(std::size_t(key)); --k) {
                const MarkdownNode &opener = m_nodes.at(m_delimiters.at(k));
                if (opener.mark != closer.mark || !opener.canOpen || opener.left == 0)
                    continue;
                const bool ruleOfThree = (opener.canClose || closer.canOpen) && closer.mark != u'~'
                    && (opener.length + closer.length) % 3 == 0 && !(opener.length % 3 == 0 && closer.length % 3 == 0);
                if (ruleOfThree)
                    continue;
                found = k;
                break;
            }
            if (found < 0) {
                openersBottom[std::size_t(key)] = current - 1;
                if (!closer.canOpen) {
                    m_delimiters.removeAt(current);
                    continue;
                }
                ++current;
                continue;
            }
            MarkdownNode &opener = m_nodes[m_delimiters.at(found)];
            unsigned style = StyledText::strikethrough;
            int used = 2;
            if (closer.mark != u'~') {
                used = opener.left >= 2 && closer.left >= 2 ? 2 : 1;
                style = used == 2 ? StyledText::strong : StyledText::emphasis;
            }
            opener.left -= used;
            closer.left -= used;
            for (int node = m_delimiters.at(found) + 1; node < m_delimiters.at(current); ++node)
                m_nodes[node].styles |= style;
            // The runs between the pair can no longer pair with anything.
            m_delimiters.remove(found + 1, current - found - 1);
            current = found + 1;
            if (opener.left == 0) {
                m_delimiters.removeAt(found);
                --current;
            }
            if (closer.left == 0)
                m_delimiters.removeAt(current);
        }
        // Everything above the bottom has been dealt with.
        m_delimiters.resize(bottom + 1);
    }

    const QString &m_line;
    QList<MarkdownNode> m_nodes;
    // Node indexes of delimiter runs that may still pair, in line order.
    QList<int> m_delimiters;
    // Node indexes of "[" that may still open a link.
    QList<int> m_brackets;
    QHash<int, QList<qsizetype>> m_backtickRuns;
};

} // namespace

StyledText InlineMarkdownParser::parse(const QString &line)
{
    InlineMarkdownRun run(line);
    return run.parse();
}

} // namespace lexo
