/*
 * Loads the scene Chips.qml afresh for each test and checks selection chips, a dashed trailing
 * chip, group chips and an action chip. Looks are read from named inner items, and the dashed
 * border is also checked in the pixels of a grabbed window. Clicks, pointer moves and keys go to
 * the window, and their effect is read back from the root item, which holds the selection and a
 * counter for each kind of action. Tests also write root properties to change the selection or the
 * width of the group.
 */
#include "DesignSystemQmlFixture.h"

#include "support/WaitFor.h"

#include <QColor>
#include <QFont>

namespace lexo {
namespace {

const QColor primary(0x6E, 0x85, 0x4A);

// Takes the property name as text, so one helper serves rectangles and labels alike; a missing
// property gives an invalid colour.
QColor lexoChipsColourOf(const QObject *item, const char *property = "color")
{
    return item->property(property).value<QColor>();
}

// The border is an object of its own inside the rectangle, and lexoChipsColourOf works on it too,
// as it also has a color property.
QObject *lexoChipsBorderOf(const QObject *rectangle)
{
    return rectangle->property("border").value<QObject *>();
}

class LexoChipsTest : public test::DesignSystemQmlTest {
protected:
    // The base fixture is set up before the scene is loaded. If an ASSERT fails here, the test
    // body does not run, so root is never null in a test.
    void SetUp() override
    {
        DesignSystemQmlTest::SetUp();
        root = loader.loadItem(testQml(QStringLiteral("Chips.qml")), {}, 700, 340);
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
    }
    // The item must exist in the scene; a part that is not found below it comes back as null.
    QQuickItem *part(const char *item, const char *name) const
    {
        return find(item)->findChild<QQuickItem *>(QString::fromLatin1(name));
    }
    // Lit chips: fill primary at 0.16, a 1.5 primary border and a semibold label.
    void expectChip(const char *name, bool lit) const
    {
        SCOPED_TRACE(name);
        QQuickItem *capsule = part(name, "chipCapsule");
        QQuickItem *label = part(name, "chipLabel");
        const QFont font = label->property("font").value<QFont>();
        if (lit) {
            EXPECT_EQ(lexoChipsColourOf(capsule).rgb(), primary.rgb());
            // The tolerance covers 8-bit alpha: 0.16 is stored as 41/255, about 0.1608.
            EXPECT_NEAR(lexoChipsColourOf(capsule).alphaF(), 0.16, 0.002);
            EXPECT_EQ(lexoChipsBorderOf(capsule)->property("width").toReal(), 1.5);
            EXPECT_EQ(lexoChipsColourOf(lexoChipsBorderOf(capsule)), primary);
            EXPECT_EQ(font.weight(), QFont::DemiBold);
            EXPECT_EQ(lexoChipsColourOf(label), QColor(0x1F, 0x2A, 0x18));
        } else {
            // Only the alpha is compared, since the other channels of a fully transparent fill
            // cannot be seen.
            EXPECT_EQ(lexoChipsColourOf(capsule).alpha(), 0);
            EXPECT_EQ(lexoChipsBorderOf(capsule)->property("width").toReal(), 1);
            EXPECT_EQ(lexoChipsColourOf(lexoChipsBorderOf(capsule)), QColor(0xD2, 0xCC, 0xBE));
            EXPECT_EQ(font.weight(), QFont::Normal);
            EXPECT_EQ(lexoChipsColourOf(label), QColor(0x63, 0x5A, 0x4A));
        }
    }
    // Sends a real pointer move to the middle of the item, with scene coordinates used as window
    // coordinates. The pointer stays there, so hovering another item ends the hover on this one.
    void hover(QQuickItem *item) const
    {
        QTest::mouseMove(loader.window(), item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
    int counter(const char *name) const { return root->property(name).toInt(); }

    QQuickItem *root = nullptr;
};

TEST_F(LexoChipsTest, TheChipEqualToTheSelectionIsLitAndChoosingWritesTheValueEvenWhenSelected)
{
    expectChip("chip0", false);
    expectChip("chip1", true);
    capture(QStringLiteral("normalSelected"));

    loader.click(find("chip3"));
    EXPECT_EQ(root->property("selection").toInt(), 2);
    expectChip("chip1", false);
    expectChip("chip3", true);
    loader.click(find("chip3"));
    // Two clicks on chip3 give two writes, although the second leaves the selection at 2. A chip
    // that skipped the write when already lit would stop at 1.
    EXPECT_EQ(counter("selectedWrites"), 2);
    expectChip("chip3", true);

    // No option equal to the selection: none is lit.
    root->setProperty("selection", QStringLiteral("none of them"));
    for (const char *chip : { "chip0", "chip1", "chip2", "chip3" })
        expectChip(chip, false);
    capture(QStringLiteral("noneSelected"));

    loader.click(find("trailingChip"));
    EXPECT_EQ(counter("trailingRuns"), 1);
    // The trailing chip runs its own action and must not touch the selection, so the count of
    // writes stays at 2.
    EXPECT_EQ(counter("selectedWrites"), 2);
}

TEST_F(LexoChipsTest, TheDashedChipComesLastAndWrapsLikeTheOthers)
{
    QQuickItem *trailing = find("trailingChip");
    QQuickItem *last = find("chip3");
    EXPECT_EQ(trailing->y(), last->y());
    // The chip follows the last option after the same gap of 6 as lies between the rows checked
    // below.
    EXPECT_NEAR(trailing->x(), last->x() + last->width() + 6, 0.01);

    // Narrow enough that the dashed chip alone no longer fits on the first row.
    root->setProperty("groupWidth", trailing->x() + trailing->width() - 1);
    // The new width reaches the chips in a later layout pass, so their positions cannot be read
    // straight away.
    ASSERT_TRUE(test::waitFor([&] { return trailing->y() > last->y(); }));
    EXPECT_EQ(trailing->x(), 0);
    EXPECT_NEAR(trailing->y(), last->y() + last->height() + 6, 0.01);
    capture(QStringLiteral("wrapped"));

    // The border is drawn dashed: along its straight top edge, stroke and gaps alternate.
    const QImage shot = loader.window()->grabWindow();
    // The inset of half the height plus 2 at either end skips the round caps, which is why height
    // + 4 comes off the width in all.
    const QRectF edge = trailing->mapRectToScene(
        QRectF(trailing->height() / 2 + 2, 0, trailing->width() - trailing->height() - 4, 1));
    int stroke = 0;
    int gap = 0;
    for (int x = int(edge.left()); x < int(edge.right()); ++x) {
        // A pixel counts as stroke when its green exceeds its red by more than 6, and as gap
        // otherwise. Scene coordinates index the image directly, which holds at a device pixel
        // ratio of 1.
        const QColor c = shot.pixelColor(x, int(edge.top()));
        (c.green() - c.red() > 6 ? stroke : gap) += 1;
    }
    // Both counts must pass 4: a solid border would leave no gaps, and a missing one no stroke.
    EXPECT_GT(stroke, 4);
    EXPECT_GT(gap, 4);
}

TEST_F(LexoChipsTest, GroupChipCountsShowAsPlainDigitsAndAbsenceLeavesNoGap)
{
    // The digits carry no thousands separator, whatever the size of the number.
    EXPECT_EQ(part("floatingInactive", "groupChipCount")->property("text").toString(), u"12345");
    // Zero is a count like any other and is shown; only a chip without a count hides the item.
    EXPECT_EQ(part("floatingActive", "groupChipCount")->property("text").toString(), u"0");
    EXPECT_TRUE(part("floatingActive", "groupChipCount")->isVisible());
    EXPECT_FALSE(part("plain", "groupChipCount")->isVisible());
    // Label alone: exactly the 12 and 6 point insets.
    QQuickItem *plain = find("plain");
    QQuickItem *label = part("plain", "groupChipLabel");
    EXPECT_NEAR(plain->width(), label->width() + 24, 0.01);
    EXPECT_NEAR(plain->height(), label->height() + 12, 0.01);
}

TEST_F(LexoChipsTest, FloatingChipsBrightenOnlyWhenInactiveAndOnGlassChipsDeepenTheirFill)
{
    accessibility.setReduceMotion(true); // hover and activity apply at once
    QQuickItem *activeFill = part("floatingActive", "groupChipFill");
    EXPECT_NEAR(lexoChipsColourOf(activeFill).alphaF(), 0.16, 0.002);
    EXPECT_EQ(lexoChipsBorderOf(activeFill)->property("width").toReal(), 1.5);
    EXPECT_EQ(lexoChipsColourOf(part("floatingActive", "groupChipLabel")), primary);
    EXPECT_EQ(lexoChipsBorderOf(part("floatingInactive", "groupChipFill"))->property("width").toReal(), 0);
    EXPECT_EQ(lexoChipsColourOf(part("floatingInactive", "groupChipCount")), QColor(0x84, 0x7A, 0x6A));

    struct Case {
        const char *chip;
        double overlayAlpha;
        double fillAlpha;
    };
    // A floating chip gets a 0.04 overlay only while inactive, and its fill stays as it was. A
    // chip on glass gets no overlay; its fill rises by 0.06 instead, from 0.08 to 0.14 or from
    // 0.16 to 0.22.
    for (const Case &c : { Case { "floatingInactive", 0.04, 0 }, Case { "floatingActive", 0, 0.16 },
             Case { "glassInactive", 0, 0.14 }, Case { "glassActive", 0, 0.22 } }) {
        SCOPED_TRACE(c.chip);
        hover(find(c.chip));
        EXPECT_NEAR(lexoChipsColourOf(part(c.chip, "chipHoverOverlay")).alphaF(), c.overlayAlpha, 0.002);
        EXPECT_NEAR(lexoChipsColourOf(part(c.chip, "groupChipFill")).alphaF(), c.fillAlpha, 0.002);
        if (QStringLiteral("floatingInactive") == QLatin1String(c.chip))
            capture(QStringLiteral("hoveredInactive"));
    }
    // A far corner of the 700 by 340 window, away from the chips, so that the glass fills return
    // to their resting values.
    QTest::mouseMove(loader.window(), QPoint(690, 330));
    EXPECT_NEAR(lexoChipsColourOf(part("glassInactive", "groupChipFill")).alphaF(), 0.08, 0.002);
    EXPECT_NEAR(lexoChipsColourOf(part("glassActive", "groupChipFill")).alphaF(), 0.16, 0.002);
    EXPECT_EQ(lexoChipsBorderOf(part("glassActive", "groupChipFill"))->property("width").toReal(), 0);
}

TEST_F(LexoChipsTest, TheNewGroupChipTurnsPrimaryUnderThePointer)
{
    QQuickItem *chip = find("newGroup");
    EXPECT_EQ(part("newGroup", "actionChipLabel")->property("text").toString(), u"新建");
    // The colour at rest is checked first, so that the change to primary can only come from the
    // hover.
    EXPECT_EQ(lexoChipsColourOf(part("newGroup", "plusHorizontal")), QColor(0x63, 0x5A, 0x4A));
    hover(chip);
    EXPECT_EQ(lexoChipsColourOf(part("newGroup", "actionChipLabel")), primary);
    EXPECT_EQ(lexoChipsColourOf(part("newGroup", "plusVertical")), primary);
    EXPECT_EQ(part("newGroup", "plusHorizontal")->width(), 11);
    // The plus is made of two bars, this one 11 long and 1.6 thick. 1.6 has no exact binary form,
    // hence the tiny tolerance.
    EXPECT_NEAR(part("newGroup", "plusHorizontal")->height(), 1.6, 1e-9);
    loader.click(chip);
    EXPECT_EQ(counter("newGroupRuns"), 1);
}

TEST_F(LexoChipsTest, ChipsAreReachedByTabAndChosenWithSpaceOrReturn)
{
    loader.key(Qt::Key_Tab);
    ASSERT_TRUE(find("chip0")->hasActiveFocus());
    loader.key(Qt::Key_Space);
    EXPECT_EQ(root->property("selection").toString(), u"slow");
    // Two Tabs pass chip1 and reach chip2. Moving the focus does not select: the value changes
    // only with Return.
    loader.key(Qt::Key_Tab);
    loader.key(Qt::Key_Tab);
    loader.key(Qt::Key_Return);
    EXPECT_EQ(root->property("selection").toString(), u"fast");
    capture(QStringLiteral("keyboard"));
    // Two more Tabs pass chip3 and reach the trailing chip, so the dashed chip follows the options
    // in the focus order as it does on screen.
    loader.key(Qt::Key_Tab);
    loader.key(Qt::Key_Tab);
    ASSERT_TRUE(find("trailingChip")->hasActiveFocus());
    loader.key(Qt::Key_Space);
    EXPECT_EQ(counter("trailingRuns"), 1);
    loader.key(Qt::Key_Tab);
    ASSERT_TRUE(find("floatingInactive")->hasActiveFocus());
    loader.key(Qt::Key_Return);
    EXPECT_EQ(counter("groupChipRuns"), 1);
}

} // namespace
} // namespace lexo
