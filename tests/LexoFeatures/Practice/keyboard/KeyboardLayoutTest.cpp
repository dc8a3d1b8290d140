/*
 * Checks the keyboard table and the lookups built on it: from a character to the key and Shift to
 * press, from a target to the fingers that press it, and from a key id to its finger and centre.
 * Keys are found by id, and an unknown id gives an empty result, not some default key. Widths
 * matter beyond drawing, because a key's centre depends on the widths of the keys to its left.
 */
#include "LexoFeatures/Practice/keyboard/KeyboardLayout.h"

#include <gtest/gtest.h>

#include <QSet>

namespace lexo {
namespace {

std::optional<KeyTarget> shifted(const char *key, const char *shiftKey)
{
    return KeyTarget { QString::fromLatin1(key), true, QString::fromLatin1(shiftKey) };
}

std::optional<KeyTarget> plain(const char *key)
{
    return KeyTarget { QString::fromLatin1(key), false, std::nullopt };
}

TEST(KeyboardLayoutTest, HasSixtyOneKeysInRowsOfFourteenAndAHalfUnits)
{
    const QList<QList<KeyCap>> &rows = KeyboardLayout::rows();
    ASSERT_EQ(rows.size(), 5);
    qsizetype keys = 0;
    QSet<QString> ids;
    for (const QList<KeyCap> &row : rows) {
        double width = 0;
        for (const KeyCap &key : row) {
            width += key.widthUnits;
            ids.insert(key.id);
        }
        EXPECT_DOUBLE_EQ(width, 14.5);
        keys += row.size();
    }
    EXPECT_EQ(keys, 61);
    EXPECT_EQ(ids.size(), 61) << "key ids are unique";
}

TEST(KeyboardLayoutTest, IndexesExactlyThePrintableAsciiCharacters)
{
    const QHash<QChar, KeyTarget> &index = KeyboardLayout::characterIndex();
    // From 0x20 to 0x7E there are 126 - 32 + 1 = 95 characters. The size and the loop together
    // rule out both gaps and extras.
    EXPECT_EQ(index.size(), 95);
    for (char16_t c = 0x20; c <= 0x7E; ++c)
        EXPECT_TRUE(index.contains(QChar(c))) << int(c);
}

TEST(KeyboardLayoutTest, PressesShiftWithTheOtherHand)
{
    // Shift goes to the hand that is not typing: T belongs to the left hand and takes shiftR,
    // while Y beside it belongs to the right and takes shiftL. A lookup needs exactly one
    // character, so an empty string and an e followed by a combining accent find nothing. Control
    // characters find nothing either, although tab and enter are keys of the layout.
    const struct {
        QString character;
        std::optional<KeyTarget> target;
    } cases[] = {
        { QStringLiteral("a"), plain("key_a") },
        { QStringLiteral("A"), shifted("key_a", "shiftR") },
        { QStringLiteral("P"), shifted("key_p", "shiftL") },
        { QStringLiteral("T"), shifted("key_t", "shiftR") },
        { QStringLiteral("Y"), shifted("key_y", "shiftL") },
        { QStringLiteral("@"), shifted("key_2", "shiftR") },
        { QStringLiteral("%"), shifted("key_5", "shiftR") },
        { QStringLiteral("^"), shifted("key_6", "shiftL") },
        { QStringLiteral("~"), shifted("backtick", "shiftR") },
        { QStringLiteral("+"), shifted("equal", "shiftL") },
        { QStringLiteral("\""), shifted("quote", "shiftL") },
        { QStringLiteral("|"), shifted("backslash", "shiftL") },
        { QStringLiteral(" "), plain("space") },
        { QStringLiteral("`"), plain("backtick") },
        // Printed on the caps, but not typed by them.
        { QStringLiteral("\u00B7"), std::nullopt },
        { QStringLiteral("\u00A5"), std::nullopt },
        { QStringLiteral("\u3010"), std::nullopt },
        { QStringLiteral("\u007F"), std::nullopt },
        { QStringLiteral("\uFF41"), std::nullopt },
        { QStringLiteral("\t"), std::nullopt },
        { QStringLiteral("\n"), std::nullopt },
        { QStringLiteral("\r"), std::nullopt },
        { QStringLiteral("\u00A0"), std::nullopt },
        { QStringLiteral("\u00E9"), std::nullopt },
        { QStringLiteral("\u201C"), std::nullopt },
        { QStringLiteral("\u4E2D"), std::nullopt },
        { QStringLiteral("e\u0301"), std::nullopt },
        { QString(), std::nullopt },
    };
    for (const auto &c : cases)
        EXPECT_EQ(KeyboardLayout::target(c.character), c.target) << c.character.toStdString();
}

TEST(KeyboardLayoutTest, NamesTheFingersATargetNeeds)
{
    // The map goes from each finger to the key it presses, so a shifted target gives two entries.
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(KeyboardLayout::fingers(*KeyboardLayout::target(QChar(u'@'))),
        (QMap<Finger, QString> {
            { Finger::leftRing, QStringLiteral("key_2") }, { Finger::rightPinky, QStringLiteral("shiftR") } }));
    EXPECT_EQ(KeyboardLayout::fingers(*KeyboardLayout::target(QChar(u'A'))),
        (QMap<Finger, QString> {
            { Finger::leftPinky, QStringLiteral("key_a") }, { Finger::rightPinky, QStringLiteral("shiftR") } }));
    EXPECT_EQ(KeyboardLayout::fingers(*KeyboardLayout::target(QChar(u'a'))),
        (QMap<Finger, QString> { { Finger::leftPinky, QStringLiteral("key_a") } }));
    // An unknown key empties the whole result; the valid shiftL does not get a finger on its own.
    EXPECT_TRUE(KeyboardLayout::fingers({ QStringLiteral("key_nope"), true, QStringLiteral("shiftL") }).isEmpty());

    EXPECT_EQ(KeyboardLayout::finger(u"shiftL"), Finger::leftPinky);
    EXPECT_EQ(KeyboardLayout::finger(u"fn"), Finger::leftPinky);
    EXPECT_EQ(KeyboardLayout::finger(u"arrows"), Finger::rightPinky);
    EXPECT_EQ(KeyboardLayout::finger(u"space"), Finger::thumb);
    EXPECT_EQ(KeyboardLayout::finger(u"key_nope"), std::nullopt);
}

TEST(KeyboardLayoutTest, CentresKeysOnTheirFullFrames)
{
    // Centres are key units times the unit. At 10, key_q lies at x 20 because the tab before it is
    // 1.5 units wide and half its own width adds 0.5. The vertical centre is the row's index plus
    // a half, so the home row is 2.5 units down.
    const struct {
        const char16_t *key;
        double unit;
        std::optional<QPointF> centre;
    } cases[] = {
        { u"quote", 20, QPointF(245, 50) },
        { u"commandR", 20, QPointF(197.5, 90) },
        { u"key_q", 10, QPointF(20, 15) },
        { u"key_a", 10, QPointF(22.5, 25) },
        { u"space", 10, QPointF(67.5, 45) },
        { u"backspace", 10, QPointF(137.5, 5) },
        { u"key_nope", 10, std::nullopt },
    };
    for (const auto &c : cases)
        EXPECT_EQ(KeyboardLayout::keyCenter(c.key, c.unit), c.centre) << QString::fromUtf16(c.key).toStdString();
}

TEST(KeyboardLayoutTest, MarksTheNineHomeKeys)
{
    // Eight keys for the resting fingers plus the space bar for the thumbs. Comparing sets also
    // fails when a further key claims to be a home key.
    QSet<QString> homes;
    for (const QList<KeyCap> &row : KeyboardLayout::rows()) {
        for (const KeyCap &key : row) {
            if (key.isHomeKey())
                homes.insert(key.id);
        }
    }
    EXPECT_EQ(homes,
        (QSet<QString> { "key_a", "key_s", "key_d", "key_f", "key_j", "key_k", "key_l", "key_semicolon", "space" }));
}

TEST(KeyboardLayoutTest, PlacesLegendsByKey)
{
    QMap<QString, KeyCap> keys;
    for (const QList<KeyCap> &row : KeyboardLayout::rows()) {
        for (const KeyCap &key : row)
            keys.insert(key.id, key);
    }
    using A = KeyCap::LegendAlignment;
    using R = KeyCap::LegendArrangement;
    // Alignment places the face within the cap, arrangement places the glyphs of a legend among
    // themselves. Tab and shiftR lean to the outer edges of the board, while the four punctuation
    // keys are all centred and differ only in arrangement.
    const struct {
        const char *key;
        A alignment;
        R arrangement;
    } cases[] = {
        { "tab", A::leading, R::stacked },
        { "shiftR", A::trailing, R::stacked },
        { "key_1", A::center, R::stacked },
        { "period", A::center, R::pairCentered },
        { "quote", A::center, R::englishOnly },
        { "comma", A::center, R::pairLeading },
        { "backslash", A::center, R::pairTrailing },
    };
    for (const auto &c : cases) {
        const KeyCap key = keys.value(QString::fromLatin1(c.key));
        EXPECT_EQ(key.legendAlignment(), c.alignment) << c.key;
        EXPECT_EQ(key.legendArrangement(), c.arrangement) << c.key;
    }
    const KeyCap period = keys.value(QStringLiteral("period"));
    // The glyphs go in the order shifted Chinese, shifted English, plain Chinese, plain English.
    // All four are strings, so a swapped pair would still compile.
    EXPECT_EQ(period.face,
        KeyCap::Face::legendOf(
            { QStringLiteral("\u300B"), QStringLiteral(">"), QStringLiteral("\u3002"), QStringLiteral(".") }));
    // Comparing the whole key also pins the characters typed without and with Shift, the width of
    // 1 unit and the finger.
    EXPECT_EQ(keys.value(QStringLiteral("key_q")),
        (KeyCap { QStringLiteral("key_q"), KeyCap::Kind::character, KeyCap::Face::letter(QStringLiteral("Q")),
            QChar(u'q'), QChar(u'Q'), 1, Finger::leftPinky }));
}

} // namespace
} // namespace lexo
