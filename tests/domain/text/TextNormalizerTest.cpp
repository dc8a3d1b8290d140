/*
 * Tests two ways of cleaning text. normalize() replaces typographic quotes, dashes and ellipses
 * with ASCII, drops invisible characters, and trims and collapses white space. joinLines() is
 * milder and changes only runs of white space that contain a line break. The second test ties them
 * together: joining lines first must not alter what normalize() returns.
 */
#include "domain/text/TextNormalizer.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

TEST(TextNormalizer, NormalizesTheCasesThatMatter)
{
    struct Row {
        const char *name;
        QString in;
        QString out;
    } rows[] = {
        { "empty", QString(), QString() },
        { "white space only", QStringLiteral(" \t\r\n\u3000 "), QString() },
        { "invisible only", QStringLiteral("\u200B\uFEFF\u0001\u200D\u0007"), QString() },
        { "trims and collapses", QStringLiteral("\n\t  hello \t\n\u00A0 world  \r\n"), QStringLiteral("hello world") },
        { "ideographic space separates", QStringLiteral("你好\u3000世界"), QStringLiteral("你好 世界") },
        { "line and paragraph separators", QStringLiteral("a\u2028b\u2029c\u0085d"), QStringLiteral("a b c d") },
        { "curly quotes", QStringLiteral("\u2018it\u2019s\u2019 \u201Cquoted\u201D"),
            QStringLiteral("'it's' \"quoted\"") },
        { "dashes keep their spaces", QStringLiteral("a \u2013 b  \u2014  c"), QStringLiteral("a - b - c") },
        { "ellipsis", QStringLiteral("wait\u2026what"), QStringLiteral("wait...what") },
        { "zero width space parts words", QStringLiteral("ab\u200Bcd"), QStringLiteral("ab cd") },
        { "byte order mark parts words", QStringLiteral("ab\uFEFFcd"), QStringLiteral("ab cd") },
        { "joiner glues", QStringLiteral("ab\u200Dcd"), QStringLiteral("abcd") },
        { "soft hyphen and marks glue", QStringLiteral("ab\u00ADc\u200Ed\u2060e\u200Cf"), QStringLiteral("abcdef") },
        { "quote with combining mark stays", QStringLiteral("\u201C\u0301x"), QStringLiteral("\u201C\u0301x") },
        { "dash with joiner stays then loses joiner", QStringLiteral("a\u2014\u200Db"), QStringLiteral("a\u2014b") },
        { "control characters between spaces", QStringLiteral("a \u0001 b"), QStringLiteral("a b") },
        { "chinese unchanged", QStringLiteral("我今天学习了很多新单词。"), QStringLiteral("我今天学习了很多新单词。") },
        { "emoji and surrogates kept", QStringLiteral(" \U0001F600 ok "), QStringLiteral("\U0001F600 ok") },
        { "format scalar outside the BMP goes", QStringLiteral("a\U000E0001b"), QStringLiteral("ab") },
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // In the control character row, removing U+0001 leaves two spaces side by side, so
        // collapsing must also work across removed characters.
        EXPECT_EQ(TextNormalizer::normalize(r.in), r.out);
    }
}

// Lines joined for a one-line field read as the text sent from it: a run of white space with a line
// break becomes the one space the sent text has there, other spaces stay as typed.
TEST(TextNormalizer, JoinsLinesAsTheSentTextJoinsThem)
{
    // The line break decides for the whole run: "end.  \n   next" has spaces on both sides and
    // becomes one space, while the double space and tab in the first row stay. Nothing is trimmed,
    // so a break at either end leaves a space, as in " word ". Vertical tab, form feed, U+0085 and
    // the Unicode separators count as breaks too.
    struct Row {
        const char *name;
        QString in;
        QString out;
    } rows[] = {
        { "one line unchanged", QStringLiteral("  two  spaces\tand a tab "),
            QStringLiteral("  two  spaces\tand a tab ") },
        { "a line feed", QStringLiteral("The dog.\nLine 2"), QStringLiteral("The dog. Line 2") },
        { "blank lines and carriage returns", QStringLiteral("The dog.\r\n\r\nLine 2"),
            QStringLiteral("The dog. Line 2") },
        { "spaces around the break go with it", QStringLiteral("end.  \n   next"), QStringLiteral("end. next") },
        { "a break at either end", QStringLiteral("\nword\n"), QStringLiteral(" word ") },
        { "separators and next line", QStringLiteral("a\u2028b\u2029c\u0085d\u000Be\u000Cf"),
            QStringLiteral("a b c d e f") },
        { "ideographic space beside a break", QStringLiteral("你好\u3000\n世界"), QStringLiteral("你好 世界") },
        { "surrogates kept", QStringLiteral("\U0001F600\n\U0001F600"), QStringLiteral("\U0001F600 \U0001F600") },
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(TextNormalizer::joinLines(r.in), r.out);
        // Holds because a joined run is still white space, which normalize() collapses or trims
        // the same way as the original run. A change to the set of breaks in joinLines() must keep
        // this true.
        EXPECT_EQ(TextNormalizer::normalize(TextNormalizer::joinLines(r.in)), TextNormalizer::normalize(r.in));
    }
}

} // namespace
} // namespace lexo
