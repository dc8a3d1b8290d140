/*
 * Pins the design tokens to literal values: text styles, colours, spacing, shadows, glass roles
 * and icon names. Besides the fixed rows it checks the rules that choose a token: which style a
 * text length gets, what an unknown weight or role name falls back to, and how a tint mixes into
 * glass. There is no fixture, so a test depends on nothing another one leaves behind.
 */
#include "LexoDesignSystem/tokens/LexoColor.h"
#include "LexoDesignSystem/tokens/LexoDesignSystem.h"
#include "LexoDesignSystem/tokens/LexoGlassRole.h"
#include "LexoDesignSystem/tokens/LexoIcon.h"
#include "LexoDesignSystem/tokens/LexoShadow.h"
#include "LexoDesignSystem/tokens/LexoSpacing.h"
#include "LexoDesignSystem/tokens/LexoTextStyle.h"

#include <QMetaEnum>
#include <QMetaProperty>

#include <gtest/gtest.h>

#include <cmath>

namespace lexo {
namespace {

TEST(LexoTextStyle, ForLengthCountsUserPerceivedCharacters)
{
    // Four emoji and three zero-width joiners. In UTF-16 that is 4 * 2 + 3 = 11 units, so eleven
    // letters plus this have a size() of 22 but must still count as 12 characters and get
    // display().
    const QString family = QStringLiteral("👨‍👩‍👧‍👦"); // seven code points, one character
    struct Case {
        QString text;
        const LexoTextStyle *expected;
    };
    // The rows sit on both sides of each limit: 12 is the last display length, 13 to 25 give
    // title1, 26 gives title2. The Chinese text has 13 characters, though 39 bytes in UTF-8.
    const Case cases[] = {
        { QString(12, u'a'), &LexoTextStyle::display() },
        { QString(13, u'a'), &LexoTextStyle::title1() },
        { QString(25, u'a'), &LexoTextStyle::title1() },
        { QString(26, u'a'), &LexoTextStyle::title2() },
        { QString(11, u'a') + family, &LexoTextStyle::display() },
        { QString(12, u'a') + family, &LexoTextStyle::title1() },
        { QStringLiteral("断舍离断舍离断舍离断舍离断"), &LexoTextStyle::title1() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Compares addresses, so forLength must return the shared style object itself and not an
        // equal copy.
        EXPECT_EQ(&LexoTextStyle::forLength(c.text), c.expected);
    }
}

TEST(LexoTextStyle, WeightTokens)
{
    // Only an exact token counts: 650 is not rounded to a neighbour and the space in " 700" is not
    // trimmed. Whatever is not recognised becomes Normal.
    const std::pair<const char16_t *, QFont::Weight> cases[] = {
        { u"100", QFont::Thin },
        { u"500", QFont::Medium },
        { u"600", QFont::DemiBold },
        { u"900", QFont::Black },
        { u"650", QFont::Normal },
        { u"", QFont::Normal },
        { u"bold", QFont::Normal },
        { u" 700", QFont::Normal },
    };
    for (const auto &[token, weight] : cases)
        EXPECT_EQ(LexoTextStyle::weightFromToken(QStringView(token)), weight)
            << QString::fromUtf16(token).toStdString();
}

TEST(LexoTextStyle, StylesCarryTheirRows)
{
    EXPECT_EQ(LexoTextStyle::display(), (LexoTextStyle { 32, 38, QFont::DemiBold, -0.4 }));
    EXPECT_EQ(LexoTextStyle::titleEmphasis(), (LexoTextStyle { 22, 28, QFont::Bold, -0.2 }));
    EXPECT_EQ(LexoTextStyle::label(), (LexoTextStyle { 12, 16, QFont::Medium, 0 }));
    EXPECT_EQ(LexoTextStyle::displayLight(), (LexoTextStyle { 30, 36, QFont::Normal, 0 }));
    EXPECT_EQ(LexoTextStyle::body().lineSpacing(), 5);
    // A second number below the first gives 0, not 14 - 20 = -6.
    EXPECT_EQ((LexoTextStyle { 20, 14, QFont::Normal, 0 }).lineSpacing(), 0);
}

TEST(LexoColor, ColoursFromTokensAndLiterals)
{
    EXPECT_EQ(LexoColor::primary(), QColor(110, 133, 74));
    EXPECT_EQ(LexoColor::danger(), QColor(0xB8, 0x4A, 0x3F));
    EXPECT_EQ(LexoColor::componentOutline(), QColor(0xD2, 0xCC, 0xBE));
    EXPECT_EQ(LexoColor::liaison(), QColor(0xF5, 0x9E, 0x0B));
    // 0.72 * 255 = 183.6, which rounds to 184.
    EXPECT_EQ(LexoColor::scrim().alpha(), qRound(0.72 * 255));
    EXPECT_EQ(LexoColor::scrim().blue(), 20);
    // Every colour but the scrim is opaque.
    const QMetaObject &meta = LexoColor::staticMetaObject;
    LexoColor colors;
    int count = 0;
    // Starting at the offset skips the properties inherited from QObject, such as objectName,
    // which would otherwise be read as a colour and raise the count.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        const QColor color = property.read(&colors).value<QColor>();
        ++count;
        if (QLatin1String(property.name()) != QLatin1String("scrim")) {
            EXPECT_EQ(color.alpha(), 255) << property.name();
        }
    }
    // Also proves that the loop ran. Adding or removing a colour property means changing this
    // number.
    EXPECT_EQ(count, 47);
}

TEST(DesignTokens, ScalesShadowsGlassAndVersion)
{
    EXPECT_EQ(LexoSpacing::units(3), 12);
    EXPECT_EQ(LexoShadow::large().radius, 18);
    EXPECT_EQ(LexoShadow::large().y, 6);
    EXPECT_EQ(LexoShadow::medium().color.alpha(), qRound(0.10 * 255));
    EXPECT_EQ(LexoGlassRole::variant(LexoGlassRole::island), QStringLiteral("regular"));
    EXPECT_EQ(LexoDesignSystem::version(), QStringLiteral("0.2.0-phase-2"));
}

TEST(DesignTokens, GlassRolesAreNamedByTheirCases)
{
    const QMetaEnum roles = QMetaEnum::fromType<LexoGlassRole::Role>();
    // Walks the enum itself, so a role added later is checked without touching the test.
    for (int i = 0; i < roles.keyCount(); ++i)
        EXPECT_EQ(LexoGlassRole::roleNamed(QString::fromLatin1(roles.key(i))), roles.value(i)) << roles.key(i);
    EXPECT_EQ(LexoGlassRole::roleNamed(QStringLiteral("dock")), LexoGlassRole::dock);
    // Names are case-sensitive, and one that matches no role falls back to floating.
    EXPECT_EQ(LexoGlassRole::roleNamed(QStringLiteral("Dock")), LexoGlassRole::floating);
}

TEST(DesignTokens, GlassIsPaperWithAHairlineEdgeAndTakesAThirdOfItsTint)
{
    // QColor keeps its channels as 16-bit integers and the expected values come from float
    // arithmetic, so exact equality would be too strict.
    const auto near = [](const QColor &actual, const QColor &expected) {
        return std::abs(actual.redF() - expected.redF()) < 1e-3 && std::abs(actual.greenF() - expected.greenF()) < 1e-3
            && std::abs(actual.blueF() - expected.blueF()) < 1e-3
            && std::abs(actual.alphaF() - expected.alphaF()) < 1e-3;
    };
    // The tint's weight is 0.35 times its own alpha and the paper keeps the rest. Blue at 0.4
    // weighs 0.35 * 0.4 = 0.14, which leaves 0.86 of the paper: alpha 0.14 + 0.86 * 0.9 = 0.914.
    const struct {
        const char *name;
        QColor tint;
        QColor fill;
    } cases[] = {
        { "untinted", QColor(Qt::transparent), QColor::fromRgbF(0.992f, 0.984f, 0.96f, 0.9f) },
        { "red in full: a third of red over the paper", QColor(Qt::red),
            QColor::fromRgbF(0.35f + 0.65f * 0.992f, 0.65f * 0.984f, 0.65f * 0.96f, 0.35f + 0.65f * 0.9f) },
        { "blue at 0.4", QColor::fromRgbF(0, 0, 1, 0.4f),
            QColor::fromRgbF(0.86f * 0.992f, 0.86f * 0.984f, 0.14f + 0.86f * 0.96f, 0.14f + 0.86f * 0.9f) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QColor fill = LexoGlassRole::fill(LexoGlassRole::keycap, c.tint);
        EXPECT_TRUE(near(fill, c.fill)) << fill.name(QColor::HexArgb).toStdString();
    }
    EXPECT_TRUE(near(
        LexoGlassRole::edge(LexoGlassRole::keycap), QColor::fromRgbF(61 / 255.0f, 52 / 255.0f, 40 / 255.0f, 0.14f)));
}

TEST(LexoIcon, RawValuesAreSymbolNames)
{
    // The lookup goes by raw value and not by enumerator name, which is why "audioLines" below
    // finds nothing.
    EXPECT_EQ(fromRawValue<LexoIcon::Icon>(u"waveform"), LexoIcon::audioLines);
    EXPECT_EQ(fromRawValue<LexoIcon::Icon>(u"audioLines"), std::nullopt);
    EXPECT_EQ(fromRawValue<LexoIcon::Icon>(u"arrow.counterclockwise"), LexoIcon::rotateCcw);
    EXPECT_EQ(allCases<LexoIcon::Icon>().size(), 32);
}

} // namespace
} // namespace lexo
