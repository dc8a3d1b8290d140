/*
 * Tests the ways of reading the text selected in another application: from the focused element,
 * from its ancestors, with retries, and by sending a copy and reading the clipboard. Fakes take
 * the place of the accessibility tree, the clipboard and the copy shortcut, and a manual clock
 * that of time, so deadlines are checked to the millisecond. The copy fallback takes a snapshot,
 * posts the copy, waits for the clipboard to change, reads the text and puts the snapshot back.
 */
#include "LexoPlatform/desktop/SelectionCapture.h"
#include "support/ManualClock.h"
#include "support/fakes/FakeSelectionRoles.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

using ms = std::chrono::milliseconds;
using test::FakeAccessibilityReading;
using test::FakeCopyShortcut;
using test::FakePasteboard;
using test::ManualClock;
using Text = std::optional<QString>;

// Runs one read and keeps its answer; `done` tells whether it has finished.
struct SelectionRead {
    bool done = false;
    Text text;
    QCoro::Task<> task;

    void start(QCoro::Task<Text> read)
    {
        // `self` and the read are parameters because those are copied into the coroutine's frame,
        // while captures would go away with the temporary lambda when start() returns. The object
        // has to stay in place until `done`, since the coroutine writes through the pointer.
        task = [](SelectionRead *self, QCoro::Task<Text> inner) -> QCoro::Task<> {
            self->text = co_await std::move(inner);
            self->done = true;
        }(this, std::move(read));
    }
};

PasteboardItem textItem(const QByteArray &text)
{
    return { { QStringLiteral("text/plain"), text } };
}

class SelectionCaptureTest : public ::testing::Test {
protected:
    // Made with true, the clock lets a sleep end at once and notes it in `sleeps`. `capture` comes
    // last because it is built from the members above it.
    ManualClock clock { true };
    FakeAccessibilityReading tree;
    FakePasteboard pasteboard { clock };
    FakeCopyShortcut copy;
    SelectionCapture capture { tree, &pasteboard, &copy, clock };

    // Only for reads that finish inside start(), as they do with a clock that never holds them; a
    // read still waiting fails the EXPECT.
    Text run(QCoro::Task<Text> read)
    {
        SelectionRead reading;
        reading.start(std::move(read));
        EXPECT_TRUE(reading.done);
        return reading.text;
    }
    // A chain of elements 1 (focused) → 2 → 3 …, each without selected text.
    void chain(int length)
    {
        tree.focused = 1;
        for (int element = 1; element <= length; ++element) {
            FakeAccessibilityReading::Node node;
            if (element < length)
                node.parent = element + 1;
            tree.nodes.insert(element, node);
        }
    }
};

// Line breaks, tabs and the wide space U+3000 count as blank, and text that is blank throughout
// gives none, not an empty string. The two spaces inside "red  apple" stay.
TEST_F(SelectionCaptureTest, TheFocusedSelectionIsTrimmedAtBothEndsOnly)
{
    const struct {
        Text selected;
        Text expected;
    } rows[] = {
        { QStringLiteral("  word\n"), QStringLiteral("word") },
        { QStringLiteral(" \n\t\u3000 "), std::nullopt },
        { QStringLiteral("\tred  apple \r\n"), QStringLiteral("red  apple") },
        { std::nullopt, std::nullopt },
    };
    for (const auto &row : rows) {
        tree.focused = 7;
        tree.nodes[7].selectedText = row.selected;
        EXPECT_EQ(run(capture.readSelectedText()), row.expected)
            << row.selected.value_or(QStringLiteral("<none>")).toStdString();
    }
    tree.focused.reset();
    EXPECT_EQ(run(capture.readSelectedText()), std::nullopt);
}

TEST_F(SelectionCaptureTest, TheAncestorWalkSkipsEmptyTextsAndStopsAfterFiveLevels)
{
    // Element 1 is focused, so its ancestors are 2 to 7: 6 is the fifth and still read, 7 is the
    // sixth and past the limit.
    chain(7);
    tree.nodes[1].selectedText = QStringLiteral("focused");
    tree.nodes[2].selectedText = QStringLiteral("   \n");
    tree.nodes[3].selectedText = QStringLiteral(" grandparent ");
    // The focused element is not read by the walk; an ancestor with blank text does not stop it.
    EXPECT_EQ(run(capture.readSelectedTextFromAncestors()), QStringLiteral("grandparent"));
    EXPECT_FALSE(tree.selectedTextReads.contains(1));

    tree.nodes[3].selectedText.reset();
    tree.nodes[6].selectedText = QStringLiteral("fifth ancestor");
    EXPECT_EQ(run(capture.readSelectedTextFromAncestors()), QStringLiteral("fifth ancestor"));
    tree.nodes[6].selectedText.reset();
    tree.nodes[7].selectedText = QStringLiteral("sixth ancestor");
    EXPECT_EQ(run(capture.readSelectedTextFromAncestors()), std::nullopt);

    // A tree that ends before any text is found.
    chain(3);
    // chain(3) wrote elements 1 to 3 anew and 3 has no parent, so the text still set on 7 can't be
    // reached.
    EXPECT_EQ(run(capture.readSelectedTextFromAncestors()), std::nullopt);
}

// When the focused element gives nothing and the application refuses to expose its tree, the walk
// over the ancestors follows at once. If it accepts, the focused element is read again after 120
// ms, at most twice, and the ancestors come last, so a read that never succeeds waits 2 * 120 =
// 240 ms.
TEST_F(SelectionCaptureTest, RetriesWaitOnlyWhenTheApplicationCouldBeAskedToExposeItsTree)
{
    const struct {
        const char *name;
        bool manualAccessibility;
        std::optional<int> readableAfterReads; // none: the focused element never has text
        Text expected;
        QList<ms> waits;
    } rows[] = {
        { "read at once", false, 0, QStringLiteral("now"), {} },
        { "no application in front or refused", false, std::nullopt, QStringLiteral("ancestor"), {} },
        { "readable at the first retry", true, 0, QStringLiteral("now"), { ms(120) } },
        { "readable at the second retry", true, 1, QStringLiteral("now"), { ms(120), ms(120) } },
        { "never readable", true, std::nullopt, QStringLiteral("ancestor"), { ms(120), ms(120) } },
    };
    for (const auto &row : rows) {
        FakeAccessibilityReading fresh;
        ManualClock waits { true };
        SelectionCapture reader { fresh, nullptr, nullptr, waits };
        fresh.focused = 1;
        fresh.nodes[1] = { 2, std::nullopt };
        fresh.nodes[2] = { std::nullopt, QStringLiteral("ancestor") };
        if (row.readableAfterReads) {
            fresh.nodes[1].selectedText = QStringLiteral(" now ");
            // Counts the retries that still find nothing: 0 is readable after one wait, 1 after
            // two.
            if (row.manualAccessibility)
                fresh.readsUntilReadable[1] = *row.readableAfterReads;
        }
        fresh.manualAccessibilityResult = row.manualAccessibility;
        EXPECT_EQ(run(reader.readSelectedTextWithRetry()), row.expected) << row.name;
        EXPECT_EQ(waits.sleeps, row.waits) << row.name;
    }
}

TEST_F(SelectionCaptureTest, TheCopyFallbackReturnsTheCopiedTextAndPutsEveryItemBack)
{
    // Two items with two types each, so a restore that kept only the text or only the first item
    // would fail.
    const PasteboardSnapshot before {
        { { QStringLiteral("text/plain"), "old" }, { QStringLiteral("text/html"), "<b>old</b>" } },
        { { QStringLiteral("text/uri-list"), "file:///tmp/a.txt" }, { QStringLiteral("image/png"), "\x89PNG" } },
    };
    pasteboard.setItems(before);
    copy.onPost = [this] { pasteboard.setItems({ textItem("  copied words\n") }); };
    const qint64 countBefore = pasteboard.count;

    EXPECT_EQ(run(capture.copySelectionFallback()), QStringLiteral("copied words"));
    EXPECT_EQ(copy.posts, 1);
    EXPECT_EQ(pasteboard.items, before);
    // The copy, the clearing and the write each changed the contents.
    EXPECT_EQ(pasteboard.count, countBefore + 3);
    // A copy answered at once is read without a wait.
    EXPECT_TRUE(clock.sleeps.isEmpty());
}

TEST_F(SelectionCaptureTest, AnEmptyClipboardIsLeftEmptyAfterTheCopy)
{
    copy.onPost = [this] { pasteboard.setItems({ textItem("copied") }); };
    EXPECT_EQ(run(capture.copySelectionFallback()), QStringLiteral("copied"));
    EXPECT_TRUE(pasteboard.items.isEmpty());
    // With nothing to put back, clearing is enough and no write follows.
    EXPECT_EQ(pasteboard.clears, 1);
    EXPECT_EQ(pasteboard.writes, 0);
}

TEST_F(SelectionCaptureTest, ACopyThatChangesNothingOrCopiesNoTextYieldsNoneAndRestores)
{
    const PasteboardSnapshot before { textItem("kept") };
    pasteboard.setItems(before);
    EXPECT_EQ(run(capture.copySelectionFallback()), std::nullopt);
    // No copy answers, so the full 300 ms pass. The snapshot is written back even though nothing
    // changed.
    EXPECT_EQ(clock.sleeps, QList<ms> { ms(300) });
    EXPECT_EQ(pasteboard.items, before);
    EXPECT_EQ(pasteboard.writes, 1);

    // An image alone changes the clipboard but holds no text, so the answer is none and the old
    // contents return.
    copy.onPost = [this] { pasteboard.setItems({ { { QStringLiteral("image/png"), "\x89PNG" } } }); };
    EXPECT_EQ(run(capture.copySelectionFallback()), std::nullopt);
    EXPECT_EQ(pasteboard.items, before);
}

TEST_F(SelectionCaptureTest, ACopyArrivingLateIsReadWhenTheClipboardChanges)
{
    ManualClock manual;
    FakePasteboard slow { manual };
    SelectionCapture late { tree, &slow, &copy, manual };
    SelectionRead reading;
    reading.start(late.copySelectionFallback());
    ASSERT_EQ(copy.posts, 1);
    manual.advance(ms(110));
    EXPECT_FALSE(reading.done);
    slow.setItems({ textItem("late") });
    // Heard in the next turn of the event loop, not inside the clipboard's own call.
    EXPECT_FALSE(reading.done);
    // Moves no time but lets the queued notice run. The read ends at 110 ms, so the change itself
    // wakes it and not the 300 ms deadline.
    manual.advance(ms(0));
    EXPECT_TRUE(reading.done);
    EXPECT_EQ(manual.now(), ms(110));
    EXPECT_EQ(reading.text, QStringLiteral("late"));
    EXPECT_TRUE(slow.items.isEmpty());
}

TEST_F(SelectionCaptureTest, ACopyThatNeverArrivesEndsAtTheDeadlineAndRestores)
{
    ManualClock manual;
    FakePasteboard silent { manual };
    silent.setItems({ textItem("kept") });
    SelectionCapture waiting { tree, &silent, &copy, manual };
    // Several runs in a row: each ends on its own deadline, none left waiting.
    for (int run = 0; run < 3; ++run) {
        const ms start = manual.now();
        SelectionRead reading;
        reading.start(waiting.copySelectionFallback());
        // At 299 ms the read is still open and at 300, which is copyWait, it is over.
        manual.advance(ms(299));
        EXPECT_FALSE(reading.done) << run;
        manual.advance(ms(1));
        EXPECT_TRUE(reading.done) << run;
        EXPECT_EQ(manual.now() - start, SelectionCapture::copyWait) << run;
        EXPECT_EQ(reading.text, std::nullopt) << run;
        EXPECT_EQ(silent.items, PasteboardSnapshot { textItem("kept") }) << run;
        // A wait left behind by a finished read would show up here as a sleeper.
        EXPECT_EQ(manual.sleeperCount(), 0) << run;
    }
}

TEST_F(SelectionCaptureTest, NoCopyIsSentWhenItIsNotSafeOrTheOwnerIsSlow)
{
    const PasteboardSnapshot before { { { QStringLiteral("text/plain"), "kept" },
        { QStringLiteral("text/html"), "<i>kept</i>" } } };
    pasteboard.setItems(before);
    const qint64 countBefore = pasteboard.count;

    copy.ready = false;
    EXPECT_EQ(run(capture.copySelectionFallback()), std::nullopt);
    EXPECT_EQ(copy.posts, 0);

    // Two types at 160 ms each: the snapshot would end after 320 ms.
    copy.ready = true;
    pasteboard.dataDelay = ms(160);
    EXPECT_EQ(run(capture.copySelectionFallback()), std::nullopt);
    EXPECT_EQ(copy.posts, 0);
    // The clipboard was only read: no clearing and the same count, so giving up at this stage
    // leaves nothing to restore.
    EXPECT_EQ(pasteboard.clears, 0);
    EXPECT_EQ(pasteboard.count, countBefore);

    // At 150 ms each it ends in time.
    pasteboard.dataDelay = ms(150);
    copy.onPost = [this] { pasteboard.setItems({ textItem("copied") }); };
    // Two types take 2 * 150 = 300 ms, so a snapshot of exactly 300 is still accepted.
    EXPECT_EQ(run(capture.copySelectionFallback()), QStringLiteral("copied"));
    EXPECT_EQ(pasteboard.items, before);

    // Without a clipboard or a copy shortcut there is no fallback.
    SelectionCapture bare { tree, nullptr, nullptr, clock };
    EXPECT_EQ(run(bare.copySelectionFallback()), std::nullopt);
}

} // namespace
} // namespace lexo
