/*
 * Loads the scene Buttons.qml afresh for each test and checks the buttons in it from outside,
 * through the names and properties of their inner items. Layout and colours are read straight from
 * those items, while mouse and key input goes through the loader to the window. The scene counts
 * what the buttons run in properties of its root item, so a test sends input and then compares a
 * counter. The window has to be exposed before any of this, which SetUp waits for.
 */
#include "DesignSystemQmlFixture.h"

#include <QColor>

namespace lexo {
namespace {

const QColor onSurface(0x3D, 0x34, 0x28);

// Reads the colour by property name, so no C++ type of the item is needed. A property that does
// not exist gives an invalid QColor, not an error.
QColor colourOf(const QObject *item, const char *property = "color")
{
    return item->property(property).value<QColor>();
}

// A Rectangle's border is a grouped property holding an object of its own; its width and color are
// read from that object, which stays the rectangle's.
QObject *borderOf(const QObject *rectangle)
{
    return rectangle->property("border").value<QObject *>();
}

// rgb() leaves the alpha out, so the base colour must match exactly and only the opacity has a
// tolerance. The tolerance covers 8-bit rounding: 0.12 becomes 31/255, about 0.1216, which is
// 0.0016 off.
void expectTranslucent(const QColor &actual, const QColor &base, double alpha, const char *what)
{
    EXPECT_EQ(actual.rgb(), base.rgb()) << what;
    EXPECT_NEAR(actual.alphaF(), alpha, 0.002) << what;
}

class LexoButtonTest : public test::DesignSystemQmlTest {
protected:
    // A failed ASSERT here keeps the test body from running, so tests can use root and the window
    // without checking them again.
    void SetUp() override
    {
        DesignSystemQmlTest::SetUp();
        root = loader.loadItem(testQml(QStringLiteral("Buttons.qml")), {}, 720, 360);
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
    }
    // Searches all descendants of one button, so the buttons can share part names. The button must
    // exist, since the result of find is used at once.
    QQuickItem *part(const char *button, const char *name) const
    {
        return find(button)->findChild<QQuickItem *>(QString::fromLatin1(name));
    }
    int clicks(const char *counter) const { return root->property(counter).toInt(); }

    QQuickItem *root = nullptr;
};

TEST_F(LexoButtonTest, SizesSetHeightAndPaddingAroundTheContent)
{
    struct Case {
        const char *name;
        qreal height;
        qreal padding;
        bool symbol;
    };
    for (const Case &c : { Case { "sm", 36, 12, true }, Case { "md", 44, 16, false }, Case { "lg", 52, 20, true } }) {
        SCOPED_TRACE(c.name);
        QQuickItem *button = find(c.name);
        const qreal label = part(c.name, "buttonLabel")->width();
        // The symbol adds its own width and a gap of 8 to the row. For sm the whole button is then
        // label + symbol + 8 + 2 * 12.
        const qreal symbol = c.symbol ? part(c.name, "buttonSymbol")->width() + 8 : 0;
        EXPECT_EQ(button->height(), c.height);
        EXPECT_NEAR(button->width(), label + symbol + 2 * c.padding, 0.01);
        EXPECT_EQ(part(c.name, "buttonChrome")->property("radius").toReal(), 12);
        // The label sits in the middle of the button, padded evenly.
        const QRectF labelRect = part(c.name, "buttonLabel")->mapRectToItem(button, QRectF(0, 0, label, 1));
        // Only the right side is measured, because on the left a symbol may stand before the
        // label. 0.51 leaves room for a shift of half a pixel.
        EXPECT_NEAR(button->width() - labelRect.right(), c.padding, 0.51);
    }
    EXPECT_EQ(find("full")->width(), 300);
    const QQuickItem *fullLabel = part("full", "buttonLabel");
    // With a fixed width of 300 the spare room must be split evenly, which puts the label's centre
    // at 150.
    EXPECT_NEAR(fullLabel->mapToItem(find("full"), QPointF(fullLabel->width() / 2, 0)).x(), 150, 0.51);
    capture(QStringLiteral("variants"));
}

TEST_F(LexoButtonTest, DisabledColoursFollowTheVariant)
{
    for (const char *name : { "disabled-primary", "disabled-tonal", "disabled-danger" }) {
        expectTranslucent(colourOf(part(name, "buttonChrome")), onSurface, 0.12, name);
        expectTranslucent(colourOf(part(name, "buttonLabel")), onSurface, 0.38, name);
        EXPECT_EQ(borderOf(part(name, "buttonChrome"))->property("width").toReal(), 0) << name;
    }
    // Secondary keeps its fill and 1-point border; only the content dims.
    QQuickItem *secondary = part("disabled-secondary", "buttonChrome");
    EXPECT_EQ(colourOf(secondary), QColor(0xFF, 0xFE, 0xFA));
    EXPECT_EQ(colourOf(borderOf(secondary)), QColor(0xD8, 0xD4, 0xCB));
    EXPECT_EQ(borderOf(secondary)->property("width").toReal(), 1);
    expectTranslucent(colourOf(part("disabled-secondary", "buttonLabel")), onSurface, 0.38, "secondary");
    // A fully transparent fill paints nothing, so its red, green and blue do not matter.
    EXPECT_EQ(colourOf(part("disabled-ghost", "buttonChrome")).alpha(), 0);
    expectTranslucent(colourOf(part("disabled-ghost", "buttonLabel")), onSurface, 0.38, "ghost");

    // Interactive colours, for contrast.
    EXPECT_EQ(colourOf(part("enabled-primary", "buttonChrome")), QColor(0x6E, 0x85, 0x4A));
    EXPECT_EQ(colourOf(part("enabled-primary", "buttonLabel")), QColor(Qt::white));
    EXPECT_EQ(colourOf(part("enabled-tonal", "buttonChrome")), QColor(0xDB, 0xE5, 0xCD));
    EXPECT_EQ(colourOf(part("enabled-danger", "buttonLabel")), QColor(0xB8, 0x4A, 0x3F));

    // A disabled button ignores the pointer.
    const int before = clicks("clicks");
    loader.click(find("disabled-primary"));
    EXPECT_EQ(clicks("clicks"), before);
}

TEST_F(LexoButtonTest, LoadingShowsTheSpinnerInThePlaceOfTheSymbolAndRunsNothing)
{
    EXPECT_TRUE(part("loading", "buttonSpinner")->isVisible());
    EXPECT_FALSE(part("loading", "buttonSymbol")->isVisible());
    EXPECT_TRUE(part("loading", "buttonLabel")->isVisible());
    expectTranslucent(colourOf(part("loading", "buttonChrome")), onSurface, 0.12, "loading fill");
    capture(QStringLiteral("loading"));

    // The click and the Ctrl+S shortcut are separate ways to run the button, and loading has to
    // block both.
    loader.click(find("loading"));
    loader.key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(clicks("loadingClicks"), 0);

    root->setProperty("loading", false);
    EXPECT_FALSE(part("loading", "buttonSpinner")->isVisible());
    EXPECT_TRUE(part("loading", "buttonSymbol")->isVisible());
    loader.click(find("loading"));
    loader.key(Qt::Key_S, Qt::ControlModifier);
    // One run from the click and one from the shortcut, which shows that the zero above came from
    // loading and not from input that missed the button.
    EXPECT_EQ(clicks("loadingClicks"), 2);
}

TEST_F(LexoButtonTest, AGhostButtonTakesClicksAnywhereInItsRectangle)
{
    QQuickItem *ghost = find("ghost");
    EXPECT_EQ(ghost->height(), 52);
    // The points lie one unit inside each corner, away from the label in the middle, where a
    // button without a fill could easily miss the pointer.
    const QPointF corners[] = { { 1, 1 }, { ghost->width() - 1, 1 }, { 1, ghost->height() - 1 },
        { ghost->width() - 1, ghost->height() - 1 } };
    for (const QPointF &at : corners)
        loader.click(ghost, at);
    EXPECT_EQ(clicks("ghostClicks"), 4);
}

TEST_F(LexoButtonTest, TabReachesEnabledButtonsAndSpaceOrReturnPressesThem)
{
    // sm is the first stop; the disabled row and the loading button are skipped.
    loader.key(Qt::Key_Tab);
    // The focus goes to an item inside the button, not to the button itself.
    QQuickItem *sm = part("sm", "buttonPressable");
    ASSERT_TRUE(sm->hasActiveFocus());
    capture(QStringLiteral("focused"));
    loader.key(Qt::Key_Space);
    loader.key(Qt::Key_Return);
    EXPECT_EQ(clicks("clicks"), 2);
    loader.key(Qt::Key_Tab);
    EXPECT_TRUE(part("md", "buttonPressable")->hasActiveFocus());
    loader.key(Qt::Key_Enter);
    EXPECT_EQ(clicks("clicks"), 3);

    QStringList stops;
    for (int i = 0; i < 10; ++i) {
        loader.key(Qt::Key_Tab);
        QQuickItem *focused = loader.window()->activeFocusItem();
        // The focused item is the inner pressable, so its parent carries the button's name. An
        // empty string stands for a step on which nothing had the focus.
        stops << (focused && focused->parentItem() ? focused->parentItem()->objectName() : QString());
    }
    EXPECT_FALSE(stops.contains(QStringLiteral("disabled-primary")));
    EXPECT_FALSE(stops.contains(QStringLiteral("loading")));
    EXPECT_TRUE(stops.contains(QStringLiteral("ghost")));
}

} // namespace
} // namespace lexo
