/*
 * Checks the rules that decide what the typing peek shows for an item: whether it counts as long,
 * which face it gets, and which word and IPA its chip carries. The functions are called directly
 * on items built here, with no screen or model, and each table row is one case.
 */
#include "LexoFeatures/Practice/typing/TypingPeekFormat.h"

#include "support/fakes/LibFakeApi.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

// With a source, the item gets two tokens whatever its target says: "Look" with a different IPA
// for each accent, and "up" with none. Without one, it has no tokens to read.
PracticeItem peekItem(const QString &target, const QString &contentType, bool withSource = false)
{
    PracticeItem item { QStringLiteral("w1"), target, QStringLiteral("译文"), contentType, std::nullopt };
    if (withSource) {
        item.source = test::libWord(QStringLiteral("w1"), target);
        item.source->contentType = contentType;
        item.source->sentenceTokens = QList<SentenceToken> {
            { QStringLiteral("ˈlʊk"), QStringLiteral("ˈlʊk-us"), false, false, true, QStringLiteral("Look") },
            { QString(), QString(), false, false, false, QStringLiteral("up") },
        };
    }
    return item;
}

TEST(TypingPeekFormatTest, LongItemsAreSentencesOrMoreThanThreeWords)
{
    struct Case {
        QString target;
        QString contentType;
        bool isLong;
    };
    // Words are counted, not spaces: "take it  easy  " is still three. Four words are long even
    // for a WORD, while the sentence type counts only in capitals, so "Sentence" and "sentence"
    // fall back to the word count.
    const QList<Case> cases {
        { "Sentence", "SENTENCE", true },
        { "take it easy", "PHRASE", false },
        { "take it  easy  ", "PHRASE", false },
        { "take it easy now", "PHRASE", true },
        { "one two three four", "WORD", true },
        { "Sentence", "Sentence", false },
        { "A b c", "sentence", false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(TypingPeekFormat::isLong(peekItem(c.target, c.contentType)), c.isLong)
            << c.target.toStdString() << " " << c.contentType.toStdString();
}

TEST(TypingPeekFormatTest, TheFaceFollowsLengthAndSource)
{
    using Face = TypingPeekFormat::Face;
    EXPECT_EQ(TypingPeekFormat::faceFor(std::nullopt), Face::none);
    // Length is decided before the source: this item has a source too, yet gets the long face and
    // not the label.
    EXPECT_EQ(TypingPeekFormat::faceFor(peekItem("SENTENCE", "SENTENCE", true)), Face::longItem);
    EXPECT_EQ(TypingPeekFormat::faceFor(peekItem("a b c", "PHRASE", true)), Face::label);
    EXPECT_EQ(TypingPeekFormat::faceFor(peekItem("a b c", "PHRASE")), Face::speak);
}

TEST(TypingPeekFormatTest, TheChipTakesTheTokenUnderTheCursorInTheChosenAccent)
{
    using Chip = TypingPeekFormat::Chip;
    const PracticeItem item = peekItem("Look up", "SENTENCE", true);
    struct Case {
        const char *name;
        std::optional<qsizetype> index;
        QString accent;
        std::optional<Chip> chip;
    };
    // Only en-GB reads the British IPA; the other accents here share the American one. An empty
    // IPA still gives a chip, whereas index 2, one past the two tokens, gives none.
    const QList<Case> cases {
        { "British", 0, "en-GB", Chip { "Look", "ˈlʊk" } },
        { "American", 0, "en-US", Chip { "Look", "ˈlʊk-us" } },
        { "Australian reads American", 0, "en-AU", Chip { "Look", "ˈlʊk-us" } },
        { "Indian reads American", 0, "en-IN", Chip { "Look", "ˈlʊk-us" } },
        { "no accent reads American", 0, "fr-FR", Chip { "Look", "ˈlʊk-us" } },
        { "empty IPA: the word alone", 1, "en-GB", Chip { "up", "" } },
        { "past the tokens", 2, "en-US", std::nullopt },
        { "no stream", std::nullopt, "en-US", std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(TypingPeekFormat::chipFor(item, c.index, c.accent), c.chip) << c.name;

    // Two ways to have no tokens: a source whose list is unset, and no source at all. Both give no
    // chip, even at index 0.
    PracticeItem noTokens = item;
    noTokens.source->sentenceTokens.reset();
    EXPECT_EQ(TypingPeekFormat::chipFor(noTokens, 0, "en-US"), std::nullopt);
    EXPECT_EQ(TypingPeekFormat::chipFor(peekItem("Look up", "SENTENCE"), 0, "en-US"), std::nullopt);
}

} // namespace
} // namespace lexo
