#include "LexoFeatures/Chat/InlineMarkdownParser.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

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
};

// A delimiter run that may still pair, linked to its neighbours on the stack, so that runs leave
// it from anywhere at no cost.
struct MarkdownDelimiter {
    int node = 0;
    int previous = -1;
    int next = -1;
};

// Nodes [first, end) take `style` from an emphasis pair around them.
struct MarkdownStyleRange {
    int first = 0;
    int end = 0;
    unsigned style = StyledText::plain;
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

// The code point before `index` and at `index`; a space outside the line, whose ends count as white
// space beside a delimiter run (a U+0000 inside it is an ordinary character).
char32_t codePointBefore(const QString &line, qsizetype index)
{
    if (index <= 0)
        return U' ';
    const QChar low = line.at(index - 1);
    if (low.isLowSurrogate() && index >= 2 && line.at(index - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(line.at(index - 2), low);
    return low.unicode();
}

char32_t codePointAt(const QString &line, qsizetype index)
{
    if (index >= line.size())
        return U' ';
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
        return styledNodes();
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
        const bool leftFlanking = !QChar::isSpace(after)
            && (!isMarkdownPunctuation(after) || QChar::isSpace(before) || isMarkdownPunctuation(before));
        const bool rightFlanking = !QChar::isSpace(before)
            && (!isMarkdownPunctuation(before) || QChar::isSpace(after) || isMarkdownPunctuation(after));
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
            pushDelimiter(int(m_nodes.size()));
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

    // Where a title that starts at `from` ends: the first `close` there or later that no backslash
    // escapes; the line's size when there is none. Every "](" of a line may start a title, so the
    // answers for each closing character are found in one pass over the line, when first asked for.
    qsizetype titleEnd(QChar close, qsizetype from)
    {
        const int which = close == u'"' ? 0 : (close == u'\'' ? 1 : 2);
        QList<qsizetype> &ends = m_titleEnds.at(std::size_t(which));
        if (ends.isEmpty()) {
            const qsizetype size = m_line.size();
            // A backslash escapes the character after it unless it is escaped itself. A title
            // starts after its opening mark, never inside a run of backslashes, so whether a
            // character is escaped does not depend on where the title started.
            QList<bool> escaped(size + 1, false);
            for (qsizetype i = 1; i <= size; ++i)
                escaped[i] = m_line.at(i - 1) == u'\\' && !escaped.at(i - 1);
            ends.resize(size + 1);
            ends[size] = size;
            for (qsizetype i = size - 1; i >= 0; --i)
                ends[i] = m_line.at(i) == close && !escaped.at(i) ? i : ends.at(i + 1);
        }
        return ends.at(from);
    }

    std::optional<LinkTail> linkTail(qsizetype i)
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
                // The cap on open parentheses keeps a line of many "](" linear: a destination that
                // runs over later ones nests deeper with each, so few of them can overlap.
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
            const qsizetype end = titleEnd(s.at(i) == u'(' ? u')' : s.at(i), i + 1);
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
        // No links inside links: a "[" before the last link made opens none.
        const std::optional<LinkTail> tail = opener >= m_firstActiveBracket ? linkTail(at + 1) : std::nullopt;
        if (!tail) {
            appendText(QStringLiteral("]"));
            return at + 1;
        }
        // Emphasis inside the link text pairs up on its own; what is left there stays text.
        processEmphasis(opener);
        // Links never nest, so each node takes at most one link.
        for (qsizetype node = opener + 1; node < m_nodes.size(); ++node)
            m_nodes[node].link = tail->destination;
        m_nodes[opener].text.clear();
        m_firstActiveBracket = int(m_nodes.size());
        return tail->end;
    }

    static int openerKey(const MarkdownNode &closer)
    {
        const int markIndex = closer.mark == u'*' ? 0 : (closer.mark == u'_' ? 1 : 2);
        return markIndex * 6 + (closer.length % 3) * 2 + (closer.canOpen ? 1 : 0);
    }

    void pushDelimiter(int node)
    {
        const int index = int(m_delimiterStack.size());
        m_delimiterStack.push_back({ node, m_topDelimiter, -1 });
        if (m_topDelimiter >= 0)
            m_delimiterStack[std::size_t(m_topDelimiter)].next = index;
        m_topDelimiter = index;
    }

    MarkdownDelimiter &delimiter(int index) { return m_delimiterStack[std::size_t(index)]; }

    void unlinkDelimiter(int index)
    {
        const MarkdownDelimiter &entry = delimiter(index);
        if (entry.previous >= 0)
            delimiter(entry.previous).next = entry.next;
        if (entry.next >= 0)
            delimiter(entry.next).previous = entry.previous;
        else
            m_topDelimiter = entry.previous;
    }

    // Pairs the delimiter runs after node `bottom` into emphasis, strong emphasis and
    // strikethrough, and takes them off the stack. A closer looks for its opener no lower than
    // where the last search of its kind failed, and runs between a pair leave the stack with the
    // pair, so each run is passed over a bounded number of times.
    void processEmphasis(int bottom)
    {
        std::array<int, 18> openersBottom;
        openersBottom.fill(bottom);
        int closer = -1;
        for (int index = m_topDelimiter; index >= 0 && delimiter(index).node > bottom;
             index = delimiter(index).previous)
            closer = index;
        while (closer >= 0) {
            MarkdownNode &closing = m_nodes[delimiter(closer).node];
            if (!closing.canClose) {
                closer = delimiter(closer).next;
                continue;
            }
            const int key = openerKey(closing);
            const int floor = std::max(bottom, openersBottom.at(std::size_t(key)));
            int opener = delimiter(closer).previous;
            while (opener >= 0 && delimiter(opener).node > floor) {
                const MarkdownNode &opening = m_nodes.at(delimiter(opener).node);
                const bool ruleOfThree = (opening.canClose || closing.canOpen) && closing.mark != u'~'
                    && (opening.length + closing.length) % 3 == 0
                    && !(opening.length % 3 == 0 && closing.length % 3 == 0);
                if (opening.mark == closing.mark && opening.canOpen && opening.left > 0 && !ruleOfThree)
                    break;
                opener = delimiter(opener).previous;
            }
            if (opener < 0 || delimiter(opener).node <= floor) {
                const int previous = delimiter(closer).previous;
                openersBottom[std::size_t(key)] = previous >= 0 ? delimiter(previous).node : bottom;
                const int next = delimiter(closer).next;
                if (!closing.canOpen)
                    unlinkDelimiter(closer);
                closer = next;
                continue;
            }
            MarkdownNode &opening = m_nodes[delimiter(opener).node];
            unsigned style = StyledText::strikethrough;
            int used = 2;
            if (closing.mark != u'~') {
                used = opening.left >= 2 && closing.left >= 2 ? 2 : 1;
                style = used == 2 ? StyledText::strong : StyledText::emphasis;
            }
            opening.left -= used;
            closing.left -= used;
            m_styleRanges.push_back({ delimiter(opener).node + 1, delimiter(closer).node, style });
            // The runs between the pair can no longer pair with anything.
            delimiter(opener).next = closer;
            delimiter(closer).previous = opener;
            if (opening.left == 0)
                unlinkDelimiter(opener);
            if (closing.left == 0) {
                const int next = delimiter(closer).next;
                unlinkDelimiter(closer);
                closer = next;
            }
        }
        // Everything above the bottom has been dealt with.
        while (m_topDelimiter >= 0 && delimiter(m_topDelimiter).node > bottom)
            unlinkDelimiter(m_topDelimiter);
    }

    // The nodes as styled text, each with the styles of every pair around it.
    StyledText styledNodes() const
    {
        constexpr std::array<unsigned, 3> pairStyles { StyledText::strong, StyledText::emphasis,
            StyledText::strikethrough };
        std::array<QList<int>, 3> depthChanges;
        for (QList<int> &changes : depthChanges)
            changes.resize(m_nodes.size() + 1, 0);
        for (const MarkdownStyleRange &range : m_styleRanges) {
            const auto which
                = std::size_t(std::find(pairStyles.cbegin(), pairStyles.cend(), range.style) - pairStyles.cbegin());
            ++depthChanges.at(which)[range.first];
            --depthChanges.at(which)[range.end];
        }
        std::array<int, 3> depth {};
        StyledText out;
        for (qsizetype index = 0; index < m_nodes.size(); ++index) {
            const MarkdownNode &node = m_nodes.at(index);
            unsigned styles = node.styles;
            for (std::size_t which = 0; which < pairStyles.size(); ++which) {
                depth.at(which) += depthChanges.at(which).at(index);
                if (depth.at(which) > 0)
                    styles |= pairStyles.at(which);
            }
            if (node.kind == MarkdownNode::Kind::delimiters)
                out.append(QString(node.left, node.mark), styles, node.link);
            else
                out.append(node.text, styles, node.link);
        }
        return out;
    }

    const QString &m_line;
    QList<MarkdownNode> m_nodes;
    // Delimiter runs that may still pair, in line order: the top one and, through the links, the
    // rest.
    std::vector<MarkdownDelimiter> m_delimiterStack;
    int m_topDelimiter = -1;
    std::vector<MarkdownStyleRange> m_styleRanges;
    // Node indexes of "[" not yet closed; those before `m_firstActiveBracket` open no link.
    QList<int> m_brackets;
    int m_firstActiveBracket = 0;
    QHash<int, QList<qsizetype>> m_backtickRuns;
    std::array<QList<qsizetype>, 3> m_titleEnds;
};

} // namespace

StyledText InlineMarkdownParser::parse(const QString &line)
{
    InlineMarkdownRun run(line);
    return run.parse();
}

} // namespace lexo
