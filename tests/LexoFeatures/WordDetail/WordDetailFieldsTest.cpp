/*
 * Checks how loosely typed JSON becomes the typed fields of a word's detail. Single values go
 * through apply(), which sets one named field, while applyBag() merges a whole stored bag into a
 * detail that is already filled. Both accept mixed shapes, but they treat unusable text
 * differently: apply() clears the field, whereas an empty text in a bag keeps the old one.
 */
#include "LexoFeatures/WordDetail/WordDetailFields.h"

#include "domain/word/CachedDetailBag.h"
#include "domain/word/PreviewFieldName.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using DetailKind = PreviewFieldName::Kind;

TEST(WordDetailFieldsTest, FieldValuesConvertLeniently)
{
    // The number is skipped without ending the list. In the last object text is not a string, so
    // the search goes on to word and finds e.
    const QJsonArray collocations { QStringLiteral("a"), QJsonObject { { "text", "b" } },
        QJsonObject { { "word", "c" } }, QJsonObject { { "phrase", "d" } }, 1,
        QJsonObject { { "text", 5 }, { "word", "e" } } };
    EXPECT_EQ(WordDetailFields::stringList(collocations), (QList<QString> { "a", "b", "c", "d", "e" }));
    EXPECT_TRUE(WordDetailFields::stringList(QStringLiteral("a")).isEmpty());
    EXPECT_EQ(WordDetailFields::listItemText(QJsonObject { { "text", "t" }, { "word", "w" } }), QStringLiteral("t"));

    CaptureDetail detail;
    EXPECT_TRUE(WordDetailFields::apply(detail, PreviewFieldName(DetailKind::etymology), QStringLiteral("old")));
    // A value of the wrong type is not ignored: it clears the text set just before.
    WordDetailFields::apply(detail, PreviewFieldName(DetailKind::etymology), 42);
    EXPECT_FALSE(detail.etymology);
    // A trap without its correct form still counts: its correct form is empty.
    WordDetailFields::apply(detail, PreviewFieldName(DetailKind::learnerTraps),
        QJsonArray { QJsonObject { { "trap", "x" }, { "correct", "y" } }, QJsonObject { { "trap", "z" } } });
    ASSERT_EQ(detail.learnerTraps.size(), 2);
    EXPECT_EQ(detail.learnerTraps.first().correct, QStringLiteral("y"));
    EXPECT_EQ(detail.learnerTraps.last().correct, QString());
    // The phrase may arrive under the key text.
    WordDetailFields::apply(detail, PreviewFieldName(DetailKind::similarPhrases),
        QJsonArray { QJsonObject { { "text", "p" }, { "frequency", "high" } } });
    ASSERT_EQ(detail.similarPhrases.size(), 1);
    EXPECT_EQ(detail.similarPhrases.first().phrase, QStringLiteral("p"));
    const CaptureDetail before = detail;
    // An unknown field name returns false and must leave the whole detail as it was, which the
    // copy proves.
    EXPECT_FALSE(
        WordDetailFields::apply(detail, PreviewFieldName::unknown(QStringLiteral("mystery")), QStringLiteral("?")));
    EXPECT_EQ(detail, before);
}

TEST(WordDetailFieldsTest, JsonTextHelpers)
{
    struct Case {
        QJsonValue value;
        std::optional<QString> text;
    };
    // The keys are tried in turn and one without a string is passed over, with text ahead of word.
    // An empty string is still a text, while a JSON null, a number, an array or an object without
    // a known key gives no text.
    const QList<Case> cases = {
        { QStringLiteral("plain"), QStringLiteral("plain") },
        { QString(), QString() },
        { QJsonObject { { "text", "t" }, { "word", "w" } }, QStringLiteral("t") },
        { QJsonObject { { "text", 3 }, { "word", "w" } }, QStringLiteral("w") },
        { QJsonObject { { "phrase", "p" } }, QStringLiteral("p") },
        { QJsonObject { { "other", "x" } }, std::nullopt },
        { 4, std::nullopt },
        { QJsonValue(), std::nullopt },
        { QJsonArray { "a" }, std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(WordDetailFields::listItemText(c.value), c.text) << c.value.toVariant().toString().toStdString();
    EXPECT_EQ(WordDetailFields::stringList(QStringLiteral("a")), QStringList());
}

// A stored bag: texts only when present and not empty, lists whenever present, extensions untouched.
TEST(WordDetailFieldsTest, AStoredBagFillsOnlyWhatItCarries)
{
    CaptureDetail detail;
    detail.etymology = QStringLiteral("seeded");
    detail.usageNotes = QStringLiteral("formal");
    detail.synonyms = { QStringLiteral("old") };
    detail.collocations = { QStringLiteral("kept") };
    detail.extensions
        = { V3Extension { QStringLiteral("k"), QStringLiteral("标签"), V3ExtensionSource::llm, QStringLiteral("v") } };
    const CaptureDetail seeded = detail;
    CachedDetailBag bag;
    // Present but empty, so the seeded etymology must survive.
    bag.etymology = QString();
    bag.usageNotes = QStringLiteral("informal");
    // Present but not a list: it counts as an empty list and wipes the old synonyms, whereas
    // collocations, which the bag does not carry, are kept.
    bag.synonyms = QStringLiteral("not a list");
    // A plain string in the list becomes a trap of its own.
    bag.learnerTraps = QJsonArray { QStringLiteral("x") };
    WordDetailFields::applyBag(detail, bag);
    EXPECT_EQ(detail.etymology, QStringLiteral("seeded"));
    EXPECT_EQ(detail.usageNotes, QStringLiteral("informal"));
    EXPECT_TRUE(detail.synonyms.isEmpty());
    EXPECT_EQ(detail.collocations, seeded.collocations);
    ASSERT_EQ(detail.learnerTraps.size(), 1);
    EXPECT_EQ(detail.learnerTraps.first().trap, QStringLiteral("x"));
    EXPECT_EQ(detail.extensions, seeded.extensions);
}

} // namespace
} // namespace lexo
