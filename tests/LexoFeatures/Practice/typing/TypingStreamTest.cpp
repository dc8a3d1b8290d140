/*
 * Exercises the typing stream as a plain value, without a window. Practice items are cut into
 * chunks, the chunks are wrapped into lines, and each line has an engine that holds what was typed
 * on it. The tests feed in characters, advance, jump or re-wrap, then read the stream's public
 * fields back. An advance is refused until the current line is typed to its end, so a test fills
 * the line before it moves on.
 */
#include "LexoFeatures/Practice/typing/TypingStream.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

// Both strings are read as Latin-1, so a target with characters outside it has to be built another
// way.
PracticeItem streamItem(const char *id, const char *target)
{
    return PracticeItem { QString::fromLatin1(id), QString::fromLatin1(target), std::nullopt, QStringLiteral("WORD"),
        std::nullopt };
}

TypingStream streamOf(const QList<PracticeItem> &items, qint64 repeat, qsizetype width, QSet<QString> archived = {})
{
    // When the items leave nothing to type, make gives no stream. The expectation then records the
    // failure and an empty stream is returned, so the caller never reads an empty optional.
    std::optional<TypingStream> stream = TypingStream::make(TypingStream::buildChunks(items, repeat, archived), width);
    EXPECT_TRUE(stream);
    return stream.value_or(TypingStream {});
}

void typeLine(TypingStream &stream)
{
    // Starts at the cursor, so a line already begun is only completed. The loop runs over the copy
    // that mid() returns, which stays the same while typeCharacter moves the cursor.
    for (const QString &character : stream.currentEngine().target.mid(stream.currentEngine().cursor))
        stream.typeCharacter(character);
}

TEST(TypingStreamTest, RepeatsEachItemsChunkInARow)
{
    const QList<PracticeItem> items { streamItem("A", "red apple"), streamItem("B", "go") };
    // Both targets fit in 48 characters, so each chunk becomes one line and line numbers equal
    // chunk numbers.
    const TypingStream stream = streamOf(items, 2, 48);
    QStringList owners;
    for (const TypingStream::Chunk &chunk : stream.chunks)
        owners.append(chunk.itemID);
    EXPECT_EQ(owners, (QStringList { "A", "A", "B", "B" }));
    EXPECT_EQ(stream.lines, (QStringList { "red apple", "red apple", "go", "go" }));
    EXPECT_EQ(stream.lineOwner, (QList<qsizetype> { 0, 1, 2, 3 }));
    EXPECT_EQ(stream.words, (QStringList { "red", "apple", "red", "apple", "go", "go" }));
    // Index 4 lies past the four chunks and gives false.
    EXPECT_EQ((QList<bool> { stream.isFirstOfRun(0), stream.isFirstOfRun(1), stream.isFirstOfRun(2),
                  stream.isFirstOfRun(3), stream.isFirstOfRun(4) }),
        (QList<bool> { true, false, true, false, false }));
    EXPECT_EQ(TypingStream::firstWordIndex(QStringLiteral("A"), items, 2, {}), 0);
    // Words are counted across the whole stream, repeats included: the two runs of A take words 0
    // to 3, so B begins at 4.
    EXPECT_EQ(TypingStream::firstWordIndex(QStringLiteral("B"), items, 2, {}), 4);

    const QSet<QString> archived { QStringLiteral("A") };
    EXPECT_EQ(TypingStream::buildChunks(items, 2, archived),
        (QList<TypingStream::Chunk> { { "B", { "go" } }, { "B", { "go" } } }));
    // An archived item has no place in the stream and so no first word. B moves up to 0 because
    // A's four words are gone.
    EXPECT_EQ(TypingStream::firstWordIndex(QStringLiteral("A"), items, 2, archived), std::nullopt);
    EXPECT_EQ(TypingStream::firstWordIndex(QStringLiteral("B"), items, 2, archived), 0);

    // A repeat count below one counts as one, which leaves one chunk for each of the two items.
    for (const qint64 repeat : { 0, -2, 1 })
        EXPECT_EQ(TypingStream::buildChunks(items, repeat, {}).size(), 2) << repeat;
    EXPECT_EQ(TypingStream::buildChunks(items, 3, {}).size(), 6);
    // A target of spaces holds no word, and archiving both items leaves no chunk. Either way there
    // is nothing to make a stream from.
    EXPECT_FALSE(TypingStream::make(TypingStream::buildChunks({ streamItem("E", "   ") }, 1, {}), 48));
    EXPECT_FALSE(TypingStream::make(TypingStream::buildChunks(items, 1, { "A", "B" }), 48));
}

TEST(TypingStreamTest, WrapsGreedilyWithoutSplittingATokenOrMixingChunks)
{
    const TypingStream::Chunk words { QStringLiteral("x"), { "look", "up", "the", "word" } };
    const struct {
        QList<TypingStream::Chunk> chunks;
        qsizetype width;
        QStringList lines;
    } cases[] = {
        { { words }, 10, { "look up", "the word" } },
        { { words }, 11, { "look up the", "word" } },
        { { { QStringLiteral("y"), { "extraordinary", "a" } } }, 5, { "extraordinary", "a" } },
        { { words }, 0, { "look", "up", "the", "word" } },
        { { words }, -4, { "look", "up", "the", "word" } },
        { { { QStringLiteral("a"), { "a" } }, { QStringLiteral("b"), { "b" } } }, 48, { "a", "b" } },
        { { { QStringLiteral("c"), { "cafe\u0301s", "ok" } } }, 8, { "cafe\u0301s ok" } },
    };
    for (const auto &c : cases)
        EXPECT_EQ(TypingStream::layoutLines(c.chunks, c.width).lines, c.lines) << c.width;
}

TEST(TypingStreamTest, AdvancesThroughTheLinesAndStartsANewPassAfterTheLast)
{
    TypingStream stream = streamOf({ streamItem("A", "ab"), streamItem("B", "cd") }, 1, 48);
    stream.typeCharacter(QStringLiteral("a"));
    EXPECT_EQ(stream.advanceLine(), TypingStream::AdvanceResult::blocked);
    EXPECT_EQ(stream.linesCompleted, 0);
    // A wrong character still fills its place. The line "ab" is now at its end, so the advance
    // goes through with one error among two keystrokes.
    stream.typeCharacter(QStringLiteral("x"));
    EXPECT_EQ(stream.advanceLine(), TypingStream::AdvanceResult::advanced);
    EXPECT_EQ(stream.currentLine, 1);
    EXPECT_EQ(stream.sessionKeystrokes, 2);
    EXPECT_EQ(stream.sessionErrors, 1);
    EXPECT_EQ(stream.sessionCorrectChars, 1);
    stream.backspace();
    EXPECT_EQ(stream.engines[0].cursor, 2) << "erasing never moves to the previous line";

    typeLine(stream);
    // Confirming the last line starts the next pass: every line gets a new, empty engine, while
    // the count of completed lines and the session counters carry on.
    EXPECT_EQ(stream.advanceLine(), TypingStream::AdvanceResult::refreshed);
    EXPECT_EQ(stream.passes, 1);
    EXPECT_EQ(stream.linesCompleted, 2);
    EXPECT_EQ(stream.currentLine, 0);
    EXPECT_EQ(stream.engines,
        (QList<TypingEngine> { TypingEngine(QStringLiteral("ab"), 0), TypingEngine(QStringLiteral("cd"), 0) }));
    EXPECT_EQ(stream.sessionKeystrokes, 4) << "the counters run on across passes";
    // Three of the four keystrokes were right: 3 / 4 = 0.75.
    EXPECT_DOUBLE_EQ(stream.liveAccuracy(), 0.75);
}

TEST(TypingStreamTest, JumpsToAWordAndFollowsTheWordAcrossAReflow)
{
    TypingStream stream = streamOf({ streamItem("A", "red apple") }, 2, 48);
    typeLine(stream);
    stream.jumpToWord(3);
    EXPECT_EQ(stream.currentLine, 1);
    EXPECT_EQ(stream.currentEngine().startOffset, 4);
    EXPECT_TRUE(stream.engines[0].isComplete()) << "line 0 keeps what was typed on it";
    EXPECT_EQ(stream.currentWordIndex(), 3);
    EXPECT_EQ(stream.wordIndexInChunk(), 1);
    stream.jumpToWord(99);
    EXPECT_EQ(stream.currentWordIndex(), 3);
    stream.jumpToWord(-2);
    EXPECT_EQ(stream.currentLine, 0);
    EXPECT_EQ(stream.currentEngine().cursor, 0);
    EXPECT_EQ((QList<qsizetype> { stream.firstWordIndexOfLine(-1), stream.firstWordIndexOfLine(0),
                  stream.firstWordIndexOfLine(1), stream.firstWordIndexOfLine(7) }),
        (QList<qsizetype> { 0, 0, 2, 2 }))
        << "a line past the end counts as the last";

    TypingStream wide = streamOf({ streamItem("A", "look up the word") }, 1, 48);
    for (const char *c : { "l", "o", "o", "k", " ", "u" })
        wide.typeCharacter(QString::fromLatin1(c));
    // Six characters are typed, the last being the "u" of "up". The word starts at offset 5, so
    // the re-wrap drops that "u" and typing resumes there.
    wide.reflow(10);
    EXPECT_EQ(wide.lines, (QStringList { "look up", "the word" }));
    EXPECT_EQ(wide.currentLine, 0);
    EXPECT_EQ(wide.currentEngine().cursor, 5) << "the word being typed restarts at its first character";
    EXPECT_EQ(wide.currentEngine().startOffset, 5);
    const TypingStream before = wide;
    // At 9 the words break where they did at 10: "the word" needs 8 and "look up the" needs 11.
    // Only the stored width changes.
    wide.reflow(9);
    EXPECT_EQ(wide.maxCharsPerLine, 9);
    EXPECT_EQ(wide.lines, before.lines);
    EXPECT_EQ(wide.engines, before.engines) << "the same lines: nothing else changes";
}

TEST(TypingStreamTest, AStreamOfChangedItemsTakesOverWhatWasTypedOnTheLinesThatStayed)
{
    // A repeated twice, wrapped at 9: "red apple" and "pie" per chunk; B and C one line each.
    const QList<PracticeItem> items { streamItem("A", "red apple pie"), streamItem("B", "go"),
        streamItem("C", "stay here") };
    TypingStream before = streamOf(items, 2, 9);
    ASSERT_EQ(
        before.lines, (QStringList { "red apple", "pie", "red apple", "pie", "go", "go", "stay here", "stay here" }));
    // The first pass of A and B typed and confirmed, the second B begun.
    for (int line = 0; line < 5; ++line) {
        typeLine(before);
        ASSERT_EQ(before.advanceLine(), TypingStream::AdvanceResult::advanced);
    }
    before.typeCharacter(QStringLiteral("g"));

    // What stays typed of each line after the change ("line|typed"), and where typing goes on.
    const auto typedLines = [](const TypingStream &stream) {
        QStringList lines;
        for (const TypingEngine &engine : stream.engines)
            lines.append(engine.target.join(QString()) + u'|' + engine.target.mid(0, engine.cursor).join(QString()));
        return lines;
    };
    // The current line is 5. Without A's four lines before it, it becomes 1; with two lines of a
    // new item in front, it becomes 7. If its item leaves or changes its words, its progress has
    // nowhere to go, but the other lines keep theirs.
    const struct {
        const char *name;
        QList<PracticeItem> items;
        QStringList lines;
        // The current line, or none when the line being typed is gone.
        std::optional<qsizetype> current;
    } cases[] = {
        { "an item before the current one left", { items[1], items[2] },
            { "go|go", "go|g", "stay here|", "stay here|" }, 1 },
        { "an item after the current one left", { items[0], items[1] },
            { "red apple|red apple", "pie|pie", "red apple|red apple", "pie|pie", "go|go", "go|g" }, 5 },
        { "a new item came first", { streamItem("N", "new"), items[0], items[1], items[2] },
            { "new|", "new|", "red apple|red apple", "pie|pie", "red apple|red apple", "pie|pie", "go|go", "go|g",
                "stay here|", "stay here|" },
            7 },
        { "the current item left", { items[0], items[2] },
            { "red apple|red apple", "pie|pie", "red apple|red apple", "pie|pie", "stay here|", "stay here|" },
            std::nullopt },
        { "the current item's words changed", { items[0], streamItem("B", "gone"), items[2] },
            { "red apple|red apple", "pie|pie", "red apple|red apple", "pie|pie", "gone|", "gone|", "stay here|",
                "stay here|" },
            std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TypingStream after = streamOf(c.items, 2, 9);
        // The result maps old line numbers to new ones and has no entry for a line that is gone,
        // so looking up the old current line tells whether typing can go on there.
        const QHash<qsizetype, qsizetype> moved = after.takeProgress(before);
        EXPECT_EQ(typedLines(after), c.lines);
        EXPECT_EQ(moved.contains(before.currentLine), c.current.has_value());
        if (c.current) {
            EXPECT_EQ(after.currentLine, *c.current);
            EXPECT_EQ(moved.value(before.currentLine), *c.current);
        }
        // The totals belong to the session and not to the lines: five stays five even where some
        // of the completed lines have left the stream.
        EXPECT_EQ(after.linesCompleted, 5);
        EXPECT_EQ(after.sessionKeystrokes, before.sessionKeystrokes);
        EXPECT_EQ(after.sessionErrors, before.sessionErrors);
    }
}

TEST(TypingStreamTest, SplitsWordsAtSpacesOnly)
{
    EXPECT_EQ(TypingStream::wordRanges(QStringLiteral(" ab  c\u00E9\td")),
        (QList<TypingStream::WordRange> { { 1, 2 }, { 5, 4 } }));
    TypingStream stream = streamOf({ streamItem("A", "ab cd") }, 1, 48);
    stream.typeCharacter(QStringLiteral("a"));
    stream.typeCharacter(QStringLiteral("b"));
    EXPECT_EQ(stream.currentWordIndex(), 0) << "the space after a word still belongs to it";
    stream.typeCharacter(QStringLiteral(" "));
    EXPECT_EQ(stream.currentWordIndex(), 1);
}

} // namespace
} // namespace lexo
