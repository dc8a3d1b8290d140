/*
 * Feeds byte streams of server-sent events to SSEParser and compares the events that come out. A
 * table of bodies runs through `parse` whole, cut in two at each position and byte by byte, so the
 * outcome may not depend on how the data is split. A second test sets a limit of 16 and checks
 * that an oversized event is dropped, logged once and leaves nothing behind for the next one.
 */
#include "LexoServices/sync/SSEParser.h"

#include "LexoServices/sync/LiveSyncFixture.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

// One parser takes all chunks in order, so a line begun in one chunk can end in the next. `finish`
// gets no event list: an event still open when the body ends is lost.
QList<SSEEvent> parse(const QList<QByteArray> &chunks)
{
    SSEParser parser;
    QList<SSEEvent> events;
    for (const QByteArray &chunk : chunks)
        parser.feed(chunk, events);
    parser.finish();
    return events;
}

struct SSEParserCase {
    const char *name;
    QByteArray body;
    QList<SSEEvent> expected;
};

// The type of an event whose block set none. An `event:` line with nothing after the colon does
// set one, the empty string.
const QString sseParserMessage = QStringLiteral("message");

// In the byte-order mark case the three bytes become part of the first field name, so that line is
// not a `data` line and q is lost, while r arrives.
const SSEParserCase cases[] = {
    { "vocab event", "event: vocab\ndata: {\"k\":1}\n\n", { { "vocab", R"({"k":1})" } } },
    { "data lines joined with nothing", "data:a\ndata:b\n\n", { { sseParserMessage, "ab" } } },
    { "no space after the colon", "data:x\n\n", { { sseParserMessage, "x" } } },
    { "one of two spaces removed", "data:  x\n\n", { { sseParserMessage, " x" } } },
    { "split at the first colon", "data: a:b\n\n", { { sseParserMessage, "a:b" } } },
    { "type without data yields nothing and resets", "event: vocab\n\ndata: y\n\n", { { sseParserMessage, "y" } } },
    { "empty event field", "event:\ndata: y\n\n", { { "", "y" } } },
    { "comments, id and retry change nothing", ": hi\nid: 7\nretry: 10\ndata: z\n: bye\n\n",
        { { sseParserMessage, "z" } } },
    { "lines without a colon are ignored", "data\nevent\ndata: q\n\n", { { sseParserMessage, "q" } } },
    { "field names are case-sensitive", "Data: x\nEVENT: y\ndata: z\n\n", { { sseParserMessage, "z" } } },
    { "empty data yields nothing", "data:\n\ndata:\ndata: x\n\n", { { sseParserMessage, "x" } } },
    { "a byte-order mark is kept",
        "\xEF\xBB\xBF"
        "data: q\n\ndata: r\n\n",
        { { sseParserMessage, "r" } } },
    { "body ending without a blank line", "data: a\n\ndata: lost\n", { { sseParserMessage, "a" } } },
    { "CR LF terminators", "event: vocab\r\ndata: {}\r\n\r\n", { { "vocab", "{}" } } },
    { "CR terminators", "data: a\rdata: b\r\r", { { sseParserMessage, "ab" } } },
    { "leading blank lines", "\n\r\n\rdata: x\n\n", { { sseParserMessage, "x" } } },
    { "two events", "event: vocab\ndata: 1\n\ndata: 2\n\n", { { "vocab", "1" }, { sseParserMessage, "2" } } },
    { "multi-byte text", "data: 中文 ✓\n\n", { { sseParserMessage, QStringLiteral("中文 ✓") } } },
};

TEST(SSEParserTest, ParsesEveryBodyWholeSplitAnywhereAndByteByByte)
{
    for (const SSEParserCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse({ c.body }), c.expected);
        // Every cut: a CR and its LF, or the bytes of one character, in two chunks.
        for (qsizetype cut = 1; cut < c.body.size(); ++cut)
            ASSERT_EQ(parse({ c.body.left(cut), c.body.mid(cut) }), c.expected) << "cut at " << cut;
        QList<QByteArray> bytes;
        for (const char byte : c.body)
            bytes.append(QByteArray(1, byte));
        EXPECT_EQ(parse(bytes), c.expected);
    }
}

TEST(SSEParserTest, AnEventPastTheLimitIsDroppedWithALogAndTheNextOneSurvives)
{
    struct Limit {
        const char *name;
        QList<QByteArray> chunks;
        const char *log;
    };
    // `data: 0123456789` is exactly 16 bytes and passes as a line, but two of them add up to 20
    // characters of data. In the second case the long line is a comment of 66 bytes: it still
    // costs the event, and `data: 34` before the blank line goes with it.
    const Limit limits[] = {
        { "data adding up past the limit", { "event: vocab\ndata: 0123456789\n", "data: 0123456789\ndata: x\n\n" },
            "SSE event dropped · data longer than 16 characters" },
        { "one line past the limit", { "event: vocab\ndata: 12\n: ", QByteArray(64, 'z'), "\ndata: 34\n\n" },
            "SSE event dropped · line longer than 16 bytes" },
        { "a line past the limit without terminator", { "data: ", QByteArray(40, 'z'), QByteArray(40, 'z'), "\n\n" },
            "SSE event dropped · line longer than 16 bytes" },
    };
    for (const Limit &limit : limits) {
        SCOPED_TRACE(limit.name);
        test::LogCapture log;
        SSEParser parser(16);
        QList<SSEEvent> events;
        for (const QByteArray &chunk : limit.chunks)
            parser.feed(chunk, events);
        parser.feed("data: ok\n\n", events);
        // The type is `message` again, so the `vocab` of a dropped event has not carried over.
        EXPECT_EQ(events, (QList<SSEEvent> { { sseParserMessage, "ok" } }));
        EXPECT_EQ(log.count(QString::fromUtf8(limit.log), QStringLiteral("lexo.sync")), 1);
    }
}

} // namespace
} // namespace lexo
