/*
 * Checks where the flow layout puts its children and what implicit size it reports, first with
 * items built in C++ and then with items made by a Repeater in QML. Placing happens in the polish
 * pass, not when a child or a width changes. Each test therefore makes its changes, grabs the
 * window to force that pass, and only then reads positions and sizes.
 */
#include "LexoDesignSystem/controls/LexoFlowLayout.h"
#include "DesignSystemQmlFixture.h"

#include <QQuickWindow>

#include <gtest/gtest.h>

#include <memory>

namespace lexo {
namespace {

// A flow layout with plain items in a window on the test platform. Grabbing the window runs the
// polish pass in which the layout places its children.
class FlowLayoutInWindow : public ::testing::Test {
protected:
    // The expected positions below count on both gaps being 6, except where a test sets its own.
    void SetUp() override
    {
        window.resize(400, 300);
        layout = new LexoFlowLayout(window.contentItem());
        layout->setSpacing(6);
        layout->setLineSpacing(6);
        window.show();
    }

    // Sets a current size but no implicit one, so the layout has to go by the current size.
    // Children flow in the order in which they are added here.
    QQuickItem *addChild(qreal width, qreal height)
    {
        auto *child = new QQuickItem;
        child->setSize({ width, height });
        child->setParentItem(layout);
        return child;
    }

    // Needed after every change and before positions or sizes are read, or they would still be
    // those of the last pass. The image itself is not used.
    void settle() { (void)window.grabWindow(); }

    // Lists children in flow order and includes hidden ones, whose position may be an old one.
    QList<QPointF> positions() const
    {
        QList<QPointF> result;
        for (const QQuickItem *child : layout->childItems())
            result.append(child->position());
        return result;
    }

    QQuickWindow window;
    LexoFlowLayout *layout = nullptr;
};

TEST_F(FlowLayoutInWindow, WrapsAtTheGivenWidth)
{
    for (int i = 0; i < 4; ++i)
        addChild(50, 20);
    // Two children need 50 + 6 + 50 = 106, so a width of exactly 106 still holds both, while 105
    // puts each on its own row, 4 * 20 + 3 * 6 = 98 high. The implicit width is that of the widest
    // row, not the width given.
    const struct {
        qreal width;
        QSizeF implicit;
        QList<QPointF> positions;
    } cases[] = {
        { 110, { 106, 46 }, { { 0, 0 }, { 56, 0 }, { 0, 26 }, { 56, 26 } } },
        { 106, { 106, 46 }, { { 0, 0 }, { 56, 0 }, { 0, 26 }, { 56, 26 } } },
        { 105, { 50, 98 }, { { 0, 0 }, { 0, 26 }, { 0, 52 }, { 0, 78 } } },
        { 300, { 218, 20 }, { { 0, 0 }, { 56, 0 }, { 112, 0 }, { 168, 0 } } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        layout->setWidth(c.width);
        settle();
        EXPECT_EQ(QSizeF(layout->implicitWidth(), layout->implicitHeight()), c.implicit);
        EXPECT_EQ(positions(), c.positions);
    }
}

TEST_F(FlowLayoutInWindow, WideChildSitsAloneAndKeepsItsWidth)
{
    QQuickItem *wide = addChild(200, 20);
    addChild(50, 20);
    layout->setWidth(120);
    settle();
    // The child overflows, but the implicit width stops at the 120 given. The height is two rows
    // and a gap, 20 + 6 + 20.
    EXPECT_EQ(QSizeF(layout->implicitWidth(), layout->implicitHeight()), QSizeF(120, 46));
    EXPECT_EQ(wide->width(), 200);
    EXPECT_EQ(positions(), (QList<QPointF> { { 0, 0 }, { 0, 26 } }));
}

TEST_F(FlowLayoutInWindow, NoChildrenTakeNoSpace)
{
    settle();
    EXPECT_EQ(QSizeF(layout->implicitWidth(), layout->implicitHeight()), QSizeF(0, 0));
    EXPECT_EQ(layout->width(), 0);
}

TEST_F(FlowLayoutInWindow, WithoutAWidthItWrapsAtThePreviousOne)
{
    for (int i = 0; i < 4; ++i)
        addChild(100, 20);
    settle();
    EXPECT_EQ(QSizeF(layout->width(), layout->height()), QSizeF(418, 20)); // one row before any width

    layout->setWidth(300);
    settle();
    layout->resetWidth();
    settle();
    // At 300 only two children fit, as three need 312, and the row of two is 206 wide. Without an
    // explicit width the item takes that implicit size; it does not spread back to the single row
    // of 418.
    EXPECT_EQ(QSizeF(layout->width(), layout->height()), QSizeF(206, 46));
    EXPECT_EQ(positions(), (QList<QPointF> { { 0, 0 }, { 106, 0 }, { 0, 26 }, { 106, 26 } }));
}

TEST_F(FlowLayoutInWindow, FollowsChildrenThatChangeOrHide)
{
    QQuickItem *first = addChild(50, 20);
    QQuickItem *second = addChild(50, 20);
    QQuickItem *third = addChild(50, 20);
    layout->setWidth(110);
    settle();
    EXPECT_EQ(third->position(), QPointF(0, 26));

    second->setVisible(false);
    settle();
    // The hidden child gives up its gap as well as its width: third starts at 50 + 6, not at 112.
    EXPECT_EQ(third->position(), QPointF(56, 0));
    EXPECT_EQ(layout->implicitHeight(), 20);

    first->setImplicitWidth(80); // an ideal size wins over the current one
    settle();
    EXPECT_EQ(first->width(), 80);
    // 80 + 6 + 50 = 136 no longer fits in 110, so third wraps again.
    EXPECT_EQ(third->position(), QPointF(0, 26));

    layout->setSpacing(0);
    layout->setLineSpacing(10);
    first->setImplicitWidth(60);
    settle();
    // With no spacing, 60 + 50 fills the 110 exactly, and an exact fit stays on the row. The line
    // spacing of 10 has no effect on a single row.
    EXPECT_EQ(third->position(), QPointF(60, 0));
    delete third;
    settle();
    // second is still hidden and third is gone, so first alone sets the width.
    EXPECT_EQ(layout->implicitWidth(), 60);
}

// Items made by a Repeater flow as if written out. The Repeater, an item of no size after them among
// the children, takes no place: in a row filled exactly it would open a row of its own.
using LexoFlowLayoutQmlTest = test::DesignSystemQmlTest;

TEST_F(LexoFlowLayoutQmlTest, ARepeatersItemsFlowAndTheRepeaterTakesNoPlace)
{
    ASSERT_NE(loader.loadItemText(R"(
import QtQuick
import Lexo.DesignSystem

Item {
    LexoFlowLayout {
        objectName: "flow"
        width: 162
        spacing: 6
        lineSpacing: 6
        Repeater {
            model: 3
            Item {
                required property int index
                objectName: "flowItem" + index
                implicitWidth: 50
                implicitHeight: 20
            }
        }
    }
}
)",
                  {}, 200, 100),
        nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
    (void)loader.window()->grabWindow();
    auto *flow = loader.find<QQuickItem>(QStringLiteral("flow"));
    ASSERT_NE(flow, nullptr);
    // Three items and two gaps make 3 * 50 + 2 * 6 = 162, the full width. A height of 20 shows
    // that no second row was opened.
    EXPECT_EQ(QSizeF(flow->implicitWidth(), flow->implicitHeight()), QSizeF(162, 20));
    const QList<QPointF> expected { { 0, 0 }, { 56, 0 }, { 112, 0 } };
    for (int index = 0; index < 3; ++index) {
        QQuickItem *item = loader.find<QQuickItem>(QStringLiteral("flowItem%1").arg(index));
        ASSERT_NE(item, nullptr) << index;
        EXPECT_EQ(item->position(), expected.at(index)) << index;
    }
}

} // namespace
} // namespace lexo
