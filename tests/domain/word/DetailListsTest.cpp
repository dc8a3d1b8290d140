/*
 * Checks the two lenient list readers, which turn loosely typed JSON into records and drop
 * unusable entries instead of failing. Each test feeds one mixed array and compares the survivors
 * in input order, then passes a value that is not an array and expects an empty list.
 */
#include "domain/word/LearnerTrap.h"
#include "domain/word/SimilarPhrase.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace lexo {
namespace {

TEST(DetailListsTest, LearnerTrapsKeepStringsAndObjectsWithATrap)
{
    // Three of the nine entries survive. An empty note stays as an empty string while a missing
    // one is nullopt, and the number under correct becomes an empty string without costing the
    // entry.
    const QJsonArray value {
        QStringLiteral("bare"),
        QString(),
        QJsonObject { { "trap", "a" }, { "correct", "b" }, { "note", "" } },
        QJsonObject { { "trap", "c" }, { "correct", 3 } },
        QJsonObject { { "trap", "" }, { "correct", "x" } },
        QJsonObject {},
        5,
        QJsonValue(),
        QJsonArray { "nested" },
    };
    const QList<LearnerTrap> expected = {
        { QString(), std::nullopt, QStringLiteral("bare") },
        { QStringLiteral("b"), QString(), QStringLiteral("a") },
        { QString(), std::nullopt, QStringLiteral("c") },
    };
    EXPECT_EQ(LearnerTrap::list(value), expected);
    for (const QJsonValue &other :
        { QJsonValue(QStringLiteral("a")), QJsonValue(QJsonObject { { "trap", "a" } }), QJsonValue() })
        EXPECT_TRUE(LearnerTrap::list(other).isEmpty());
}

TEST(DetailListsTest, SimilarPhrasesPreferAStringPhraseEvenWhenEmpty)
{
    // An empty phrase is still a string, so it blocks the fallback to text and the entry is
    // dropped. The number 4 is no string, so text is used there.
    const QJsonArray value {
        QStringLiteral("bare"),
        QString(),
        QJsonObject { { "phrase", "p" }, { "frequency", "高频" } },
        QJsonObject { { "text", "t" }, { "frequency", 3 } },
        QJsonObject { { "phrase", "" }, { "text", "ignored" } },
        QJsonObject { { "phrase", 4 }, { "text", "fallback" } },
        QJsonObject { { "frequency", "高频" } },
        true,
    };
    const QList<SimilarPhrase> expected = {
        { QString(), QStringLiteral("bare") },
        { QStringLiteral("高频"), QStringLiteral("p") },
        { QString(), QStringLiteral("t") },
        { QString(), QStringLiteral("fallback") },
    };
    EXPECT_EQ(SimilarPhrase::list(value), expected);
    EXPECT_TRUE(SimilarPhrase::list(QJsonObject { { "phrase", "p" } }).isEmpty());
}

} // namespace
} // namespace lexo
