/*
 * Pins down how a typed answer is judged against a target text. Both are compared as lists of
 * words, after case, spacing, edge punctuation and equivalent spellings of a character have been
 * evened out. The same words are correct, a run of neighbouring words from the target is partial,
 * and the rest is wrong. The later tests take the steps one by one: the trimming of words and the
 * search for a run.
 */
#include "LexoFeatures/Practice/spelling/SpellingAnswer.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

using Outcome = SpellingAnswer::Outcome;

TEST(SpellingAnswerTest, JudgesAnswersAgainstTheTarget)
{
    // A partial carries the target's spelling, so "york city" gives "York City", and "world" gives
    // "world!" with its mark. In "A - B" the dash is a word of the original text but vanishes when
    // normalized, so three original words face two normalized ones and positions no longer line
    // up; there the match is the normalized "b". An answer without words is wrong even when the
    // target is the same "...".
    const struct {
        const char16_t *input;
        const char16_t *target;
        Outcome outcome;
    } cases[] = {
        { u"Hello, World!", u"hello world", Outcome::correct() },
        { u"hello world", u"Hello, World!", Outcome::correct() },
        { u"  hello \t  world. ", u"hello world", Outcome::correct() },
        { u"don't", u"don\u2019t", Outcome::correct() },
        { u"caf\u00E9", u"cafe\u0301", Outcome::correct() },
        { u"dont", u"don't", Outcome::wrong() },
        { u"", u"cat", Outcome::wrong() },
        { u" ... !? ", u"cat", Outcome::wrong() },
        { u"...", u"...", Outcome::wrong() },
        { u"ca", u"cat", Outcome::wrong() },
        { u"york city", u"New York City", Outcome::partial(QStringLiteral("York City")) },
        { u"world", u"Hello, world!", Outcome::partial(QStringLiteral("world!")) },
        { u"b", u"A - B", Outcome::partial(QStringLiteral("b")) },
        { u"new city", u"New York City", Outcome::wrong() },
        { u"new york city now", u"New York City", Outcome::wrong() },
        { u"city york", u"New York City", Outcome::wrong() },
        { u"the", u"the cat and the dog", Outcome::partial(QStringLiteral("the")) },
        // Only the target decides whether a partial is possible.
        { u"New York City", u"york city", Outcome::wrong() },
        { u"$5", u"5", Outcome::wrong() },
        { u"a+b", u"a+b.", Outcome::correct() },
    };
    for (const auto &c : cases) {
        const QString input = QString::fromUtf16(c.input);
        const QString target = QString::fromUtf16(c.target);
        SCOPED_TRACE(QString(input + u" | " + target).toStdString());
        const Outcome outcome = SpellingAnswer::compare(input, target);
        // Kind and matched text are checked apart, so a failure shows which of the two is off.
        EXPECT_EQ(outcome.kind, c.outcome.kind);
        EXPECT_EQ(outcome.matched, c.outcome.matched);
    }
}

TEST(SpellingAnswerTest, TrimsPunctuationAtWordEdgesOnly)
{
    // Symbols such as $ and + are not trimmed, so "$" stays a word, while a word made up of
    // punctuation alone leaves no token. The inner dot of "e.g." stays and the last one goes.
    const struct {
        const char16_t *text;
        QStringList tokens;
    } cases[] = {
        { u"e.g. (Hello) \u00ABquoted\u00BB", { "e.g", "hello", "quoted" } },
        { u"$ + < = > ^ ` | ~", { "$", "+", "<", "=", ">", "^", "`", "|", "~" } },
        { u"!\"#%&'()*,-./:;?@[\\]_{}", {} },
        { u"STRASSE \u2014 \u201CNew\u201D", { "strasse", "new" } },
        // A punctuation mark outside the basic plane (Aegean word separator line) is one code point.
        { u"\U00010100word\U00010100", { "word" } },
        { u"x\u2026", { "x" } },
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(SpellingAnswer::normalizedTokens(text), c.tokens) << text.toStdString();
    }
    // Original words are split at white space and keep case and marks, so the lone dash counts
    // here although normalizing drops it.
    EXPECT_EQ(SpellingAnswer::originalTokens(QStringLiteral("A  -\tB!")), (QStringList { "A", "-", "B!" }));
}

TEST(SpellingAnswerTest, AFormatCharacterBesideTrimmedPunctuationStaysInTheToken)
{
    // U+FEFF is no punctuation: it stays in the word wherever it stands, also right after a mark
    // that is trimmed away. (Texts are built by QStringView: QString::fromUtf16 drops a leading one.)
    const struct {
        const char16_t *text;
        const char16_t *token;
    } cases[] = {
        { u"(\uFEFFab)", u"\uFEFFab" },
        { u"\uFEFFab.", u"\uFEFFab" },
        { u"\"a\uFEFF\"", u"a\uFEFF" },
        { u"\U00010100\uFEFF\U00010100", u"\uFEFF" },
    };
    for (const auto &c : cases) {
        const QString text = QStringView(c.text).toString();
        EXPECT_EQ(SpellingAnswer::normalizedTokens(text), QStringList { QStringView(c.token).toString() })
            << text.toStdString();
    }
    // The U+FEFF kept in the target makes its word differ from "ab", so the answer is wrong
    // although the two may look alike on screen.
    EXPECT_EQ(SpellingAnswer::compare(QStringLiteral("ab"), QStringView(u"(\uFEFFab)").toString()).kind,
        Outcome::Kind::wrong);
}

TEST(SpellingAnswerTest, FindsTheFirstRunOfConsecutiveWords)
{
    // "the" stands at 0 and 3. The needle {the} must stop at 0, while {the, dog} fails there on
    // "cat" and must go on to 3.
    const QStringList haystack { "the", "cat", "and", "the", "dog" };
    const struct {
        QStringList needle;
        std::optional<qsizetype> offset;
    } cases[] = {
        { { "the" }, 0 },
        { { "the", "dog" }, 3 },
        { { "cat", "the" }, std::nullopt },
        { { "the", "cat", "and", "the", "dog" }, 0 },
        { { "the", "cat", "and", "the", "dog", "!" }, std::nullopt },
        { {}, 0 },
    };
    // An empty needle is found at 0, so a hit alone does not show that an answer has words;
    // compare still has to judge an answer of bare punctuation as wrong.
    for (const auto &c : cases)
        EXPECT_EQ(SpellingAnswer::findRun(c.needle, haystack), c.offset) << c.needle.join(u' ').toStdString();
}

} // namespace
} // namespace lexo
