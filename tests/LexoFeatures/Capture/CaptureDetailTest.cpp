/*
 * Checks how opening a timeline turn streams its detail. toggleDetail sends a request, field
 * events fill the detail, and done caches the result under the turn's id, so that a reopen needs
 * no request. The view model knows which turn is expanded, while its detail stream holds the
 * fields, the error, the cache and a generation number. Tests push events into fake streams,
 * numbered in the order they were opened, and settle before they read the outcome. Closing a turn,
 * opening another and signing out drop the running stream.
 */
#include "LexoFeatures/Capture/CaptureFakes.h"
#include "domain/errors/StreamErrorMapper.h"
#include "domain/errors/SyncError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using namespace test;
using DetailStreamField = PreviewFieldName::Kind;

// Fills in what a detail request is built from. The word carries the id, "word-A" for "A", so that
// a recorded request can be matched to its turn. Passing nullopt gives a turn without a content
// type.
CaptureTimelineItem detailTurn(const QString &id, std::optional<PreviewContentType> type = PreviewContentType::word)
{
    CaptureTimelineItem turn;
    turn.id = id;
    turn.word = QStringLiteral("word-") + id;
    turn.translation = QStringLiteral("译");
    turn.contentType = type;
    return turn;
}

// The text is wrapped in an object because QJsonDocument is built around an object or an array at
// the top level, while the tests also need bare strings, numbers and null. "3" is parsed as
// {"v":3}, and the value of v is returned.
JSONValue detailJson(const char *text)
{
    return QJsonDocument::fromJson(QByteArray("{\"v\":") + text + "}").object().value(QLatin1String("v"));
}

PreviewStreamEvent previewFieldEvent(DetailStreamField name, const char *value)
{
    return PreviewStreamEvent::field(PreviewFieldName(name), detailJson(value));
}

class CaptureDetailStreamTest : public ::testing::Test {
protected:
    CaptureRig rig;

    CaptureViewModel &vm() { return rig.vm(); }
    // The list is indexed directly, so the stream must have been opened already; settle after a
    // toggle or retry before asking for it.
    FakeEventStream<PreviewStreamEvent> &stream(int index) { return rig.preview.streams[index]; }
    // This is a toggle: called again for the turn that is open, it closes it. Settling lets the
    // request start, so the stream is there when this returns.
    void open(const CaptureTimelineItem &turn)
    {
        vm().toggleDetail(turn);
        settle();
    }
};

TEST_F(CaptureDetailStreamTest, FieldsStreamIntoTheDetailAndDoneCachesItSoAReopenSendsNoRequest)
{
    const CaptureTimelineItem turn = detailTurn(QStringLiteral("A"));
    open(turn);
    EXPECT_EQ(vm().expandedItemID(), QStringLiteral("A"));
    EXPECT_TRUE(vm().detailStream()->isStreaming());
    ASSERT_EQ(rig.preview.streams.size(), 1);

    stream(0).push(previewFieldEvent(DetailStreamField::exampleSentence, R"("An apple a day.")"));
    // An entry counts if it is a string, or an object with a string under text, word or phrase. 5
    // and {"x":"y"} drop out, the empty string stays, and {"text":3,"word":"w"} falls through to
    // its word because 3 is not a string.
    stream(0).push(previewFieldEvent(DetailStreamField::collocations,
        R"(["a", {"text":"b"}, {"word":"c"}, {"phrase":"d"}, 5, {"x":"y"}, "", {"text":3,"word":"w"}])"));
    settle();
    EXPECT_EQ(vm().detailStream()->detail().exampleSentence, QStringLiteral("An apple a day."));
    EXPECT_EQ(vm().detailStream()->detail().collocations, (QList<QString> { "a", "b", "c", "d", "", "w" }));
    EXPECT_TRUE(vm().detailStream()->isStreaming());

    stream(0).push(PreviewStreamEvent::done());
    settle();
    EXPECT_FALSE(vm().detailStream()->isStreaming());
    EXPECT_FALSE(vm().detailStream()->isRunning());
    // A copy taken before the close below resets the live detail; both the cache and the reopened
    // detail are compared with it.
    const CaptureDetail delivered = vm().detailStream()->detail();
    EXPECT_EQ(vm().detailStream()->finished().value(QStringLiteral("A")), delivered);

    open(turn); // closes
    EXPECT_EQ(vm().expandedItemID(), std::nullopt);
    EXPECT_EQ(vm().detailStream()->detail(), CaptureDetail::empty());
    open(turn);
    EXPECT_EQ(vm().detailStream()->detail(), delivered);
    EXPECT_FALSE(vm().detailStream()->isStreaming());
    EXPECT_EQ(rig.preview.requests.size(), 1);
}

TEST_F(CaptureDetailStreamTest, TheRequestCarriesTypeUnitAndMeaningsWithTheirOrder)
{
    CaptureTimelineItem saved = detailTurn(QStringLiteral("A"), PreviewContentType::phrase);
    saved.savedUnitID = QStringLiteral("u1");
    saved.meanings = QList<TranslationMeaning> { { QStringLiteral("n."), QStringLiteral("apple") },
        { QStringLiteral("v."), QStringLiteral("to pick") } };
    CaptureTimelineItem untyped = detailTurn(QStringLiteral("B"), std::nullopt);
    untyped.savedUnitID = QStringLiteral("u2");
    CaptureTimelineItem sentence = detailTurn(QStringLiteral("C"), PreviewContentType::sentence);
    // An empty list is not the same as no list: it is sent as an empty list, while the untyped
    // turn, which has no meanings set, sends nullopt.
    sentence.meanings = QList<TranslationMeaning> {};

    open(saved);
    open(untyped);
    open(sentence);
    // The number in a meaning is its position in the turn: 0 for "apple", 1 for "to pick". The
    // saved unit id goes along for the first turn, which has both a content type and a unit.
    const QList<FakePreview::Request> expected {
        { QStringLiteral("word-A"), QStringLiteral("PHRASE"),
            QList<LibraryMeaning> { { QStringLiteral("n."), QStringLiteral("apple"), 0 },
                { QStringLiteral("v."), QStringLiteral("to pick"), 1 } },
            QStringLiteral("u1") },
        // Without a content type: a word, and no unit id even when the turn is saved.
        { QStringLiteral("word-B"), QStringLiteral("WORD"), std::nullopt, std::nullopt },
        { QStringLiteral("word-C"), QStringLiteral("SENTENCE"), QList<LibraryMeaning> {}, std::nullopt },
    };
    EXPECT_EQ(rig.preview.requests, expected);
}

TEST_F(CaptureDetailStreamTest, FieldValuesAreConvertedAndReplaceWholeFields)
{
    open(detailTurn(QStringLiteral("A")));
    // The steps share one stream and one detail, so their order matters. The number clears the
    // "from Latin" stored just before it, the object clears the synonyms ["x"], and the last check
    // counts on etymology still being empty from the second step.
    struct Step {
        PreviewStreamEvent event;
        std::function<bool(const CaptureDetail &)> holds;
        const char *what;
    };
    const Step steps[] = {
        { previewFieldEvent(DetailStreamField::etymology, R"("from Latin")"),
            [](const CaptureDetail &d) { return d.etymology == u"from Latin"; }, "a string is stored" },
        { previewFieldEvent(DetailStreamField::etymology, "3"), [](const CaptureDetail &d) { return !d.etymology; },
            "a number clears the text" },
        { previewFieldEvent(DetailStreamField::usageNotes, "null"),
            [](const CaptureDetail &d) { return !d.usageNotes; }, "null is absent" },
        { previewFieldEvent(DetailStreamField::variations, R"("")"),
            [](const CaptureDetail &d) { return d.variations == u""; }, "an empty string stays" },
        { previewFieldEvent(DetailStreamField::synonyms, R"(["x"])"),
            [](const CaptureDetail &d) { return d.synonyms == QList<QString> { "x" }; }, "a text list" },
        { previewFieldEvent(DetailStreamField::synonyms, R"({"a":1})"),
            [](const CaptureDetail &d) { return d.synonyms.isEmpty(); }, "a list field that is not an array is empty" },
        { previewFieldEvent(
              DetailStreamField::learnerTraps, R"(["x", {"trap":"y","correct":"z"}, {"trap":""}, {"correct":"c"}])"),
            [](const CaptureDetail &d) {
                // A plain string becomes a trap with an empty correct form, so "x" gives the first
                // entry. {"trap":""} and {"correct":"c"} are dropped because they have no trap
                // text.
                return d.learnerTraps
                    == QList<LearnerTrap> { { QString(), std::nullopt, QStringLiteral("x") },
                           { QStringLiteral("z"), std::nullopt, QStringLiteral("y") } };
            },
            "traps" },
        { previewFieldEvent(
              DetailStreamField::similarPhrases, R"([{"phrase":"","text":"t"}, {"text":"t","frequency":2}])"),
            [](const CaptureDetail &d) {
                // One entry comes out of the two, with an empty phrase and the text "t". The
                // comparison with QString() works for "" too, as Qt treats null and empty strings
                // as equal.
                return d.similarPhrases == QList<SimilarPhrase> { { QString(), "t" } };
            },
            "phrases" },
        { PreviewStreamEvent::field(PreviewFieldName::unknown(QStringLiteral("mystery")), detailJson(R"("?")")),
            [](const CaptureDetail &d) { return d.extensions.isEmpty() && d.etymology == std::nullopt; },
            "an unknown field is ignored" },
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        // Pushed and settled one at a time, so that a check sees the detail right after its own
        // event and not after the whole series.
        stream(0).push(step.event);
        settle();
        EXPECT_TRUE(step.holds(vm().detailStream()->detail()));
    }
}

TEST_F(CaptureDetailStreamTest, AnErrorEventKeepsTheFieldsAndCachesNothing)
{
    open(detailTurn(QStringLiteral("A")));
    stream(0).push(previewFieldEvent(DetailStreamField::etymology, R"("e")"));
    stream(0).push(PreviewStreamEvent::error(QStringLiteral("model busy"), QStringLiteral("BUSY")));
    settle();
    ASSERT_TRUE(vm().detailStream()->hasError());
    const auto *mapped = dynamic_cast<const SyncError *>(vm().detailStream()->error());
    ASSERT_NE(mapped, nullptr);
    // The expected reason comes from the same mapper, so this checks that the message and code of
    // the event reach it, whatever reason they map to.
    EXPECT_EQ(mapped->reason(), StreamErrorMapper::map(QStringLiteral("model busy"), QStringLiteral("BUSY")).reason());
    EXPECT_EQ(vm().detailStream()->detail().etymology, QStringLiteral("e"));
    EXPECT_FALSE(vm().detailStream()->isStreaming());
    // The run ended without done, so the etymology that is still shown must not be kept as a
    // finished detail.
    EXPECT_TRUE(vm().detailStream()->finished().isEmpty());
}

TEST_F(CaptureDetailStreamTest, AThrownFailureBecomesTheDetailErrorOnlyWhileTheTurnIsOpen)
{
    // Makes the opening itself fail, before an event can arrive. This error reaches the detail
    // with its own code.
    rig.preview.openError = std::shared_ptr<const LexoError>(serverDown().clone());
    open(detailTurn(QStringLiteral("A")));
    ASSERT_TRUE(vm().detailStream()->hasError());
    EXPECT_EQ(vm().detailStream()->error()->code(), serverDown().code());
    EXPECT_FALSE(vm().detailStream()->isStreaming());

    rig.preview.openError.reset();
    rig.preview.throwForeign = true;
    // The failed turn is still the expanded one, which is why a retry is accepted here.
    vm().retryDetail(detailTurn(QStringLiteral("A")));
    settle();
    ASSERT_TRUE(vm().detailStream()->hasError());
    const auto *aborted = dynamic_cast<const SyncError *>(vm().detailStream()->error());
    ASSERT_NE(aborted, nullptr);
    // In contrast to the failure above, which kept its own code, this one has to come out as a
    // SyncError of kind streamAborted.
    EXPECT_EQ(aborted->kind(), SyncError::Kind::streamAborted);

    // A stream that fails after its turn was closed reports nothing.
    rig.preview.throwForeign = false;
    vm().retryDetail(detailTurn(QStringLiteral("A")));
    settle();
    // Collapsed before the stream fails; otherwise the failure would belong to the open turn and
    // be shown.
    vm().collapseDetail();
    stream(0).fail(serverDown());
    settle();
    EXPECT_FALSE(vm().detailStream()->hasError());
}

TEST_F(CaptureDetailStreamTest, OpeningAnotherTurnDropsTheOldStreamAndALateEndLeavesTheNewOneStreaming)
{
    open(detailTurn(QStringLiteral("A")));
    open(detailTurn(QStringLiteral("B")));
    ASSERT_EQ(rig.preview.streams.size(), 2);
    EXPECT_TRUE(stream(0).isDropped());
    EXPECT_EQ(vm().expandedItemID(), QStringLiteral("B"));

    // These events belong to turn A, which is no longer open. Had they been taken, B would show
    // "late" and its stream would count as finished.
    stream(0).push(previewFieldEvent(DetailStreamField::etymology, R"("late")"));
    stream(0).push(PreviewStreamEvent::done());
    stream(0).end();
    settle();
    EXPECT_EQ(vm().detailStream()->detail(), CaptureDetail::empty());
    EXPECT_TRUE(vm().detailStream()->isStreaming());
    EXPECT_TRUE(vm().detailStream()->isRunning());
    // A was left before it was complete, so the late done must not put it into the cache.
    EXPECT_FALSE(vm().detailStream()->finished().contains(QStringLiteral("A")));
}

TEST_F(CaptureDetailStreamTest, RetryStreamsTheOpenTurnAgainFromEmptyAndReplacesTheCache)
{
    const CaptureTimelineItem turn = detailTurn(QStringLiteral("A"));
    open(turn);
    stream(0).push(previewFieldEvent(DetailStreamField::etymology, R"("first")"));
    stream(0).push(PreviewStreamEvent::done());
    settle();

    vm().retryDetail(detailTurn(QStringLiteral("B"))); // not the open turn
    settle();
    EXPECT_EQ(rig.preview.streams.size(), 1);

    vm().retryDetail(turn);
    // Read before settle on purpose: retryDetail itself resets the detail and marks it as
    // streaming, without waiting for the new stream to open.
    EXPECT_EQ(vm().detailStream()->detail(), CaptureDetail::empty());
    EXPECT_TRUE(vm().detailStream()->isStreaming());
    settle();
    ASSERT_EQ(rig.preview.streams.size(), 2);
    stream(1).push(previewFieldEvent(DetailStreamField::etymology, R"("second")"));
    stream(1).push(PreviewStreamEvent::done());
    settle();
    // The second done replaces the entry for A. A retry answered from the cache would still read
    // "first" here.
    EXPECT_EQ(vm().detailStream()->finished().value(QStringLiteral("A")).etymology, QStringLiteral("second"));
}

TEST_F(CaptureDetailStreamTest, WithoutADetailServiceATurnOpensEmptyAndRetryDoesNothing)
{
    // A rig of its own, because the one in the fixture comes with a preview service.
    CaptureRig bare { CaptureRig::Options { .preview = false } };
    const CaptureTimelineItem turn = detailTurn(QStringLiteral("A"));
    bare.vm().toggleDetail(turn);
    EXPECT_EQ(bare.vm().expandedItemID(), QStringLiteral("A"));
    EXPECT_FALSE(bare.vm().detailStream()->isStreaming());
    EXPECT_FALSE(bare.vm().detailStream()->hasError());
    bare.vm().retryDetail(turn);
    EXPECT_FALSE(bare.vm().detailStream()->isStreaming());
    // Still 0, so neither the opening nor the retry started a run.
    EXPECT_EQ(bare.vm().detailStream()->generation(), 0u);
}

TEST_F(CaptureDetailStreamTest, CollapseResetsEverythingButTheGenerationAndTheSignOutResetCollapses)
{
    vm().collapseDetail();
    // Collapsing with nothing open doesn't count as a run.
    EXPECT_EQ(vm().detailStream()->generation(), 0u);
    open(detailTurn(QStringLiteral("A")));
    stream(0).push(previewFieldEvent(DetailStreamField::etymology, R"("e")"));
    settle();
    // Signing out has to let go of the open turn and its running stream; the checks below are the
    // same as for a plain collapse.
    await(vm().resetForSignOut());
    EXPECT_EQ(vm().expandedItemID(), std::nullopt);
    EXPECT_EQ(vm().detailStream()->detail(), CaptureDetail::empty());
    EXPECT_FALSE(vm().detailStream()->isStreaming());
    EXPECT_TRUE(stream(0).isDropped());
    // The 1 comes from the single opening and survives the reset. Starting from 0 again would give
    // a later run a number that was already used.
    EXPECT_EQ(vm().detailStream()->generation(), 1u);
}

TEST_F(CaptureDetailStreamTest, QmlReadsTheDetailAndItsStateByTurnID)
{
    CaptureTurnWire turn = wire(QStringLiteral("A"), 1, QStringLiteral("apple"));
    rig.sync.timeline = { turn };
    // QML passes an id and not a turn, so the turn must be in the restored timeline before it can
    // be opened.
    await(vm().timeline().restore());
    QSignalSpy changes(vm().detailStream(), &WordDetailStream::detailChanged);
    vm().toggleDetailOf(QStringLiteral("A"));
    settle();
    // Read through the property system, the way QML reads it, to check the names and types that
    // bindings depend on.
    EXPECT_EQ(vm().property("expandedItemID").toString(), QStringLiteral("A"));
    EXPECT_TRUE(vm().detailStream()->property("isStreaming").toBool());
    stream(0).push(previewFieldEvent(DetailStreamField::etymology, R"("e")"));
    settle();
    EXPECT_EQ(vm().detailStream()->property("detail").value<CaptureDetail>().etymology, QStringLiteral("e"));
    EXPECT_EQ(changes.count(), 1); // the empty detail on open equalled the closed one
    // An id that is not in the timeline is ignored; it doesn't close the turn that is open.
    vm().toggleDetailOf(QStringLiteral("nope"));
    EXPECT_EQ(vm().property("expandedItemID").toString(), QStringLiteral("A"));
}

} // namespace
} // namespace lexo
