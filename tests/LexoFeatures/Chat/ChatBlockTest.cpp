/*
 * Checks how an answer's text becomes blocks and how the marks in a line become styled runs.
 * ChatBlock::parse cuts the text into lines, picks each line's kind and reads its marks: backtick
 * spans first become word links or plain text, and the result goes through InlineMarkdownParser.
 * link and word turn a word into its link and back. Many of the tests are tables run case by case,
 * with expected texts built by styled; the last two compare the parse times of short and long
 * lines.
 */
#include "LexoFeatures/Chat/ChatBlock.h"
#include "LexoFeatures/Chat/InlineMarkdownParser.h"

#include "support/Growth.h"

#include <gtest/gtest.h>

namespace lexo {

namespace {

using Kind = ChatBlock::Kind;
using Run = StyledText::Run;
constexpr unsigned chatBold = StyledText::strong;
constexpr unsigned chatItalic = StyledText::emphasis;

StyledText styled(std::initializer_list<Run> runs)
{
    StyledText text;
    for (const Run &run : runs)
        text.append(run.text, run.styles, run.link);
    return text;
}

// Leaves style and link at their defaults. The characters are read as UTF-8 up to the first null,
// so texts holding a null character are built from a QString instead.
Run plainRun(const char *text)
{
    return { QString::fromUtf8(text) };
}

TEST(ChatBlock, EachLineGivesOneBlock)
{
    struct LineCase {
        const char *line;
        Kind kind;
        StyledText text;
        qint64 index = 0;
    };
    // The near misses set the rules. "1.5 million" has no space after the point and "3." no text,
    // so both stay paragraphs; the long row of nines exceeds the largest qint64,
    // 9223372036854775807; "* * *" is a divider although it also begins like a bullet; "-*-" mixes
    // marks and is none. One space after a bullet's mark is dropped, so "-  two spaces" keeps the
    // other.
    const QList<LineCase> cases {
        { "## Tips", Kind::heading, styled({ { QStringLiteral("Tips"), chatBold } }) },
        { "#Word", Kind::heading, styled({ { QStringLiteral("Word"), chatBold } }) },
        { "#", Kind::paragraph, styled({ plainRun("#") }) },
        { "- Use `apple` daily", Kind::bullet,
            styled({ plainRun("Use "), { QStringLiteral("apple"), 0, QStringLiteral("lexo-word:/apple") },
                plainRun(" daily") }) },
        { "* item", Kind::bullet, styled({ plainRun("item") }) },
        { "• item", Kind::bullet, styled({ plainRun("item") }) },
        { "1. First", Kind::numbered, styled({ plainRun("First") }), 1 },
        { "2) Second", Kind::numbered, styled({ plainRun("Second") }), 2 },
        { "007. Bond", Kind::numbered, styled({ plainRun("Bond") }), 7 },
        { "1.5 million", Kind::paragraph, styled({ plainRun("1.5 million") }) },
        { "3.", Kind::paragraph, styled({ plainRun("3.") }) },
        { "12345", Kind::paragraph, styled({ plainRun("12345") }) },
        { "99999999999999999999. big", Kind::paragraph, styled({ plainRun("99999999999999999999. big") }) },
        { "---", Kind::divider, {} },
        { "* * *", Kind::divider, {} },
        { "___", Kind::divider, {} },
        { "--", Kind::paragraph, styled({ plainRun("--") }) },
        { "-*-", Kind::paragraph, styled({ plainRun("-*-") }) },
        { "**", Kind::paragraph, styled({ plainRun("**") }) },
        { "  \t- indented", Kind::bullet, styled({ plainRun("indented") }) },
        { "-  two spaces", Kind::bullet, styled({ plainRun(" two spaces") }) },
    };
    for (const LineCase &c : cases) {
        SCOPED_TRACE(c.line);
        const QList<ChatBlock> blocks = ChatBlock::parse(QString::fromUtf8(c.line));
        ASSERT_EQ(blocks.size(), 1);
        EXPECT_EQ(blocks[0].kind(), c.kind);
        EXPECT_EQ(blocks[0].text(), c.text) << blocks[0].text().description().toStdString();
        EXPECT_EQ(blocks[0].index(), c.index);
    }
}

TEST(ChatBlock, BlankLinesGiveNoBlockAndIdsFollowTheContent)
{
    // Besides the newline the text uses CR LF, U+2028, U+2029, vertical tab, form feed and U+0085
    // as line ends. What is left is Same, a divider, Same, a divider and a bold Same, with the
    // blank lines gone.
    const QList<ChatBlock> blocks
        = ChatBlock::parse(QStringLiteral("Same\r\n  \n---\u2028Same\u2029***\x0b\x0c\u0085**Same**\n  \t"));
    QStringList ids;
    for (const ChatBlock &block : blocks)
        ids.append(block.id());
    ASSERT_EQ(blocks.size(), 5);
    // Equal content gives equal ids, so an id does not tell apart two blocks of one answer that
    // read the same.
    EXPECT_EQ(ids[0], ids[2]);
    EXPECT_EQ(ids[1], QStringLiteral("hr"));
    EXPECT_EQ(ids[3], QStringLiteral("hr"));
    EXPECT_NE(ids[4], ids[0]); // same characters, another style
    EXPECT_TRUE(ids[0].startsWith(u"p:"));
    EXPECT_TRUE(ChatBlock::parse(QStringLiteral(" \n\t\r\n")).isEmpty());

    // The number, the link's target and the kind are part of the id as well as the characters, so
    // a change in one of them makes another id.
    EXPECT_NE(ChatBlock::numbered(1, StyledText::plainText(QStringLiteral("a"))).id(),
        ChatBlock::numbered(2, StyledText::plainText(QStringLiteral("a"))).id());
    EXPECT_NE(ChatBlock::paragraph(styled({ { QStringLiteral("a"), 0, QStringLiteral("x:1") } })).id(),
        ChatBlock::paragraph(styled({ { QStringLiteral("a"), 0, QStringLiteral("x:2") } })).id());
    EXPECT_NE(ChatBlock::paragraph(StyledText::plainText(QStringLiteral("a"))).id(),
        ChatBlock::bullet(StyledText::plainText(QStringLiteral("a"))).id());
}

TEST(ChatBlock, BacktickSpansBecomeWordLinksOrPlainText)
{
    struct LinkCase {
        const char *line;
        const char *linkified;
    };
    // "42" has no Latin letter and "a[1]" has brackets, so both lose their ticks and stay text. A
    // tick without a partner is kept, and an empty pair vanishes. In the target a space turns into
    // %20 and an apostrophe into %27, while é and 走 stay as they are.
    const LinkCase cases[] = {
        { "an `ice cream` now", "an [ice cream](lexo-word:/ice%20cream) now" },
        { "`42`", "42" },
        { "`a[1]`", "a[1]" },
        { "a ` lone", "a ` lone" },
        { "ends `", "ends `" },
        { "``gone", "gone" },
        { "`café`", "[café](lexo-word:/café)" },
        { "`don't` and `well-known`", "[don't](lexo-word:/don%27t) and [well-known](lexo-word:/well%2Dknown)" },
        { "`go 走`", "[go 走](lexo-word:/go%20走)" },
        { "no ticks", "no ticks" },
    };
    for (const LinkCase &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ChatBlock::linkifyWords(QString::fromUtf8(c.line)), QString::fromUtf8(c.linkified));
    }
    EXPECT_EQ(ChatBlock::inlineText(QStringLiteral("`ice cream`")),
        styled({ { QStringLiteral("ice cream"), 0, QStringLiteral("lexo-word:/ice%20cream") } }));
}

TEST(ChatBlock, AWordSurvivesItsLink)
{
    // Every "%" of a word outlives both decodings of its link; a backslash before the link's "]"
    // does not escape it.
    for (const char *word :
        { "ice cream", "don't", "well-known", "naïve", "go 走 quickly", "50% off", "a/b?c#d", "e\u0301t\u00e9", "(x)",
            "100%25 sure", "a%41", "a%2", "%%a", "%C3%A9t%C3%A9", "C:\\", "end\\\\", "a\\b" }) {
        SCOPED_TRACE(word);
        const QString text = QString::fromUtf8(word);
        // The word is checked on two ways: straight from link back through word, and through
        // inlineText, where the link is written into the line and parsed out again with its
        // escapes still in place.
        const std::optional<QString> link = ChatBlock::link(text);
        ASSERT_TRUE(link);
        EXPECT_EQ(ChatBlock::word(*link), text);
        // The link reaches the parser intact and comes out as the run's target.
        const StyledText inline_ = ChatBlock::inlineText(QString(u"`" + text + u"`"));
        ASSERT_EQ(inline_.runs().size(), 1);
        EXPECT_EQ(inline_.runs()[0].link, link);
        EXPECT_EQ(inline_.runs()[0].text, text);
    }
    // Half a surrogate pair has no valid UTF-8 form to escape, so such a word gets no link.
    EXPECT_FALSE(ChatBlock::link(QString(QChar(0xD800)) + QStringLiteral("a")));
}

TEST(ChatBlock, OnlyWordLinksNameAWord)
{
    struct WordCase {
        const char *link;
        std::optional<QString> word;
    };
    // "50%2525" is decoded twice, to "50%25" and then to "50%". A "%" not followed by two hex
    // digits stays, as in "100%", "a%zz" and "a%2". The slash before the word is optional, a query
    // and a fragment are cut off, an upper-case scheme is refused, and an empty word is no word.
    const WordCase cases[] = {
        { "lexo-word:/ice%20cream", QStringLiteral("ice cream") },
        { "lexo-word:apple", QStringLiteral("apple") },
        { "lexo-word:/Apple", QStringLiteral("Apple") },
        { "lexo-word:/50%2525", QStringLiteral("50%") },
        { "lexo-word:/100%", QStringLiteral("100%") },
        { "lexo-word:/a%zz", QStringLiteral("a%zz") },
        { "lexo-word:/a%2", QStringLiteral("a%2") },
        { "lexo-word:/run?x=1#top", QStringLiteral("run") },
        { "lexo-word:/", std::nullopt },
        { "lexo-word:", std::nullopt },
        { "LEXO-WORD:/apple", std::nullopt },
        { "https://example.com/apple", std::nullopt },
    };
    for (const WordCase &c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(ChatBlock::word(QString::fromUtf8(c.link)), c.word);
    }
}

TEST(ChatBlock, LineTests)
{
    EXPECT_EQ(ChatBlock::numberedItem(QStringLiteral("10) ten  ")),
        (std::pair<qint64, QString> { 10, QStringLiteral("ten  ") }));
    // A space has to follow the point, a tab is not enough, and other characters with a numeric
    // value do not stand in for the digits 0 to 9.
    EXPECT_FALSE(ChatBlock::numberedItem(QStringLiteral("1.\tx")));
    EXPECT_FALSE(ChatBlock::numberedItem(QStringLiteral("\u0661. x"))); // Arabic-Indic one
    EXPECT_FALSE(ChatBlock::numberedItem(QStringLiteral("½. x")));
    EXPECT_EQ(ChatBlock::headingText(QStringLiteral("### \tTitle ")), QStringLiteral("Title"));
    EXPECT_FALSE(ChatBlock::headingText(QStringLiteral("## ")));
    EXPECT_TRUE(ChatBlock::isDivider(QStringLiteral("- - -")));
    EXPECT_FALSE(ChatBlock::isDivider(QStringLiteral("-_-")));
    EXPECT_TRUE(ChatBlock::containsLatinLetter(QStringLiteral("走a")));
    // é does not count as a Latin letter here; a word such as café gets its link through its
    // letters without accents.
    EXPECT_FALSE(ChatBlock::containsLatinLetter(QStringLiteral("走é42")));
}

TEST(InlineMarkdownParser, StylesLinksAndCodeFollowTheInlineRules)
{
    struct InlineCase {
        const char *line;
        StyledText text;
    };
    // The parser is called directly here, so backticks give code runs and no word links. The
    // underscores of snake_case_name stand inside a word and the stars of 2 * 3 * 4 between
    // spaces, so they stay text. Of two nested links the inner one wins and the outer brackets are
    // shown. A link's title is dropped, and a backslash escapes a star but stays before a letter.
    const QList<InlineCase> cases {
        { "*a* **b** ~~c~~ `d`",
            styled({ { QStringLiteral("a"), chatItalic }, plainRun(" "), { QStringLiteral("b"), chatBold },
                plainRun(" "), { QStringLiteral("c"), StyledText::strikethrough }, plainRun(" "),
                { QStringLiteral("d"), StyledText::code } }) },
        { "***both***", styled({ { QStringLiteral("both"), chatBold | chatItalic } }) },
        { "_under_ and snake_case_name",
            styled({ { QStringLiteral("under"), chatItalic }, plainRun(" and snake_case_name") }) },
        { "2 * 3 * 4", styled({ plainRun("2 * 3 * 4") }) },
        { "**open", styled({ plainRun("**open") }) },
        { "~single~", styled({ plainRun("~single~") }) },
        { "[site](https://a.example/x_(y) \"T\") after",
            styled({ { QStringLiteral("site"), 0, QStringLiteral("https://a.example/x_(y)") }, plainRun(" after") }) },
        { "[**b** c](u)",
            styled({ { QStringLiteral("b"), chatBold, QStringLiteral("u") },
                { QStringLiteral(" c"), 0, QStringLiteral("u") } }) },
        { "*[a](u)*", styled({ { QStringLiteral("a"), chatItalic, QStringLiteral("u") } }) },
        { "[a [b](u)](v)",
            styled({ plainRun("[a "), { QStringLiteral("b"), 0, QStringLiteral("u") }, plainRun("](v)") }) },
        { "[no link] (x)", styled({ plainRun("[no link] (x)") }) },
        { "<https://a.example>",
            styled({ { QStringLiteral("https://a.example"), 0, QStringLiteral("https://a.example") } }) },
        { "<img src=x> <b>bold</b>", styled({ plainRun("<img src=x> <b>bold</b>") }) },
        { "\\*not\\* a\\b", styled({ plainRun("*not* a\\b") }) },
        { "`` a`b ``", styled({ { QStringLiteral("a`b"), StyledText::code } }) },
        { "`open", styled({ plainRun("`open") }) },
        { "  spaced   out  ", styled({ plainRun("  spaced   out  ") }) },
        { "&amp; stays", styled({ plainRun("&amp; stays") }) },
    };
    for (const InlineCase &c : cases) {
        SCOPED_TRACE(c.line);
        const StyledText parsed = InlineMarkdownParser::parse(QString::fromUtf8(c.line));
        EXPECT_EQ(parsed, c.text) << parsed.description().toStdString();
    }
}

TEST(InlineMarkdownParser, ANullCharacterBesideADelimiterIsNoWhiteSpace)
{
    // U+0000 is an ordinary character: a run beside it flanks as it would beside a letter.
    const QString nul(QChar(0));
    struct NulCase {
        QString line;
        StyledText text;
    };
    // In the first line the second underscore has ordinary characters on both sides, so it stands
    // inside a word and cannot close; a null read as white space would let it. In the last line it
    // is the space on the left that keeps the second star from closing.
    const QList<NulCase> cases {
        { QString(u"_a_" + nul + u"b"), styled({ { QString(u"_a_" + nul + u"b") } }) },
        { QString(u"a*" + nul + u"b*"), styled({ plainRun("a"), { QString(nul + u"b"), chatItalic } }) },
        { QString(u"*a" + nul + u"*"), styled({ { QString(u"a" + nul), chatItalic } }) },
        { QString(u"*a *" + nul), styled({ { QString(u"*a *" + nul) } }) },
    };
    for (const NulCase &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const StyledText parsed = InlineMarkdownParser::parse(c.line);
        EXPECT_EQ(parsed, c.text) << parsed.description().toStdString();
    }
}

TEST(InlineMarkdownParser, AClosersFailedSearchHidesNoOpenerThatComesLater)
{
    // A closer that found no opener keeps later closers of its kind from looking below it; runs
    // that leave the stack afterwards must not move that floor above openers pushed since.
    struct FloorCase {
        const char *line;
        StyledText text;
    };
    // In "*a_*_a_" the first "_" can close but finds no opener, which sets the floor. The second
    // star then closes the first and takes that "_" off the stack; the next "_" opens and the last
    // one closes it. Both pairs are emphasis, so "a_" and "a" come out as one italic run, "a_a".
    const QList<FloorCase> cases {
        { "*a_*_a_", styled({ { QStringLiteral("a_a"), chatItalic } }) },
        { "_*_*a*a", styled({ { QStringLiteral("*a"), chatItalic }, plainRun("a") }) },
        { "_a*_*(*", styled({ { QStringLiteral("a*("), chatItalic } }) },
    };
    for (const FloorCase &c : cases) {
        SCOPED_TRACE(c.line);
        const StyledText parsed = InlineMarkdownParser::parse(QString::fromUtf8(c.line));
        EXPECT_EQ(parsed, c.text) << parsed.description().toStdString();
    }
}

TEST(InlineMarkdownParser, RichTextEscapesEveryRunAndTarget)
{
    // The target holds a quote and a tag. Unescaped they would end the attribute and put an image
    // into the markup, which the last check looks for.
    const StyledText text = ChatBlock::inlineText(QStringLiteral("<b>x</b> **&** [go](javascript:\"><img>)"));
    const QString rich = text.richText();
    EXPECT_TRUE(rich.startsWith(u"<span style=\"white-space:pre-wrap\">"));
    EXPECT_TRUE(rich.contains(u"&lt;b&gt;x&lt;/b&gt; ")) << rich.toStdString();
    EXPECT_TRUE(rich.contains(u"<b>&amp;</b>"));
    EXPECT_FALSE(rich.contains(u"<img"));
}

TEST(InlineMarkdownParser, HostileAnswersParseQuickly)
{
    // Each line is `unit` and then `tail`, each `count` times, then `end`: the parse of a line 64
    // times as long costs about 64 times as much, as for plain text.
    struct HostileCase {
        const char *name;
        QString unit;
        QString tail;
        QString end;
        // Copies in the short line; the long one has 64 times as many. For the spaced stars that
        // is 80 times "a* " and 80 times "*b", 400 characters against 25600.
        int count;
    };
    const QList<HostileCase> cases {
        { "stars", QStringLiteral("*"), {}, {}, 160 },
        { "spaced stars", QStringLiteral("a* "), QStringLiteral("*b"), {}, 80 },
        { "backticks", QStringLiteral("`"), {}, {}, 160 },
        { "spaced backticks", QStringLiteral("` "), {}, {}, 80 },
        { "brackets", QStringLiteral("["), {}, QStringLiteral("x"), 80 },
        { "underscores", QStringLiteral("_a"), {}, {}, 80 },
        { "nested", QStringLiteral("*a "), QStringLiteral("a* "), {}, 16 },
        { "bold and code", QStringLiteral("word **bold** `code` "), {}, {}, 200 },
    };
    constexpr int times = 64;
    for (const HostileCase &c : cases) {
        SCOPED_TRACE(c.name);
        const auto line = [&](int count) { return QString(c.unit.repeated(count) + c.tail.repeated(count) + c.end); };
        const QString small = line(c.count);
        const QString large = line(times * c.count);
        const auto parse = [](const QString &text) { EXPECT_LE(ChatBlock::parse(text).size(), 1); };
        const double ratio = test::growthRatio(
            times, [&] { parse(small); }, [&] { parse(large); });
        // The ratio is already set against the growth in length, so the bound of 8 leaves room for
        // noisy timing and still lies far below the 64 of quadratic work.
        EXPECT_LT(ratio, 8.0) << "linear: about 1; quadratic: about " << times;
    }
    // A megabyte in one line parses into one block.
    EXPECT_EQ(ChatBlock::parse(QStringLiteral("word **bold** `code` ").repeated(50000)).size(), 1);
    // The characters of a line stay, whatever markup they hold.
    EXPECT_EQ(ChatBlock::parse(QString(5000, u'[')).constFirst().text().text(), QString(5000, u'['));
}

TEST(InlineMarkdownParser, LinesThatCostOnePassPerMarkParseInLinearTime)
{
    // Shapes a naive parser answers in quadratic time: every "]" reading an unclosed title to the
    // line's end, every pair of nested emphasis restyling all that lies between, every link
    // disabling each earlier "[".
    struct ShapeCase {
        const char *name;
        QString unit;
        QString tail;
    };
    const QList<ShapeCase> shapes {
        { "unclosed titles", QStringLiteral("[](x ("), {} },
        { "nested emphasis", QStringLiteral("*a "), QStringLiteral("a* ") },
        { "links after open brackets", QStringLiteral("[[a](u)"), {} },
    };
    // A unit's count where the quadratic cost of a naive parse outweighs the linear one.
    constexpr int unitsOnce = 500;
    constexpr int times = 64;
    for (const ShapeCase &shape : shapes) {
        SCOPED_TRACE(shape.name);
        // This line goes to the parser without the block tests or word links before it, so the
        // time measured is the parser's own. 500 units of "[](x (" make 3000 characters, and
        // 192000 in the long line.
        const auto line = [&](int units) { return QString(shape.unit.repeated(units) + shape.tail.repeated(units)); };
        const QString small = line(unitsOnce);
        const QString large = line(times * unitsOnce);
        const auto parse
            = [](const QString &text) { EXPECT_FALSE(InlineMarkdownParser::parse(text).runs().isEmpty()); };
        const double ratio = test::growthRatio(
            times, [&] { parse(small); }, [&] { parse(large); });
        EXPECT_LT(ratio, 8.0) << "linear: about 1; quadratic: about " << times;
    }
}

} // namespace
} // namespace lexo
