#include "design-tokens/HexColor.h"
#include "design-tokens/LexoTokens.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

struct Rgba {
    int red;
    int green;
    int blue;
    int alpha;
};

Rgba channels(const QColor &color)
{
    return { color.red(), color.green(), color.blue(), color.alpha() };
}

TEST(HexColor, ReadsAuthoredFormsAndToleratesMalformedOnes)
{
    struct Case {
        const char16_t *hex;
        Rgba expected;
    };
    const Case cases[] = {
        { u"#6E854A", { 110, 133, 74, 255 } },
        { u"6E854A", { 110, 133, 74, 255 } },
        { u"##6E854A#", { 110, 133, 74, 255 } },
        { u"#6E854A80", { 110, 133, 74, 128 } },
        // No short-form expansion: FFF is the number 0xFFF.
        { u"#FFF", { 0, 15, 255, 255 } },
        // No hex digit: transparent black.
        { u"#GG0000", { 0, 0, 0, 0 } },
        { u"", { 0, 0, 0, 0 } },
        { u"###", { 0, 0, 0, 0 } },
        // The scan stops at the first non-digit; the length still decides the layout.
        { u"#12G456", { 0, 0, 18, 255 } },
        { u"#1234567G", { 1, 35, 69, 103 } },
        // A "#" inside stays and ends the scan.
        { u"#12#456", { 0, 0, 18, 255 } },
        // Leading white space and a 0x prefix are accepted, and count as characters: eight of them
        // select the RRGGBBAA layout.
        { u" 6E854A", { 110, 133, 74, 255 } },
        { u"0x6E854A", { 0, 110, 133, 74 } },
        // More than eight digits: the low bytes count.
        { u"#11FF6E854A", { 110, 133, 74, 255 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.hex).toStdString());
        const Rgba got = channels(HexColor::fromHex(QString::fromUtf16(c.hex)));
        EXPECT_EQ(got.red, c.expected.red);
        EXPECT_EQ(got.green, c.expected.green);
        EXPECT_EQ(got.blue, c.expected.blue);
        EXPECT_EQ(got.alpha, c.expected.alpha);
    }
}

TEST(HexColor, EveryHexTokenIsOpaque)
{
    int checked = 0;
    auto expectOpaque = [&checked](LexoTokens::Text token) {
        if (!token.starts_with(u"#"))
            return;
        const QString text = QString::fromUtf16(token.data(), qsizetype(token.size()));
        EXPECT_EQ(HexColor::fromHex(text).alpha(), 255) << text.toStdString();
        ++checked;
    };
    for (LexoTokens::Text token : LexoTokens::componentColors)
        expectOpaque(token);
    for (LexoTokens::Text token : { LexoTokens::colorPrimary, LexoTokens::colorShadow, LexoTokens::colorSuccess,
             LexoTokens::colorOnInfoContainer, LexoTokens::colorWarningContainer, LexoTokens::colorAccentDark,
             LexoTokens::colorMutedText, LexoTokens::colorInversePrimary })
        expectOpaque(token);
    EXPECT_EQ(checked, 54 + 8); // three component entries are shadow and scrim strings
}

} // namespace
} // namespace lexo
