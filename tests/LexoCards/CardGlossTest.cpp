/*
 * Checks how a card's senses turn into what it shows: numbered rows for a word, one plain line for
 * a phrase or sentence. The tables call the static functions of CardGloss directly, so no QML
 * engine takes part. The small helpers build senses from bare translations and reduce a result to
 * its marks, which leaves each table row with only what varies. The later tests take the pieces
 * one by one: the parts of a row, the test for Chinese characters and the number marks.
 */
#include "LexoCards/CardGloss.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace lexo {
namespace {

using Kind = CardGloss::Content::Kind;

// Blank strings are passed on untouched, because dropping them is the job of the code under test.
QList<LexoGlossMeaning> senses(const QStringList &translations)
{
    QList<LexoGlossMeaning> meanings;
    for (const QString &translation : translations)
        meanings.append({ translation, std::nullopt });
    return meanings;
}

QStringList marks(const CardGloss::Content &content)
{
    QStringList result;
    for (const CardGloss::Row &row : content.rows)
        result.append(row.mark);
    return result;
}

// Tables take the first few with first(n); seven is two more than there are number marks, so the
// last two rows show what happens past the fifth.
const QStringList seven { QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四"),
    QStringLiteral("五"), QStringLiteral("六"), QStringLiteral("七") };

// A collapsed list shows three senses and counts the rest as hidden: four give 1, seven give 4.
// Blank senses go before the numbering, so four inputs with two blanks become ① and ② with nothing
// hidden. A single usable sense carries no number.
TEST(CardGloss, WordSenseLists)
{
    const struct {
        const char *name;
        QList<LexoGlossMeaning> meanings;
        bool expanded;
        QStringList marks;
        qsizetype hidden;
    } cases[] = {
        { "four collapsed", senses(seven.first(4)), false, { u"① "_s, u"② "_s, u"③ "_s }, 1 },
        { "four expanded", senses(seven.first(4)), true, { u"① "_s, u"② "_s, u"③ "_s, u"④ "_s }, 0 },
        { "three collapsed", senses(seven.first(3)), false, { u"① "_s, u"② "_s, u"③ "_s }, 0 },
        { "seven expanded", senses(seven), true, { u"① "_s, u"② "_s, u"③ "_s, u"④ "_s, u"⑤ "_s, QString(), QString() },
            0 },
        { "seven collapsed", senses(seven), false, { u"① "_s, u"② "_s, u"③ "_s }, 4 },
        { "one", senses({ u"苹果"_s }), false, { QString() }, 0 },
        { "blank senses skipped", senses({ u" "_s, u"跑"_s, u"\n"_s, u"奔跑"_s }), false, { u"① "_s, u"② "_s }, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CardGloss::Content content
            = CardGloss::content(c.meanings, LexoGlossContentType::word, u"fallback"_s, std::nullopt, c.expanded);
        EXPECT_EQ(content.kind, Kind::senses);
        EXPECT_EQ(marks(content), c.marks);
        EXPECT_EQ(content.hiddenCount, c.hidden);
    }
    EXPECT_EQ(CardGloss::showMoreLabel(2), u"+2"_s);
}

TEST(CardGloss, UnusableSensesFallBackToOneUnnumberedLine)
{
    // The second case mixes ordinary whitespace with the ideographic space U+3000, which has to
    // count as blank too.
    const QList<LexoGlossMeaning> cases[] = {
        {}, senses({ u""_s, u" \t"_s, u"\u3000\n"_s }),
        senses({ u"run"_s, u"跑"_s }), // only the first usable sense is tested for Chinese
    };
    // The fallback stays a row of the senses kind, without a mark, and its part of speech is
    // padded like any other.
    const CardGloss::Row fallback { QString(), u"v.  "_s, u"跑步"_s };
    for (const auto &meanings : cases) {
        const CardGloss::Content content
            = CardGloss::content(meanings, LexoGlossContentType::word, u"跑步"_s, u"v."_s, false);
        EXPECT_EQ(content.kind, Kind::senses);
        EXPECT_EQ(content.rows, QList<CardGloss::Row> { fallback });
        EXPECT_EQ(content.hiddenCount, 0);
    }
}

// Usable senses are joined by a full-width slash between spaces, and the expanded flag plays no
// part: five collapsed senses all appear. A sentence takes the fallback even when its senses are
// usable. The part of speech passed in never reaches the plain text.
TEST(CardGloss, PhraseAndSentenceAreOnePlainLine)
{
    const struct {
        const char *name;
        LexoGlossContentType type;
        QList<LexoGlossMeaning> meanings;
        bool expanded;
        QString text;
    } cases[] = {
        { "phrase joined", LexoGlossContentType::phrase, senses({ u"跑"_s, u"  "_s, u"奔跑"_s }), false,
            u"跑 \uFF0F 奔跑"_s },
        { "phrase ignores collapsing", LexoGlossContentType::phrase, senses(seven.first(5)), false,
            u"一 ／ 二 ／ 三 ／ 四 ／ 五"_s },
        { "phrase without usable senses", LexoGlossContentType::phrase, senses({ u" "_s }), false, u"备用"_s },
        { "phrase in English", LexoGlossContentType::phrase, senses({ u"run"_s }), false, u"备用"_s },
        { "sentence", LexoGlossContentType::sentence, senses({ u"跑"_s }), true, u"备用"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CardGloss::Content content = CardGloss::content(c.meanings, c.type, u"备用"_s, u"n."_s, c.expanded);
        EXPECT_EQ(content.kind, Kind::plain);
        EXPECT_EQ(content.plainText, c.text);
        EXPECT_TRUE(content.rows.isEmpty());
    }
}

TEST(CardGloss, RowParts)
{
    // A mark gets one trailing space and a part of speech two; when either is empty, its padding
    // goes as well, so no stray spaces indent the translation.
    EXPECT_EQ(CardGloss::meaningRow(u"v."_s, u"跑"_s, u"①"_s), (CardGloss::Row { u"① "_s, u"v.  "_s, u"跑"_s }));
    EXPECT_EQ(CardGloss::meaningRow(u""_s, u"跑"_s, {}), (CardGloss::Row { {}, {}, u"跑"_s }));
    // Kept senses keep their untrimmed text.
    const auto kept = CardGloss::nonEmptyMeanings(senses({ u" 跑 "_s, u"\t"_s }));
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.first().translation, u" 跑 "_s);
}

// Both ends of the range U+4E00 to U+9FFF belong to it. Kana does not count, and one Chinese
// character among Latin letters is enough.
TEST(CardGloss, HanTestLooksAtScalarsInTheUnifiedBlock)
{
    const struct {
        QString text;
        bool han;
    } cases[] = {
        { u"\u4E00"_s, true },
        { u"\u9FFF"_s, true },
        { u"\u4DFF"_s, false }, // just below
        { u"\uA000"_s, false }, // just above
        { u"\U00020000"_s, false }, // extension B is outside the range
        { u"ｶﾀｶﾅ あ"_s, false },
        { u"run 跑"_s, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(CardGloss::containsHanCharacter(c.text), c.han);
    }
    // The index starts at zero, so 4 gives the fifth mark and 5 gives an empty string.
    EXPECT_EQ(CardGloss::numberMark(0), u"\u2460"_s);
    EXPECT_EQ(CardGloss::numberMark(4), u"\u2464"_s);
    EXPECT_EQ(CardGloss::numberMark(5), QString());
}

} // namespace
} // namespace lexo
