/*
 * Drives one popover and one sheet from a QML scene with mouse and key events, and checks where
 * each is drawn and what closes it. Both tests call load first, which fills the loader's window
 * and waits until it is exposed, since the events and scene coordinates need a shown window. The
 * popups are then found by object name and read through their properties: opened for a finished
 * opening, visible for a finished closing, and background for the drawn rectangle.
 */
#include "DesignSystemQmlFixture.h"

#include "support/WaitFor.h"

namespace lexo {
namespace {

class LexoPopoverAndSheetTest : public test::DesignSystemQmlTest {
protected:
    void load()
    {
        root = loader.loadItem(testQml(QStringLiteral("PopoverAndSheet.qml")), {}, 640, 480);
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
    }
    static QRectF sceneRect(QQuickItem *item)
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }
    // The drawn box of a popup: its background item.
    static QQuickItem *box(QObject *popup) { return qvariant_cast<QQuickItem *>(popup->property("background")); }
    bool isOpen(QObject *popup) const { return popup->property("opened").toBool(); }
    bool waitClosed(QObject *popup) const
    {
        // A Qt Quick popup stops being opened as soon as its exit transition starts but stays
        // visible until that ends, so waiting on visible makes sure the closing is complete before
        // the next step.
        return test::waitFor([&] { return !popup->property("visible").toBool(); });
    }

    QQuickItem *root = nullptr;
};

TEST_F(LexoPopoverAndSheetTest, APopoverOpensBelowItsAnchorAndClosesOnEscapeOrAClickOutside)
{
    load();
    QObject *popover = find<QObject>("popover");
    QQuickItem *trigger = find("popoverTrigger");
    ASSERT_TRUE(popover && trigger);

    loader.click(trigger);
    ASSERT_TRUE(test::waitFor([&] { return isOpen(popover); }));
    const QRectF drawn = sceneRect(box(popover));
    const QRectF anchor = sceneRect(trigger);
    EXPECT_EQ(drawn.left(), anchor.left());
    EXPECT_GT(drawn.top(), anchor.bottom());
    // Together with the line above, the gap under the trigger must be more than 0 and at most 8.
    EXPECT_LE(drawn.top() - anchor.bottom(), 8);
    EXPECT_EQ(drawn.width(), 300);
    capture(QStringLiteral("popover"));

    loader.key(Qt::Key_Escape);
    EXPECT_TRUE(waitClosed(popover));

    loader.click(trigger);
    ASSERT_TRUE(test::waitFor([&] { return isOpen(popover); }));
    QTest::mouseClick(loader.window(), Qt::LeftButton, {}, QPoint(600, 440));
    EXPECT_TRUE(waitClosed(popover));
}

TEST_F(LexoPopoverAndSheetTest, ASheetIsCentredModalAndClosesOnEscapeOnly)
{
    load();
    QObject *sheet = find<QObject>("sheet");
    ASSERT_NE(sheet, nullptr);

    // Reached and opened from the keyboard: Tab to the second trigger, Space.
    loader.key(Qt::Key_Tab);
    loader.key(Qt::Key_Tab);
    ASSERT_TRUE(find("sheetTrigger")->hasActiveFocus());
    loader.key(Qt::Key_Space);
    ASSERT_TRUE(test::waitFor([&] { return isOpen(sheet); }));
    const QRectF drawn = sceneRect(box(sheet));
    // The centre of the 640 by 480 window is (320, 240); one pixel is allowed for rounding.
    EXPECT_NEAR(drawn.center().x(), 320, 1);
    EXPECT_NEAR(drawn.center().y(), 240, 1);
    capture(QStringLiteral("sheet"));

    // Modal: a click outside neither closes it nor reaches what lies under the dimmed backdrop.
    loader.click(find("popoverTrigger"));
    EXPECT_TRUE(isOpen(sheet));
    EXPECT_FALSE(find<QObject>("popover")->property("visible").toBool());

    loader.key(Qt::Key_Escape);
    EXPECT_TRUE(waitClosed(sheet));
}

} // namespace
} // namespace lexo
