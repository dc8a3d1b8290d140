#include "LexoFeatures/Library/LibraryDetailFields.h"
#include "LexoFeatures/Library/LibraryFakes.h"

#include "domain/errors/SyncError.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace lexo::test {
namespace {
using DetailKind = PreviewFieldName::Kind;

PreviewStreamEvent libDetailField(DetailKind kind, const QJsonValue &value)
{
    return PreviewStreamEvent::field(PreviewFieldName(kind), value);
}

struct DetailFixture {
    DetailFixture()
    {
        h.api.groups = { libGroup(QStringLiteral("g"), QStringLiteral("G")) };
        h.api.words.insert(QStringLiteral("g"), { a, b });
        await(h.model.refreshGroups());
        h.model.selectGroup(QStringLiteral("g"));
        EXPECT_TRUE(settle());
    }
    LibraryHarness h;
    LibraryWordResponse a = libWord(QStringLiteral("a"), QStringLiteral("apple"));
    LibraryWordResponse b = libWord(QStringLiteral("b"), QStringLiteral("banana"));
};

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
    EXPECT_FALSE(h.model.detail().etymology);
    EXPECT_TRUE(h.model.isDetailStreaming());
    EXPECT_FALSE(h.model.detailCache().contains(QStringLiteral("a")));
}

TEST(LibraryDetail, AfterAnErrorEventFieldsStillLandAndDoneCaches)
{
    DetailFixture f;
    LibraryHarness &h = f.h;
    h.preview.scripted = QList<PreviewStreamEvent> {
        PreviewStreamEvent::error(QStringLiteral("model busy"), QStringLiteral("overloaded")),
        libDetailField(DetailKind::synonyms, QJsonArray { QStringLiteral("fruit") }),
        PreviewStreamEvent::done(),
    };
    h.model.toggleExpand(f.a);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(h.model.hasDetailError());
    EXPECT_EQ(h.model.detail().synonyms, QList<QString> { QStringLiteral("fruit") });
    EXPECT_FALSE(h.model.isDetailStreaming());
    ASSERT_TRUE(h.model.detailCache().contains(QStringLiteral("a")));

    // Collapsed and opened again: from the cache, no stream, no error.
    h.model.toggleExpand(f.a);
    EXPECT_FALSE(h.model.expandedWordID());
    EXPECT_TRUE(h.model.detail().isEmpty());
    h.model.toggleExpand(f.a);
    EXPECT_EQ(h.model.detail().synonyms, QList<QString> { QStringLiteral("fruit") });
    EXPECT_FALSE(h.model.hasDetailError());
    EXPECT_EQ(h.preview.contents.size(), 1);
}

TEST(LibraryDetail, OpeningFailuresShowOnlyOnTheStillExpandedCardAndNeverForCancellations)
{
    struct Case {
        const char *name;
        std::function<void(LibraryHarness &)> fail;
        bool collapseFirst;
        std::optional<QString> expectedCode;
    };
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
        if (c.collapseFirst)
            f.h.model.collapseDetail();
        ASSERT_TRUE(settle());
        EXPECT_EQ(f.h.model.hasDetailError(), c.expectedCode.has_value());
        if (c.expectedCode && f.h.model.detailError()) {
            EXPECT_EQ(f.h.model.detailError()->code(), *c.expectedCode);
        }
        EXPECT_FALSE(f.h.model.isDetailStreaming());
    }

    // A stream failing with a cancelled load shows nothing either.
    DetailFixture f;
    f.h.model.toggleExpand(f.a);
    ASSERT_TRUE(settle());
    f.h.preview.streams[0].fail(NetworkError::cancelled());
    ASSERT_TRUE(settle());
    EXPECT_FALSE(f.h.model.hasDetailError());
    EXPECT_FALSE(f.h.model.isDetailStreaming());
}

TEST(LibraryDetail, WithoutAPreviewServiceTheCardOpensEmpty)
{
    LibraryHarness h(true, false);
    h.model.toggleExpand(libWord(QStringLiteral("a")));
    EXPECT_EQ(h.model.expandedWordID(), QStringLiteral("a"));
    EXPECT_TRUE(h.model.detail().isEmpty());
    EXPECT_FALSE(h.model.isDetailStreaming());
    EXPECT_FALSE(h.model.hasDetailError());
}

TEST(LibraryDetail, FieldValuesConvertLeniently)
{
    const QJsonArray collocations { QStringLiteral("a"), QJsonObject { { "text", "b" } },
        QJsonObject { { "word", "c" } }, QJsonObject { { "phrase", "d" } }, 1,
        QJsonObject { { "text", 5 }, { "word", "e" } } };
    EXPECT_EQ(LibraryDetailFields::stringList(collocations), (QList<QString> { "a", "b", "c", "d", "e" }));
    EXPECT_TRUE(LibraryDetailFields::stringList(QStringLiteral("a")).isEmpty());
    EXPECT_EQ(LibraryDetailFields::listItemText(QJsonObject { { "text", "t" }, { "word", "w" } }), QStringLiteral("t"));

    CaptureDetail detail;
    LibraryDetailFields::apply(detail, PreviewFieldName(DetailKind::etymology), QStringLiteral("old"));
    LibraryDetailFields::apply(detail, PreviewFieldName(DetailKind::etymology), 42);
    EXPECT_FALSE(detail.etymology);
    LibraryDetailFields::apply(detail, PreviewFieldName(DetailKind::learnerTraps),
        QJsonArray { QJsonObject { { "trap", "x" }, { "correct", "y" } }, QJsonObject { { "trap", "z" } } });
    ASSERT_EQ(detail.learnerTraps.size(), 1);
    EXPECT_EQ(detail.learnerTraps.first().correct, QStringLiteral("y"));
    LibraryDetailFields::apply(detail, PreviewFieldName(DetailKind::similarPhrases),
        QJsonArray { QJsonObject { { "text", "p" }, { "frequency", "high" } } });
    ASSERT_EQ(detail.similarPhrases.size(), 1);
    EXPECT_EQ(detail.similarPhrases.first().phrase, QStringLiteral("p"));
    const CaptureDetail before = detail;
    LibraryDetailFields::apply(detail, PreviewFieldName::unknown(QStringLiteral("mystery")), QStringLiteral("?"));
    EXPECT_EQ(detail, before);
}

} // namespace
} // namespace lexo::test
