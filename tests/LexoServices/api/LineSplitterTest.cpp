/*
 * Checks how LineSplitter turns byte chunks into text lines: which bytes end a line, how lines and
 * characters survive a chunk border, and what becomes of a line over the byte limit. Both tests go
 * through one helper that feeds the chunks in order to a single splitter, flushes it and returns
 * what came out.
 */
#include "LexoServices/api/LineSplitter.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace lexo {
namespace {

QStringList split(const QList<QByteArray> &chunks, qsizetype maxLineBytes = 1024, qsizetype *dropped = nullptr)
{
    LineSplitter splitter(maxLineBytes);
    QList<QString> lines;
    for (const QByteArray &chunk : chunks)
        splitter.feed(chunk, lines);
    // The flush hands over a last line that has no terminator. The dropped count is read after it,
    // so an overlong tail is counted too.
    splitter.finish(lines);
    if (dropped)
        *dropped = splitter.takeDroppedCount();
    return lines;
}

TEST(LineSplitter, SplitsAtLfCrAndCrLfOnly)
{
    struct Case {
        const char *name;
        QList<QByteArray> chunks;
        QStringList expected;
    };
    const Case cases[] = {
        { "text, empty line, text with CR LF", { "a\r\n\r\nb\r\n" }, { "a", "b" } },
        { "last line without terminator", { "a\nb" }, { "a", "b" } },
        { "lone CR and LF", { "a\rb\nc" }, { "a", "b", "c" } },
        { "CR LF split over two chunks", { "a\r", "\nb" }, { "a", "b" } },
        { "CR then CR", { "a\r", "\rb" }, { "a", "b" } },
        { "line over many chunks", { "ab", "cd", "ef\n" }, { "abcdef" } },
        { "white space lines kept", { "  \n\t\n" }, { "  ", "\t" } },
        { "only terminators", { "\r\n\n\r" }, {} },
        { "empty input", {}, {} },
        { "unicode separators stay inside a line", { QStringLiteral("{\"t\":\"a\u2028b\u2029c\u0085d\"}\n").toUtf8() },
            { QStringLiteral("{\"t\":\"a\u2028b\u2029c\u0085d\"}") } },
        { "character split across chunks", { QByteArray("\xe4\xb8"), QByteArray("\xad\xe6\x96\x87\n") },
            { QStringLiteral("中文") } },
        { "ill-formed UTF-8 replaced",
            { QByteArray("a\xff"
                         "b\n") },
            { QStringLiteral("a\uFFFDb") } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(split(c.chunks), c.expected) << c.name;
}

TEST(LineSplitter, OverlongLinesAreDroppedAndCounted)
{
    qsizetype dropped = 0;
    const QByteArray longLine(100, 'x');
    // The first chunk's 40 bytes fit the limit of 64; the second chunk brings the line to 100. The
    // whole line goes, counts once, and the line after it still arrives.
    EXPECT_EQ(split({ "ok1\n" + longLine.left(40), longLine.mid(40) + "\nok2\n" }, 64, &dropped),
        (QStringList { "ok1", "ok2" }));
    EXPECT_EQ(dropped, 1);

    EXPECT_EQ(split({ "ok\n" + longLine }, 64, &dropped), QStringList { "ok" });
    EXPECT_EQ(dropped, 1);

    // The limit is inclusive and does not count the terminator: 64 bytes and an LF pass.
    EXPECT_EQ(split({ QByteArray(64, 'y') + "\n" }, 64, &dropped), QStringList { QString(64, u'y') });
    EXPECT_EQ(dropped, 0);
}

} // namespace
} // namespace lexo
