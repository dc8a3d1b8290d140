/*
 * Opens and closes word cards in the library model and checks the detail that streams in for the
 * open one. Opening a card requests a preview stream; its events fill the detail, set an error or
 * finish it, and a finished detail is kept by word id for the next opening. The requests and
 * events are handled asynchronously, so most tests call settle() after an action and then read the
 * model's detail stream.
 */
#include "LexoFeatures/Library/LibraryFakes.h"

#include "domain/errors/SyncError.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace lexo::test {
namespace {
using DetailKind = PreviewFieldName::Kind;

// The kind decides the JSON shape passed as the value: a string for the etymology, an array for
// the synonyms.
PreviewStreamEvent libDetailField(DetailKind kind, const QJsonValue &value)
{
    return PreviewStreamEvent::field(PreviewFieldName(kind), value);
}

// Starts each test with one selected group of two words and no work pending, so a later settle()
// covers only what the test itself set off.
struct DetailFixture {
    DetailFixture()
    {
        h.api.groups = { libGroup(QStringLiteral("g"), QStringLiteral("G")) };
        h.api.words.insert(QStringLiteral("g"), { a, b });
        await(h.model.refreshGroups());
        h.model.selectGroup(QStringLiteral("g"));
        // A fatal ASSERT returns from its function with a value expression and so cannot be used
        // in a constructor; a failure here is recorded and the test goes on.
        EXPECT_TRUE(settle());
    }
    LibraryHarness h;
    // Members are initialised before the constructor's body runs, so both words are ready there
    // although they are declared below it.
    LibraryWordResponse a = libWord(QStringLiteral("a"), QStringLiteral("apple"));
    LibraryWordResponse b = libWord(QStringLiteral("b"), QStringLiteral("banana"));
};

// Opening the second card while the first one's stream is open drops that stream. The events
// pushed afterwards must neither fill the second card, nor end its loading, nor store a finished
// detail for the first word.
TEST(LibraryDetail, AStaleStreamChangesNothingOnTheNewCard)
{
    DetailFixture f;
    LibraryHarness &h = f.h;
    h.model.toggleExpand(f.a);
    ASSERT_TRUE(settle());
    ASSERT_EQ(h.preview.streams.size(), 1);
    h.model.toggleExpand(f.b);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(h.preview.streams.at(0).isDropped());
    h.preview.streams[0].push(libDetailField(DetailKind::etymology, QStringLiteral("from a")));
    h.preview.streams[0].push(PreviewStreamEvent::done());
    ASSERT_TRUE(settle());
    EXPECT_EQ(h.model.expandedWordID(), QStringLiteral("b"));
    EXPECT_FALSE(h.model.detailStream()->detail().etymology);
    // The second card's own stream has had no event yet, so it must still be running; the `done`
    // of the first would have ended it.
    EXPECT_TRUE(h.model.detailStream()->isStreaming());
    EXPECT_FALSE(h.model.detailStream()->finished().contains(QStringLiteral("a")));
}

// An error event does not end the stream: the synonyms after it are still taken, and `done` stores
// the detail while the error stays visible.
TEST(LibraryDetail, AfterAnErrorEventFieldsStillLandAndDoneCaches)
{
    DetailFixture f;
    LibraryHarness &h = f.h;
    // Set before the card opens, because the fake looks at the script when the stream is
    // requested.
    h.preview.scripted = QList<PreviewStreamEvent> {
        PreviewStreamEvent::error(QStringLiteral("model busy"), QStringLiteral("overloaded")),
        libDetailField(DetailKind::synonyms, QJsonArray { QStringLiteral("fruit") }),
        PreviewStreamEvent::done(),
    };
    h.model.toggleExpand(f.a);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(h.model.detailStream()->hasError());
    EXPECT_EQ(h.model.detailStream()->detail().synonyms, QList<QString> { QStringLiteral("fruit") });
    EXPECT_FALSE(h.model.detailStream()->isStreaming());
    ASSERT_TRUE(h.model.detailStream()->finished().contains(QStringLiteral("a")));

    // Collapsed and opened again: from the cache, no stream, no error.
    h.model.toggleExpand(f.a);
    EXPECT_FALSE(h.model.expandedWordID());
    EXPECT_TRUE(h.model.detailStream()->detail().isEmpty());
    h.model.toggleExpand(f.a);
    // There is no settle() before this check: a stored detail is in place as soon as toggleExpand
    // returns.
    EXPECT_EQ(h.model.detailStream()->detail().synonyms, QList<QString> { QStringLiteral("fruit") });
    EXPECT_FALSE(h.model.detailStream()->hasError());
    // The fake notes each request, so a count of one proves that the second opening did not ask
    // the service again.
    EXPECT_EQ(h.preview.contents.size(), 1);
}

// A failed opening shows its error while the card is still open; a collapsed card and a cancelled
// load show none. In all these cases streaming has to end.
TEST(LibraryDetail, OpeningFailuresShowOnlyOnTheStillExpandedCardAndNeverForCancellations)
{
    struct Case {
        const char *name;
        std::function<void(LibraryHarness &)> fail;
        bool collapseFirst;
        std::optional<QString> expectedCode;
    };
    // The fake throws a plain std::runtime_error, which carries no code of the app's own, so the
    // model reports it with the code of a stream abort.
    const QList<Case> cases = {
        { "foreign failure", [](LibraryHarness &h) { h.preview.failOpenForeign = true; }, false,
            SyncError::streamAborted({}).code() },
        { "foreign failure after collapsing", [](LibraryHarness &h) { h.preview.failOpenForeign = true; }, true,
            std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DetailFixture f;
        c.fail(f.h);
        f.h.model.toggleExpand(f.a);
        // Collapsed before settle(), so the card is already closed when the pending work has run
        // out.
        if (c.collapseFirst)
            f.h.model.collapseDetail();
        ASSERT_TRUE(settle());
        EXPECT_EQ(f.h.model.detailStream()->hasError(), c.expectedCode.has_value());
        // The EXPECT above does not stop the test, so the pointer is checked before it is read.
        if (c.expectedCode && f.h.model.detailStream()->error()) {
            EXPECT_EQ(f.h.model.detailStream()->error()->code(), *c.expectedCode);
        }
        EXPECT_FALSE(f.h.model.detailStream()->isStreaming());
    }

    // A stream failing with a cancelled load shows nothing either.
    DetailFixture f;
    f.h.model.toggleExpand(f.a);
    ASSERT_TRUE(settle());
    f.h.preview.streams[0].fail(NetworkError::cancelled());
    ASSERT_TRUE(settle());
    EXPECT_FALSE(f.h.model.detailStream()->hasError());
    EXPECT_FALSE(f.h.model.detailStream()->isStreaming());
}

// With a null preview service a card still expands, and since nothing can be requested it shows no
// loading and no error.
TEST(LibraryDetail, WithoutAPreviewServiceTheCardOpensEmpty)
{
    LibraryHarness h(true, false);
    // The word belongs to no loaded group: the model opens the word it is handed.
    h.model.toggleExpand(libWord(QStringLiteral("a")));
    EXPECT_EQ(h.model.expandedWordID(), QStringLiteral("a"));
    EXPECT_TRUE(h.model.detailStream()->detail().isEmpty());
    EXPECT_FALSE(h.model.detailStream()->isStreaming());
    EXPECT_FALSE(h.model.detailStream()->hasError());
}

} // namespace
} // namespace lexo::test
