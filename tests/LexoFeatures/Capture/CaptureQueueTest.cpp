/*
 * Drives the capture turn queue through a rig of fakes and checks its state, input field, timeline
 * and posted turns. A submission opens a stream when nothing runs and otherwise waits; the test
 * then plays the service by pushing events into that stream, and settles so that the queue can
 * take them in. A finished result goes to the timeline and the sync service, after which the next
 * waiting job starts. Failures and cancels free the queue as well. The rig's stream and query
 * lists grow in the order the queue opens them, so an index or first/last picks out the job.
 */
#include "LexoFeatures/Capture/CaptureFakes.h"
#include "support/TempFolder.h"

#include "domain/errors/DomainError.h"
#include "domain/errors/SyncError.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace lexo {
namespace {

using namespace test;

// The translation is fixed, so partials differ by their word alone; the word is what a voice turn
// shows as its query text while it streams.
TranslatePartial partialWord(const QString &word)
{
    TranslatePartial partial;
    partial.word = word;
    partial.translation = QStringLiteral("译");
    return partial;
}

// Gives an empty string both when the state has no error and when its error is not a SyncError, as
// dynamic_cast yields null in either case. A test that compares with a non-empty reason therefore
// checks the error's type as well as its text.
QString reasonOf(const CaptureState &state)
{
    const auto *error = dynamic_cast<const SyncError *>(state.error());
    return error ? error->reason() : QString();
}

TEST(CaptureQueueTest, ASubmittedTextIsNormalisedQueuedAndTheFieldCleared)
{
    CaptureRig rig;
    QSignalSpy ticks(&rig.queue(), &CaptureTurnQueue::submitTickChanged);
    rig.queue().setInputText(QStringLiteral("  don\u2019t   give\nup  "));
    rig.queue().submit(CaptureEntryPoint::floating);
    EXPECT_EQ(rig.translation.queries, QStringList { QStringLiteral("don't give up") });
    EXPECT_EQ(rig.queue().inputText(), QString());
    EXPECT_EQ(rig.queue().submitTick(), 1);
    EXPECT_EQ(ticks.size(), 1);
    EXPECT_EQ(rig.queue().state().kind(), CaptureState::Kind::submitting);
    EXPECT_EQ(rig.queue().state().queryText(), QStringLiteral("don't give up"));
    // The turn says where it was asked.
    rig.translation.streams.first().push(Event::done(result(QStringLiteral("don't give up"))));
    // The result is handled when events run, not inside push; without the settle the upsert list
    // would still be empty.
    settle();
    ASSERT_EQ(rig.sync.upserts.size(), 1);
    EXPECT_EQ(rig.sync.upserts.first().entryPoint, CaptureEntryPoint::floating);
}

// The field keeps what is typed, a space before the next word included; an edit that puts in text the
// submission would change shows the whole text as it will be sent, the caret where the edit left it.
TEST(CaptureQueueTest, AnEditPuttingInTextTheSubmissionWouldChangeShowsAsItWillBeSent)
{
    // One step of editing: the whole text of the field after the edit, not just the inserted part,
    // and the caret's position in that text.
    struct Edit {
        QString text;
        qsizetype caret;
    };
    // The expected caret is counted in the rewritten text. In the row of lines pasted between
    // typed words, the caret at 20 stands after "four" in the raw text; the newline with its two
    // blanks shrinks to one space, so the same place is 18 in "one two three four six". Text can
    // also grow: one ellipsis character becomes three dots, which moves the caret from 10 to 12.
    const struct {
        const char *name;
        QList<Edit> edits;
        QString held;
        qsizetype caret;
    } rows[] = {
        { "a letter typed", { { "Hello", 5 }, { "Hellos", 6 } }, "Hellos", 6 },
        { "a space typed at the end", { { "Hello", 5 }, { "Hello ", 6 } }, "Hello ", 6 },
        { "a second space typed", { { "Hello ", 6 }, { "Hello  ", 7 } }, "Hello  ", 7 },
        { "a letter deleted", { { "Hello world", 11 }, { "Hello orld", 6 } }, "Hello orld", 6 },
        { "a word pasted with its space", { { "I ", 2 }, { "I said ", 7 } }, "I said ", 7 },
        { "a phrase committed by an input method", { { "我想", 2 }, { "我想说你好", 5 } }, "我想说你好", 5 },
        { "lines, blanks and a tab pasted", { { QStringLiteral("\r\nHello\r\n\r\n  world\tagain\r\n"), 26 } },
            "Hello world again", 17 },
        { "lines pasted between typed words",
            { { "one six", 3 }, { QStringLiteral("one two\n  three\u2029four six"), 20 } }, "one two three four six",
            18 },
        { "a tab pasted after typed blanks",
            { { "Hello world", 5 }, { "Hello  world", 6 }, { "Hello \tbig\t world", 11 } }, "Hello big world", 9 },
        { "a paste over the selection", { { "Hello world", 11 }, { "Hello   there ", 14 } }, "Hello there", 11 },
        { "a typographic quote typed", { { "don", 3 }, { QStringLiteral("don\u2019"), 4 } }, "don'", 4 },
        { "an ellipsis pasted", { { "wait", 4 }, { QStringLiteral("wait\u2026 what"), 10 } }, "wait... what", 12 },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        CaptureRig rig;
        qsizetype caret = -1;
        // Each edit is judged against the text the previous one left in the field, so the first
        // entry of a row sets the scene and the last one is under test. Only the last returned
        // caret is compared.
        for (const Edit &edit : row.edits)
            caret = rig.queue().editInput(edit.text, edit.caret);
        EXPECT_EQ(rig.queue().inputText(), row.held);
        EXPECT_EQ(caret, row.caret);
        // The length leaves out blanks at the ends although the field keeps them: "Hello " is held
        // with 6 characters and counts as 5.
        EXPECT_EQ(rig.queue().inputLength(), row.held.trimmed().size());
    }
}

TEST(CaptureQueueTest, BlankInputChangesNothing)
{
    CaptureRig rig;
    QSignalSpy states(&rig.queue(), &CaptureTurnQueue::stateChanged);
    // Holds a zero-width space besides the ordinary blanks, so it must count as blank too, or the
    // submission would send an invisible query.
    const QString blank = QStringLiteral(" \u200B\n\t ");
    rig.queue().setInputText(blank);
    // Read back after the set, so the test asks only that submit leaves the field as it was,
    // whatever the setter made of the blanks.
    const QString held = rig.queue().inputText();
    rig.queue().submit(CaptureEntryPoint::main);
    EXPECT_EQ(rig.queue().inputText(), held);
    EXPECT_EQ(rig.queue().submitTick(), 0);
    EXPECT_TRUE(rig.translation.queries.isEmpty());
    EXPECT_EQ(states.size(), 0);
}

// The backend refuses a text longer than it takes: such input is never sent, so it is never lost.
// What counts is the text as it would be sent, after normalisation.
TEST(CaptureQueueTest, InputLongerThanTheBackendTakesStaysInTheFieldAndIsNotSent)
{
    // The length is the one expected after normalisation, and sent decides every other expectation
    // of the row.
    struct Case {
        const char *name;
        QString input;
        qsizetype length;
        bool sent;
    };
    const QString limit(CaptureTurnQueue::maxQueryLength, u'a');
    // In the last row 250 and 249 letters are joined by five blanks and wrapped in six more, 510
    // characters raw. Collapsed and trimmed that is 250 + 1 + 249 = 500, which must equal
    // maxQueryLength; a change of the limit needs new numbers here.
    const Case cases[] = {
        { "pasted, 629 characters", QString(629, u'x'), 629, false },
        { "one over", limit + u'a', CaptureTurnQueue::maxQueryLength + 1, false },
        { "exactly the limit", limit, CaptureTurnQueue::maxQueryLength, true },
        { "over only before its spaces collapse",
            QStringLiteral("  ") + limit.left(250) + QStringLiteral("     ") + limit.left(249)
                + QStringLiteral("\n\n  "),
            CaptureTurnQueue::maxQueryLength, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CaptureRig rig;
        QSignalSpy ticks(&rig.queue(), &CaptureTurnQueue::submitTickChanged);
        rig.queue().setInputText(c.input);
        // Length and the too-long flag are checked before submit, since a submission that goes
        // through clears the field and with it both values.
        EXPECT_EQ(rig.queue().inputLength(), c.length);
        EXPECT_EQ(rig.queue().isInputTooLong(), !c.sent);
        EXPECT_EQ(rig.vm().isInputTooLong(), !c.sent);
        rig.queue().submit(CaptureEntryPoint::main);
        EXPECT_EQ(rig.translation.queries.size(), c.sent ? 1 : 0);
        // A refused text must stay exactly as it was entered, with no tick and the state still
        // idle, so the user can shorten it.
        EXPECT_EQ(rig.queue().inputText(), c.sent ? QString() : c.input);
        EXPECT_EQ(ticks.size(), c.sent ? 1 : 0);
        EXPECT_EQ(rig.queue().state().kind(), c.sent ? CaptureState::Kind::submitting : CaptureState::Kind::idle);
        if (c.sent) {
            EXPECT_EQ(rig.queue().inputLength(), 0);
            EXPECT_FALSE(rig.queue().isInputTooLong());
        }
    }
}

// The queue runs one job at a time. Equal texts are not merged: "two" submitted twice gives two
// queries and two turns with different ids.
TEST(CaptureQueueTest, SubmitsWhileStreamingRunInOrderEachWithItsOwnTurn)
{
    CaptureRig rig;
    QStringList finalized;
    // The handler runs inside the signal, so it sees the timeline as it is at that moment. A
    // failed ASSERT here leaves the lambda only, not the whole test.
    QObject::connect(&rig.queue(), &CaptureTurnQueue::turnFinalized, [&](const QString &id) {
        // Emitted after the append: the save flow finds the turn.
        ASSERT_FALSE(rig.timeline().items().isEmpty());
        EXPECT_EQ(rig.timeline().items().last().id, id);
        finalized.append(id);
    });
    for (const char *text : { "one", "two", "two" }) {
        rig.queue().setInputText(QString::fromLatin1(text));
        rig.queue().submit(CaptureEntryPoint::main);
    }
    // The other two are waiting: their streams are not opened before the first job ends.
    EXPECT_EQ(rig.translation.queries, QStringList { QStringLiteral("one") });
    EXPECT_EQ(rig.queue().state().queryText(), QStringLiteral("one"));

    for (int i = 0; i < 3; ++i) {
        // Finishing job i is what opens stream i + 1. The check comes before the index below,
        // which would otherwise reach past the end of the list if a job did not start.
        ASSERT_EQ(rig.translation.streams.size(), i + 1);
        rig.translation.streams[i].push(Event::partial(partialWord(rig.translation.queries[i])));
        rig.translation.streams[i].push(Event::done(result(rig.translation.queries[i])));
        settle();
    }
    EXPECT_EQ(rig.translation.queries, (QStringList { "one", "two", "two" }));
    // The signals came in the same order as the turns stand in the timeline, one for each turn.
    EXPECT_EQ(ids(rig.timeline().items()), finalized);
    ASSERT_EQ(finalized.size(), 3);
    EXPECT_NE(finalized[1], finalized[2]);
    EXPECT_EQ(rig.sync.upserts.size(), 3);
    EXPECT_EQ(rig.queue().state().kind(), CaptureState::Kind::finalized);
    // Nothing runs: the next submission starts at once.
    rig.queue().setInputText(QStringLiteral("four"));
    rig.queue().submit(CaptureEntryPoint::main);
    EXPECT_EQ(rig.translation.queries.size(), 4);
}

// Anything but a done event makes the turn fail, with a reason that tells how the stream ended. A
// failed turn keeps its query text, adds nothing to the timeline and does not block the queue.
TEST(CaptureQueueTest, HowATextStreamEnds)
{
    struct Case {
        const char *name;
        std::function<void(FakeEventStream<Event> &)> script;
        QString reason;
    };
    // A stream that ends after partials and one that ends with no event at all have different
    // reasons. An error event with a code puts it in brackets before the message: "[E42] model
    // busy".
    const QList<Case> cases {
        { "partials, then the end",
            [](FakeEventStream<Event> &s) {
                s.push(Event::partial(partialWord(QStringLiteral("r"))));
                s.end();
            },
            QStringLiteral("stream ended without done event") },
        { "no event", [](FakeEventStream<Event> &s) { s.end(); }, QStringLiteral("no event received") },
        { "an error event, then the end",
            [](FakeEventStream<Event> &s) {
                s.push(Event::partial(partialWord(QStringLiteral("r"))));
                s.push(Event::error(QStringLiteral("model busy"), QStringLiteral("E42")));
            },
            QStringLiteral("[E42] model busy") },
        { "a failure while reading",
            [](FakeEventStream<Event> &s) { s.fail(SyncError::streamAborted(QStringLiteral("cut"))); },
            QStringLiteral("cut") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CaptureRig rig;
        rig.queue().setInputText(QStringLiteral("run"));
        rig.queue().submit(CaptureEntryPoint::main);
        c.script(rig.translation.streams.first());
        settle();
        EXPECT_EQ(rig.queue().state().kind(), CaptureState::Kind::failed);
        EXPECT_EQ(rig.queue().state().queryText(), QStringLiteral("run"));
        EXPECT_EQ(reasonOf(rig.queue().state()), c.reason);
        EXPECT_TRUE(rig.timeline().items().isEmpty());
        rig.queue().setInputText(QStringLiteral("again"));
        rig.queue().submit(CaptureEntryPoint::main);
        EXPECT_EQ(rig.translation.queries.size(), 2) << "the next submission starts at once";
    }
}

// Both failures come from opening the stream, before any event. A LexoError must come through with
// its own code, as that code tells the missing consent from other failures.
TEST(CaptureQueueTest, FailuresBeforeTheStreamKeepALexoErrorAndWrapAnyOther)
{
    CaptureRig rig;
    rig.translation.openError = std::shared_ptr<const LexoError>(DomainError::aiConsentRequired().clone());
    rig.queue().setInputText(QStringLiteral("run"));
    rig.queue().submit(CaptureEntryPoint::main);
    settle();
    ASSERT_NE(rig.queue().state().error(), nullptr);
    EXPECT_EQ(rig.queue().state().error()->code(), DomainError::aiConsentRequired().code());

    // The fake now throws something that is not a LexoError. The retry sends the failed text
    // again, so no new input is needed.
    rig.translation.openError.reset();
    rig.translation.throwForeign = true;
    rig.queue().retry();
    settle();
    EXPECT_EQ(rig.queue().state().kind(), CaptureState::Kind::failed);
    // The message can be read here only if the foreign exception was wrapped in a SyncError, since
    // reasonOf gives an empty string for other types.
    EXPECT_EQ(reasonOf(rig.queue().state()), QStringLiteral("socket reset"))
        << reasonOf(rig.queue().state()).toStdString();
}

// Voice streams have their own reasons: with no event at all the user is told that nothing was
// heard, while partials without a done event count as a broken stream.
TEST(CaptureQueueTest, HowAVoiceStreamEnds)
{
    struct Case {
        const char *name;
        std::function<void(FakeEventStream<Event> &)> script;
        QString reason;
    };
    const QList<Case> cases {
        { "partials, then the end",
            [](FakeEventStream<Event> &s) {
                s.push(Event::partial(partialWord(QStringLiteral("hello"))));
                s.end();
            },
            QStringLiteral("voice stream ended without done") },
        { "nothing recognised", [](FakeEventStream<Event> &s) { s.end(); }, QStringLiteral("没有听清，请再说一遍") },
        { "an error event", [](FakeEventStream<Event> &s) { s.push(Event::error(QStringLiteral("bad audio"))); },
            QStringLiteral("bad audio") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CaptureRig rig;
        rig.queue().submitVoice(QUrl::fromLocalFile(QStringLiteral("/tmp/none.m4a")), CaptureEntryPoint::main);
        EXPECT_EQ(rig.queue().submitTick(), 1);
        // A voice turn has no text of its own at the start, so the query text is empty until a
        // word is recognised.
        EXPECT_EQ(rig.queue().state().queryText(), QString());
        c.script(rig.voice.streams.first());
        settle();
        EXPECT_EQ(rig.queue().state().kind(), CaptureState::Kind::failed);
        // Empty in the first row too, although its partial had recognised "hello": a failed voice
        // turn does not keep the partial's word.
        EXPECT_EQ(rig.queue().state().queryText(), QString());
        EXPECT_EQ(reasonOf(rig.queue().state()), c.reason);
        // A failed voice turn has nothing to retry.
        rig.queue().retry();
        EXPECT_EQ(rig.queue().submitTick(), 1);
        EXPECT_EQ(rig.queue().inputText(), QString());
    }
}

// The query text follows the recognition, "hel" from the partial and then "hello" from the final
// result.
TEST(CaptureQueueTest, AVoiceTurnTakesTheRecognisedWordAndIsPostedAsVoice)
{
    CaptureRig rig;
    rig.queue().submitVoice(QUrl::fromLocalFile(QStringLiteral("/tmp/v.m4a")), CaptureEntryPoint::floating);
    FakeEventStream<Event> &stream = rig.voice.streams.first();
    stream.push(Event::partial(partialWord(QStringLiteral("hel"))));
    settle();
    EXPECT_EQ(rig.queue().state().kind(), CaptureState::Kind::streaming);
    EXPECT_EQ(rig.queue().state().queryText(), QStringLiteral("hel"));
    stream.push(Event::done(result(QStringLiteral("hello"))));
    settle();
    EXPECT_EQ(rig.queue().state().queryText(), QStringLiteral("hello"));
    ASSERT_EQ(rig.sync.upserts.size(), 1);
    EXPECT_EQ(rig.sync.upserts.first().source, CaptureTurnWireSource::voice);
    EXPECT_EQ(rig.sync.upserts.first().entryPoint, CaptureEntryPoint::floating);
}

TEST(CaptureQueueTest, RecordingsThatNeverReachTheVoiceServiceAreDeleted)
{
    TempFolder folder;
    // Writes a real file so that its deletion can be seen on disk. The lambda returns a value,
    // which rules out ASSERT; the file is closed when it returns, before the queue gets the path.
    const auto recording = [&](const char *name) {
        const QString path = folder.path() + u'/' + QLatin1String(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("aac");
        return path;
    };

    // Without a voice service.
    {
        CaptureRig rig(CaptureRig::Options { .voice = false });
        const QString path = recording("a.m4a");
        rig.queue().submitVoice(QUrl::fromLocalFile(path), CaptureEntryPoint::main);
        settle();
        EXPECT_EQ(reasonOf(rig.queue().state()), QStringLiteral("voice service unavailable"));
        EXPECT_FALSE(QFile::exists(path));
    }
    // Dropped from the queue by a cancel, and left queued when the model goes.
    {
        CaptureRig rig;
        // Keeps the queue busy, so the recording behind it waits and is not handed to the voice
        // service.
        rig.queue().setInputText(QStringLiteral("busy"));
        rig.queue().submit(CaptureEntryPoint::main);
        const QString dropped = recording("b.m4a");
        rig.queue().submitVoice(QUrl::fromLocalFile(dropped), CaptureEntryPoint::main);
        rig.queue().cancelTranslation();
        EXPECT_FALSE(QFile::exists(dropped));

        // The cancel emptied the queue, so a new running job is needed to keep the second
        // recording waiting.
        rig.queue().setInputText(QStringLiteral("busy"));
        rig.queue().submit(CaptureEntryPoint::main);
        const QString queued = recording("c.m4a");
        rig.queue().submitVoice(QUrl::fromLocalFile(queued), CaptureEntryPoint::main);
        // Destroys the model and the queue with it. From here on the test may use the paths and
        // the rig's fakes, but not rig.queue().
        rig.model.reset();
        EXPECT_FALSE(QFile::exists(queued));
        // Neither recording was handed over, so deleting both files was left to the queue.
        EXPECT_TRUE(rig.voice.files.isEmpty());
    }
}

TEST(CaptureQueueTest, CancelThenSubmitClosesTheOldStreamAndTheNewJobKeepsItsText)
{
    CaptureRig rig;
    rig.queue().setInputText(QStringLiteral("old"));
    rig.queue().submit(CaptureEntryPoint::main);
    rig.queue().setInputText(QStringLiteral("queued"));
    rig.queue().submit(CaptureEntryPoint::main);
    // Taken by value, as the next submission appends to the list and could leave a reference
    // dangling. The copy shares its state with the queue's stream: it sees the drop and can still
    // push late events.
    FakeEventStream<Event> old = rig.translation.streams.first();
    old.push(Event::partial(partialWord(QStringLiteral("o"))));
    settle();

    rig.queue().cancelTranslation();
    // Cancelling lets go of the stream itself and does not just ignore its events.
    EXPECT_TRUE(old.isDropped());
    EXPECT_EQ(rig.queue().state().kind(), CaptureState::Kind::idle);

    rig.queue().setInputText(QStringLiteral("new"));
    rig.queue().submit(CaptureEntryPoint::main);
    EXPECT_EQ(rig.translation.queries, (QStringList { "old", "new" })) << "the queued job went with the cancel";
    // The old stream's end and late events land nowhere.
    old.push(Event::done(result(QStringLiteral("old"))));
    old.end();
    settle();
    EXPECT_EQ(rig.queue().state().kind(), CaptureState::Kind::submitting);
    EXPECT_EQ(rig.queue().state().queryText(), QStringLiteral("new"));
    EXPECT_TRUE(rig.timeline().items().isEmpty());
    // The new job still runs: another waits behind it.
    rig.queue().setInputText(QStringLiteral("next"));
    rig.queue().submit(CaptureEntryPoint::main);
    // Still two queries: if the cancelled job's late end had cleared the running mark, "next"
    // would have started beside "new".
    EXPECT_EQ(rig.translation.queries, (QStringList { "old", "new" }));
}

// A state observer may call back into the queue while submit is still running. The job's start
// must notice the cancel once the signal returns, or it would open a stream for a job that is
// gone.
TEST(CaptureQueueTest, ACancelFromAStateObserverLeavesTheQueueFree)
{
    CaptureRig rig;
    QObject::connect(&rig.queue(), &CaptureTurnQueue::stateChanged, &rig.vm(), [&] {
        // Cancels from inside the job's start, before its stream is opened.
        if (rig.queue().state().kind() == CaptureState::Kind::submitting && rig.queue().state().queryText() == u"x")
            rig.queue().cancelTranslation();
    });
    rig.queue().setInputText(QStringLiteral("x"));
    rig.queue().submit(CaptureEntryPoint::main);
    settle();
    // No stream was opened at all, not one opened and then dropped.
    EXPECT_TRUE(rig.translation.streams.isEmpty());
    EXPECT_EQ(rig.queue().state().kind(), CaptureState::Kind::idle);
    rig.queue().setInputText(QStringLiteral("y"));
    rig.queue().submit(CaptureEntryPoint::main);
    EXPECT_EQ(rig.translation.queries, QStringList { QStringLiteral("y") });
}

// Retry takes no entry point, so the queue has to remember the one of the failed submission; here
// selection must reach the posted turn.
TEST(CaptureQueueTest, RetryPutsTheTextBackAndQueuesItWithTheLastEntryPoint)
{
    CaptureRig rig;
    rig.queue().setInputText(QStringLiteral("run"));
    rig.queue().submit(CaptureEntryPoint::selection);
    // An end without events is the shortest way to a failed turn, the one state this test retries
    // from.
    rig.translation.streams.first().end();
    settle();
    ASSERT_EQ(rig.queue().state().kind(), CaptureState::Kind::failed);
    rig.queue().retry();
    // The text stays visible in the field after a retry, whereas a plain submit clears it.
    EXPECT_EQ(rig.queue().inputText(), QStringLiteral("run"));
    EXPECT_EQ(rig.queue().submitTick(), 2);
    // The retry opened a second stream; the first one has ended, so the result goes to the last.
    rig.translation.streams.last().push(Event::done(result(QStringLiteral("run"))));
    settle();
    ASSERT_EQ(rig.sync.upserts.size(), 1);
    EXPECT_EQ(rig.sync.upserts.first().entryPoint, CaptureEntryPoint::selection);
}

// The result is still shown through the state, but nothing is stored: the timeline stays empty at
// revision 0 and turnFinalized is not emitted, so its listeners are never given an id the timeline
// lacks.
TEST(CaptureQueueTest, WithoutTheTimelineServiceAFinishedTurnStaysLiveOnly)
{
    CaptureRig rig(CaptureRig::Options { .captureSync = false });
    QSignalSpy finalized(&rig.queue(), &CaptureTurnQueue::turnFinalized);
    rig.queue().setInputText(QStringLiteral("run"));
    rig.queue().submit(CaptureEntryPoint::main);
    rig.translation.streams.first().push(Event::done(result(QStringLiteral("run"))));
    settle();
    EXPECT_EQ(rig.queue().state().kind(), CaptureState::Kind::finalized);
    EXPECT_TRUE(rig.timeline().items().isEmpty());
    EXPECT_EQ(rig.timeline().revision(), 0);
    EXPECT_EQ(finalized.size(), 0);
}

TEST(CaptureQueueTest, NotificationRules)
{
    CaptureRig rig;
    QSignalSpy input(&rig.queue(), &CaptureTurnQueue::inputTextChanged);
    QSignalSpy states(&rig.queue(), &CaptureTurnQueue::stateChanged);
    rig.queue().setInputText(QStringLiteral("a"));
    // Setting the same text again is silent. The count is checked before the submit, which clears
    // the field and so changes the text once more.
    rig.queue().setInputText(QStringLiteral("a"));
    EXPECT_EQ(input.size(), 1);

    rig.queue().submit(CaptureEntryPoint::main);
    const TranslatePartial same = partialWord(QStringLiteral("a"));
    rig.translation.streams.first().push(Event::partial(same));
    rig.translation.streams.first().push(Event::partial(same));
    settle();
    // submitting, then two equal partials: a state has no equality, every assignment notifies.
    EXPECT_EQ(states.size(), 3);

    rig.queue().cancelTranslation();
    rig.queue().cancelTranslation();
    // Three notifications so far and one for each cancel make five; the second cancel notifies
    // although the state was idle already.
    EXPECT_EQ(states.size(), 5);
}

} // namespace
} // namespace lexo
