/*
 * Checks how a key of the layout becomes something QML can draw: sizes from the key unit, a fill
 * from the marks on the key, and a map of face, legend and placement. Two routes are covered,
 * static functions that work on a KeyCap and the KeyCapFormat object, which takes a key id, a unit
 * and marks through setters; for the same key and marks both must give the same fill. layoutKey()
 * feeds the static route with real keys, so the tests also depend on the ids in KeyboardLayout.
 */
#include "LexoFeatures/Practice/keyboard/KeyCapFormat.h"

#include "LexoDesignSystem/tokens/LexoColor.h"
#include "LexoFeatures/Practice/keyboard/KeyboardLayout.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace lexo {
namespace {

// Returns a reference into the layout's rows, so it relies on rows() handing out lists that
// outlive the call. An unknown id adds a failure and returns a static empty key, which keeps the
// reference valid.
const KeyCap &layoutKey(const QString &id)
{
    for (const QList<KeyCap> &row : KeyboardLayout::rows()) {
        for (const KeyCap &key : row) {
            if (key.id == id)
                return key;
        }
    }
    static const KeyCap none;
    ADD_FAILURE() << id.toStdString();
    return none;
}

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

TEST(KeyCapFormatTest, SizesFollowTheKeyUnitWithFloorsForSmallKeyboards)
{
    // Sizes are a share of the unit, but not below a floor. The corner radius is 0.16 of it: 6.4
    // at 40, 8 at 50, and at 20 the 3.2 is raised to 4. The legend's line height is 1.1 times the
    // legend size after its floor, so 20 gives 8.8. The arrow symbol and both caps sizes are
    // already at their floors at 40.
    const struct {
        double unit;
        double radius, letter, symbol, legend, line, arrow, arrowRadius, capsText, capsDot;
    } cases[] = {
        { 40, 6.4, 15.2, 12, 9.2, 10.12, 5.5, 4.8, 8, 2.5 },
        { 50, 8, 19, 15, 11.5, 12.65, 6.5, 6, 9, 2.75 },
        { 20, 4, 11, 9, 8, 8.8, 5.5, 3, 8, 2.5 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.unit);
        const KeyCapMetrics metrics = KeyCapMetrics::forUnit(c.unit);
        EXPECT_DOUBLE_EQ(metrics.cornerRadius, c.radius);
        EXPECT_DOUBLE_EQ(metrics.letterSize, c.letter);
        EXPECT_DOUBLE_EQ(metrics.symbolSize, c.symbol);
        EXPECT_DOUBLE_EQ(metrics.legendSize, c.legend);
        EXPECT_DOUBLE_EQ(metrics.legendLineHeight, c.line);
        EXPECT_DOUBLE_EQ(metrics.arrowSymbolSize, c.arrow);
        EXPECT_DOUBLE_EQ(metrics.arrowCornerRadius, c.arrowRadius);
        EXPECT_DOUBLE_EQ(metrics.capsTextSize, c.capsText);
        EXPECT_DOUBLE_EQ(metrics.capsDotSize, c.capsDot);
    }
}

TEST(KeyCapFormatTest, FramesAreTheKeysWidthInUnitsWithTheBodyInsetTwoPoints)
{
    KeyCapFormat format;
    format.setUnit(40);
    // A frame is the key's width in units times 40, so backspace at 1.5 units gives 60. Tab and
    // backspace, whose faces sit at one edge, take the wider inset of 0.24 units; the centred keys
    // here take 0.09.
    const struct {
        const char *id;
        double width;
        double inset;
    } cases[] = {
        { "key_a", 40, 0.09 * 40 },
        { "backspace", 60, 0.24 * 40 },
        { "space", 200, 0.09 * 40 },
        { "tab", 60, 0.24 * 40 },
        { "arrows", 120, 0.09 * 40 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        format.setKeyID(QString::fromLatin1(c.id));
        EXPECT_DOUBLE_EQ(format.frameWidth(), c.width);
        EXPECT_DOUBLE_EQ(format.legendInset(), c.inset);
    }
    // The format still holds the arrows key from the loop's last round: 120 wide, less 2 on either
    // side.
    EXPECT_DOUBLE_EQ(format.frameWidth() - 2 * format.bodyInset(), 116);
}

TEST(KeyCapFormatTest, TheNextKeyIsSolidTheShiftToHoldAccentTintedAndTypingKeysTakeTheirFingersColour)
{
    const QColor primary = LexoColor::primary();
    // Marks win in a fixed order: next, then the Shift hint, then the finger's tint. Next is
    // solid; the others are translucent, at 0.45 for the hint, 0.22 for home keys such as J and
    // the space bar, and 0.10 for the other typing keys. Keys that type nothing stay plain unless
    // marked, and the arrows key ignores both marks.
    const struct {
        const char *id;
        bool isNext;
        bool isShiftHint;
        KeyCapFill fill;
    } cases[] = {
        { "key_n", true, false, { true, primary } },
        { "key_n", true, true, { true, primary } },
        { "shiftL", false, true, { false, withAlpha(primary, 0.45) } },
        { "shiftR", false, false, {} },
        { "key_j", false, false, { false, withAlpha(FingerInfo::tint(Finger::rightIndex), 0.22) } },
        { "key_n", false, false, { false, withAlpha(FingerInfo::tint(Finger::rightIndex), 0.10) } },
        { "caps", false, false, {} },
        { "optionL", false, false, {} },
        { "space", false, false, { false, withAlpha(FingerInfo::tint(Finger::thumb), 0.22) } },
        { "key_6", false, false, { false, withAlpha(FingerInfo::tint(Finger::rightIndex), 0.10) } },
        { "enter", true, false, { true, primary } },
        { "arrows", true, true, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " next " << c.isNext << " shift " << c.isShiftHint);
        const KeyCapFill fill = KeyCapFill::of(layoutKey(QString::fromLatin1(c.id)), c.isNext, c.isShiftHint);
        EXPECT_EQ(fill.solid, c.fill.solid);
        EXPECT_EQ(fill.tint.rgba(), c.fill.tint.rgba());

        // The object has to agree with KeyCapFill::of() when the same marks arrive one setter at a
        // time.
        KeyCapFormat format;
        format.setKeyID(QString::fromLatin1(c.id));
        format.setIsNext(c.isNext);
        format.setIsShiftHint(c.isShiftHint);
        EXPECT_EQ(format.solid(), c.fill.solid);
        EXPECT_EQ(format.tint().rgba(), c.fill.tint.rgba());
    }
}

TEST(KeyCapFormatTest, AnUnknownKeyDrawsNothingAndTakesNoMark)
{
    KeyCapFormat format;
    format.setKeyID(QStringLiteral("key_ß"));
    format.setIsNext(true);
    // The mark was set, yet it must not show without a key to carry it: the map is empty and the
    // tint fully transparent.
    EXPECT_TRUE(format.cap().isEmpty());
    EXPECT_FALSE(format.solid());
    EXPECT_EQ(format.tint().alpha(), 0);
}

TEST(KeyCapFormatTest, OnlyARealChangeOfMarkNotifies)
{
    KeyCapFormat format;
    format.setKeyID(QStringLiteral("shiftR"));
    // The spy starts after the key is set, so that change is not counted. Setting the hint to the
    // false it already has emits nothing; the two real changes emit once each.
    QSignalSpy fills(&format, &KeyCapFormat::fillChanged);
    format.setIsShiftHint(false);
    EXPECT_EQ(fills.size(), 0);
    format.setIsShiftHint(true);
    format.setIsNext(true);
    EXPECT_EQ(fills.size(), 2);
}

TEST(KeyCapFormatTest, KeysReachQmlWithTheirFacesLegendsAndPlacement)
{
    const auto value = [](const char *id) { return KeyCapFormat::capValue(layoutKey(QString::fromLatin1(id))); };
    // Legend maps are compared whole, so a glyph the key lacks has to be absent, not empty: key_6
    // carries no baseCN. Faces reach QML as integers, alignment and arrangement as strings, and
    // keys without a legend still report the arrangement stacked.
    const struct {
        const char *id;
        KeyCapFormat::Face face;
        QString text;
        const char *alignment;
        const char *arrangement;
        QVariantMap legend;
    } cases[] = {
        { "key_6", KeyCapFormat::Face::legend, {}, "center", "stacked",
            { { "shiftCN", QStringLiteral("……") }, { "shiftEN", "^" }, { "baseEN", "6" } } },
        { "lbracket", KeyCapFormat::Face::legend, {}, "center", "pairCentered",
            { { "shiftCN", QStringLiteral("「") }, { "shiftEN", "{" }, { "baseCN", QStringLiteral("【") },
                { "baseEN", "[" } } },
        { "backslash", KeyCapFormat::Face::legend, {}, "center", "pairTrailing",
            { { "shiftEN", "|" }, { "baseCN", QStringLiteral("、") }, { "baseEN", "\\" } } },
        { "comma", KeyCapFormat::Face::legend, {}, "center", "pairLeading",
            { { "shiftCN", QStringLiteral("《") }, { "shiftEN", "<" }, { "baseEN", "," } } },
        { "quote", KeyCapFormat::Face::legend, {}, "center", "englishOnly",
            { { "shiftEN", "\"" }, { "baseEN", "'" } } },
        { "key_q", KeyCapFormat::Face::letter, QStringLiteral("Q"), "center", "stacked", {} },
        { "backspace", KeyCapFormat::Face::symbol, QStringLiteral("⌫"), "trailing", "stacked", {} },
        { "shiftL", KeyCapFormat::Face::symbol, QStringLiteral("⇧"), "leading", "stacked", {} },
        { "caps", KeyCapFormat::Face::capsCN, {}, "leading", "stacked", {} },
        { "space", KeyCapFormat::Face::blank, {}, "center", "stacked", {} },
        { "arrows", KeyCapFormat::Face::arrows, {}, "center", "stacked", {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        const QVariantMap cap = value(c.id);
        EXPECT_EQ(cap.value("id").toString(), QString::fromLatin1(c.id));
        EXPECT_EQ(cap.value("face").toInt(), int(c.face));
        EXPECT_EQ(cap.value("text").toString(), c.text);
        EXPECT_EQ(cap.value("alignment").toString(), QString::fromLatin1(c.alignment));
        EXPECT_EQ(cap.value("arrangement").toString(), QString::fromLatin1(c.arrangement));
        EXPECT_EQ(cap.value("legend").toMap(), c.legend);
    }
}

TEST(KeyCapFormatTest, TheBottomRowReadsAsAPcKeyboard)
{
    QList<KeyCapFormat::Face> faces;
    QStringList texts;
    for (const QVariant &key : KeyCapFormat::rows().last().toList()) {
        faces.append(KeyCapFormat::Face(key.toMap().value("face").toInt()));
        texts.append(key.toMap().value("text").toString());
    }
    // The space bar and the arrows key have no text, so only the face tells these two apart.
    EXPECT_EQ(texts, QStringList({ "Fn", "Ctrl", "Super", "Alt", "", "Alt", "Ctrl", "" }));
    using F = KeyCapFormat::Face;
    EXPECT_EQ(faces,
        QList<F>(
            { F::function, F::modifier, F::modifier, F::modifier, F::blank, F::modifier, F::modifier, F::arrows }));
}

TEST(KeyCapFormatTest, RowsHoldTheWholeLayoutInOrder)
{
    const QVariantList rows = KeyCapFormat::rows();
    ASSERT_EQ(rows.size(), 5);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QVariantList keys = rows[r].toList();
        // An ASSERT, since the inner loop indexes the layout's row by the same positions.
        ASSERT_EQ(keys.size(), KeyboardLayout::rows()[r].size());
        double width = 0;
        for (qsizetype k = 0; k < keys.size(); ++k) {
            EXPECT_EQ(keys[k].toMap().value("id").toString(), KeyboardLayout::rows()[r][k].id);
            width += keys[k].toMap().value("widthUnits").toDouble();
        }
        EXPECT_DOUBLE_EQ(width, 14.5);
    }
}

} // namespace
} // namespace lexo
