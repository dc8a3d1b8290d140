/*
 * Checks the size of a card's headword and the HTML it is drawn with. The style depends on the
 * number of characters a reader sees, and the HTML comes either from stressed words, by way of
 * coloured runs, or from the plain text. Both kinds of HTML must escape the text and keep its
 * spaces.
 */
#include "LexoCards/CardHero.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

// Up to 12 characters keep size 32, 13 to 25 get 24, and 26 gets 20. Eleven letters and the emoji
// make 12, though they are 18 code points; twelve combined accents are 24 code units and still 12.
// The Chinese text has 13 characters, hence 24.
TEST(CardHero, StyleShrinksWithTheCharacterCount)
{
    // A family emoji is seven code points and one character; an accent may be a separate scalar.
    const QString family = QStringLiteral("👨‍👩‍👧‍👦");
    const QString decomposed = QStringLiteral("e\u0301");
    const struct {
        const char *name;
        QString text;
        int size;
        int lineHeight;
    } cases[] = {
        { "empty", QString(), 32, 38 },
        { "12", QString(12, u'a'), 32, 38 },
        { "13", QString(13, u'a'), 24, 30 },
        { "25", QString(25, u'a'), 24, 30 },
        { "26", QString(26, u'a'), 20, 26 },
        { "11 and one emoji", QString(11, u'a') + family, 32, 38 },
        { "12 combined accents", decomposed.repeated(12), 32, 38 },
        { "12 Chinese", QStringLiteral("这是一个很长很长的中文词语"), 24, 30 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CardHero::Style style = CardHero::style(c.text);
        EXPECT_EQ(style.size, c.size);
        EXPECT_EQ(style.lineHeight, c.lineHeight);
    }
    EXPECT_EQ(CardHero::characterCount(family), 1);
    EXPECT_EQ(CardHero::style(QStringLiteral("hello")), (CardHero::Style { QStringLiteral("display"), 32, 38, -0.4 }));
}

TEST(CardHero, StressListReadsAsSpacedWordsColouredByStress)
{
    const QList<LexoStressSpec> stress { { QStringLiteral("a"), false }, { QStringLiteral("b"), true },
        { QStringLiteral("c"), false } };
    // The separating space leads each run after the first, so it takes the colour of the word it
    // precedes.
    const QList<CardHero::Run> expected { { QStringLiteral("a"), false }, { QStringLiteral(" b"), true },
        { QStringLiteral(" c"), false } };
    EXPECT_EQ(CardHero::stressedText(stress), expected);
    EXPECT_EQ(CardHero::stressedHtml(stress, QStringLiteral("#3D3428"), QStringLiteral("#635A4A")),
        QStringLiteral("<span style=\"white-space:pre-wrap\"><span style=\"color:#635A4A\">a</span>"
                       "<span style=\"color:#3D3428\"> b</span><span style=\"color:#635A4A\"> c</span></span>"));
}

TEST(CardHero, StressedWordsAreEscaped)
{
    const QString html = CardHero::stressedHtml(
        { { QStringLiteral("<b>x</b><img src=x>"), true } }, QStringLiteral("#3D3428"), QStringLiteral("#635A4A"));
    EXPECT_FALSE(html.contains(u"<img"));
    EXPECT_FALSE(html.contains(u"<b>"));
    EXPECT_TRUE(html.contains(u"&lt;b&gt;x&lt;/b&gt;&lt;img src=x&gt;"));
}

TEST(CardHero, APlainHeadwordIsEscapedAndKeepsItsSpaces)
{
    // Two spaces in a row would collapse into one in HTML without the pre-wrap style.
    EXPECT_EQ(CardHero::plainHtml(QStringLiteral("a  <img src=x>")),
        QStringLiteral("<span style=\"white-space:pre-wrap\">a  &lt;img src=x&gt;</span>"));
}

} // namespace
} // namespace lexo
