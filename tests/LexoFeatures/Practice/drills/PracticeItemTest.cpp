/*
 * Covers the way from a stored library word to an item that can be typed. fromWord normalizes the
 * content, turns down what the keyboard cannot produce, picks a gloss and keeps the source record,
 * which takes part in comparing items. The kind is derived from the content type on request, and
 * keptInOrder fits a freshly built list into an earlier order by matching ids.
 */
#include "LexoFeatures/Practice/drills/PracticeItem.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

LibraryWordResponse practiceWord(const QString &content, const QString &contentType = QStringLiteral("WORD"))
{
    LibraryWordResponse word;
    // The id and both times are fixed, so two words made here differ only in what a test passes in
    // or changes afterwards.
    word.id = QStringLiteral("w1");
    word.content = content;
    word.contentType = contentType;
    word.createdAt = QStringLiteral("2026-01-01T00:00:00Z");
    word.updatedAt = word.createdAt;
    return word;
}

TEST(PracticeItemTest, NormalisesTypographyAndSpacing)
{
    // Curly quotes, dashes and the ellipsis become ASCII, and the text may grow: one ellipsis
    // turns into three full stops. No-break spaces count as plain ones when runs are collapsed, so
    // two of them leave a single space. The zero-width space is not white space here and stays
    // even at the start.
    const struct {
        QString text;
        QString normalized;
    } cases[] = {
        { QStringLiteral("\u2018tis\u2014fine\u2026"), QStringLiteral("'tis-fine...") },
        { QStringLiteral("\u201CDon\u2019t\u2014stop\u2026\u201D"), QStringLiteral("\"Don't-stop...\"") },
        { QStringLiteral("  hello\u00A0\u00A0world\t\n"), QStringLiteral("hello world") },
        { QStringLiteral("en\u2013dash"), QStringLiteral("en-dash") },
        // Only space, tab and line feed split words; other white space is trimmed at the ends only.
        { QStringLiteral(" \u3000hi\u3000"), QStringLiteral("hi") },
        { QStringLiteral("a\u3000b"), QStringLiteral("a\u3000b") },
        { QStringLiteral("a\r\nb"), QStringLiteral("a\r\nb") },
        { QStringLiteral("a\fb"), QStringLiteral("a\fb") },
        // A mapped character carrying a combining mark is another character.
        { QStringLiteral("\u2019\u0301s"), QStringLiteral("\u2019\u0301s") },
        { QStringLiteral("\u200Bzero"), QStringLiteral("\u200Bzero") },
        { QString(), QString() },
    };
    for (const auto &c : cases)
        EXPECT_EQ(PracticeItem::normalizedText(c.text), c.normalized) << c.text.toStdString();
}

TEST(PracticeItemTest, KeepsOnlyWordsTheKeyboardCanType)
{
    // The check applies to the normalized text: a curly apostrophe passes because it has become a
    // plain one by then, while an accented letter, a Chinese character, an ideographic space or a
    // carriage return is still there and rules the word out. Content of nothing but spaces
    // normalizes to an empty text and gives no item either.
    const struct {
        QString content;
        std::optional<QString> target;
    } cases[] = {
        { QStringLiteral("Don\u2019t  stop"), QStringLiteral("Don't stop") },
        { QStringLiteral("wait\u2026 what?"), QStringLiteral("wait... what?") },
        { QStringLiteral("a\u3000b"), std::nullopt },
        { QStringLiteral("a\r\nb"), std::nullopt },
        { QStringLiteral("caf\u00E9"), std::nullopt },
        { QStringLiteral("\u4F60\u597D"), std::nullopt },
        { QStringLiteral("   "), std::nullopt },
        { QStringLiteral("\u00A0\u00A0"), std::nullopt },
    };
    for (const auto &c : cases) {
        const std::optional<PracticeItem> item = PracticeItem::fromWord(practiceWord(c.content));
        EXPECT_EQ(item.has_value(), c.target.has_value()) << c.content.toStdString();
        // Both sides are tested because reading an empty optional is undefined; a mismatch has
        // already been reported above.
        if (item && c.target) {
            EXPECT_EQ(item->target, *c.target);
        }
    }
}

TEST(PracticeItemTest, GlossesWithTheFirstStoredMeaningElseThePrimaryTranslation)
{
    LibraryWordResponse word = practiceWord(QStringLiteral("run"));
    // The first entry carries the number 2 and the second 1, so the expected gloss shows that the
    // position in the list decides, not that number.
    word.meanings = QList<LibraryMeaning> { { QStringLiteral("v."), QStringLiteral("\u8DD1"), 2 },
        { QStringLiteral("v."), QStringLiteral("\u8FD0\u884C"), 1 } };
    word.primaryTranslation = QStringLiteral("\u7ECF\u8425");
    const std::optional<PracticeItem> item = PracticeItem::fromWord(word);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->translation, QStringLiteral("\u8DD1"));
    EXPECT_EQ(item->id, QStringLiteral("w1"));
    EXPECT_EQ(item->contentType, QStringLiteral("WORD"));
    EXPECT_EQ(item->source, word);

    // The meanings can be present but empty, or absent altogether. An empty list must fall through
    // to the primary translation instead of giving an empty gloss. With neither meanings nor
    // translation, the gloss is absent.
    word.meanings = QList<LibraryMeaning> {};
    EXPECT_EQ(PracticeItem::fromWord(word)->translation, QStringLiteral("\u7ECF\u8425"));
    word.meanings.reset();
    word.primaryTranslation.reset();
    EXPECT_EQ(PracticeItem::fromWord(word)->translation, std::nullopt);
}

TEST(PracticeItemTest, TellsItsKindFromTheExactUpperCasedType)
{
    // Case is ignored but spaces are not trimmed, so " PHRASE" matches no known type. Whatever
    // matches none, the empty type included, counts as a word.
    const struct {
        const char *contentType;
        DetailContentType kind;
    } cases[] = {
        { "Sentence", DetailContentType::sentence },
        { "phrase", DetailContentType::phrase },
        { " PHRASE", DetailContentType::word },
        { "PHRASE ", DetailContentType::word },
        { "WORD", DetailContentType::word },
        { "", DetailContentType::word },
        { "IDIOM", DetailContentType::word },
    };
    for (const auto &c : cases) {
        const PracticeItem item { QStringLiteral("w"), QStringLiteral("w"), std::nullopt,
            QString::fromLatin1(c.contentType), std::nullopt };
        EXPECT_EQ(item.kind(), c.kind) << c.contentType;
    }
}

TEST(PracticeItemTest, DiffersWhenTheSourceRecordChanged)
{
    const LibraryWordResponse word = practiceWord(QStringLiteral("run"));
    EXPECT_EQ(PracticeItem::fromWord(word), PracticeItem::fromWord(word));
    LibraryWordResponse edited = word;
    // Only the time of the update differs, and the text to type is the same. Comparing just the
    // target and the gloss would call these two items equal and miss the edit.
    edited.updatedAt = QStringLiteral("2026-02-01T00:00:00Z");
    EXPECT_NE(PracticeItem::fromWord(word), PracticeItem::fromWord(edited));
    PracticeItem bare = *PracticeItem::fromWord(word);
    // An item without its source also differs from one that has it, even with all other fields
    // alike.
    bare.source.reset();
    EXPECT_NE(bare, *PracticeItem::fromWord(word));
}

TEST(PracticeItemTest, KeepsAnEarlierOrderForTheItemsThatStayAndPutsNewOnesAfter)
{
    const auto item = [](const char *id, const char *target) {
        return PracticeItem { QString::fromLatin1(id), QString::fromLatin1(target), std::nullopt,
            QStringLiteral("WORD"), std::nullopt };
    };
    // Each entry joins id and target, so a comparison shows both where an item landed and whether
    // its earlier or its fresh value was taken.
    const auto ids = [](const QList<PracticeItem> &items) {
        QStringList list;
        for (const PracticeItem &each : items)
            list.append(each.id + u'=' + each.target);
        return list;
    };
    // c, a, b is neither alphabetical nor the order of any fresh list below, so a result in this
    // order can only come from here.
    const QList<PracticeItem> earlier { item("c", "cherry"), item("a", "apple"), item("b", "banana") };
    // The earlier list gives only the order; the values and the set of items come from the fresh
    // one. From n, a, m, b, c the known ids come out as c, a, b, and then n and m follow as they
    // stood. An apple that became apricot keeps its old place, and an id missing from the fresh
    // list is dropped.
    const struct {
        const char *name;
        QList<PracticeItem> fresh;
        QStringList kept;
    } cases[] = {
        { "the same items", { item("a", "apple"), item("b", "banana"), item("c", "cherry") },
            { "c=cherry", "a=apple", "b=banana" } },
        { "one left", { item("a", "apple"), item("c", "cherry") }, { "c=cherry", "a=apple" } },
        { "new ones follow in their order",
            { item("n", "new"), item("a", "apple"), item("m", "more"), item("b", "banana"), item("c", "cherry") },
            { "c=cherry", "a=apple", "b=banana", "n=new", "m=more" } },
        { "a kept item takes its new value", { item("a", "apricot"), item("b", "banana"), item("c", "cherry") },
            { "c=cherry", "a=apricot", "b=banana" } },
        { "none left", {}, {} },
    };
    for (const auto &c : cases)
        EXPECT_EQ(ids(PracticeItem::keptInOrder(earlier, c.fresh)), c.kept) << c.name;
}

} // namespace
} // namespace lexo
