/*
 * Two LexoSheetHeader rows, one left with its default action label and one given an empty label,
 * are stacked in a window and compared by what they show, how tall they are and how they answer a
 * click. A click on the first row's button runs onActionClicked, which raises the counter on the
 * scene's root, where the test reads it back.
 */
#include "DesignSystemQmlFixture.h"

#include "support/Settle.h"

namespace lexo {
namespace {

const QByteArray kSheetHeaderScene = R"(
import QtQuick
import Lexo.DesignSystem

Column {
    property int actions: 0
    width: 400
    spacing: 0

    LexoSheetHeader {
        objectName: "doneHeader"
        width: parent.width
        title: "Title"
        onActionClicked: parent.actions += 1
    }
    LexoSheetHeader {
        objectName: "bareHeader"
        width: parent.width
        title: "Title"
        actionLabel: ""
    }
}
)";

class LexoSheetHeaderTest : public test::DesignSystemQmlTest { };

// The title row with its trailing button, and the row of a sheet that closes from its corner: no
// action to click or to make room for, the title alone.
TEST_F(LexoSheetHeaderTest, TheActionShowsOnlyWithALabelAndTheRowIsAsTallAsWhatItHolds)
{
    // The heights compared below come from the layout, so the window is exposed and settled before
    // they are read.
    QQuickItem *root = loader.loadItemText(kSheetHeaderScene, {}, 400, 200);
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
    test::settle();

    QQuickItem *done = find("doneHeader");
    QQuickItem *doneAction = find("doneHeader:action");
    ASSERT_TRUE(done && doneAction);
    EXPECT_TRUE(doneAction->isVisible());
    // The scene gives this header no actionLabel, so the text found here is the component's own
    // default.
    EXPECT_EQ(doneAction->property("label").toString(), QStringLiteral("完成"));
    EXPECT_EQ(done->height(), doneAction->height());
    // Being taller than the title shows that the button sets the row's height; in the bare header,
    // with no button, the height drops to the title's.
    EXPECT_GT(doneAction->height(), find("doneHeader:title")->height());
    loader.click(doneAction);
    EXPECT_EQ(root->property("actions").toInt(), 1);

    QQuickItem *bare = find("bareHeader");
    QQuickItem *bareTitle = find("bareHeader:title");
    ASSERT_TRUE(bare && bareTitle);
    EXPECT_EQ(loader.find<QQuickItem>(QStringLiteral("bareHeader:action")), nullptr) << "no action to find";
    EXPECT_EQ(bare->height(), bareTitle->height());
    EXPECT_EQ(bareTitle->y(), 0.0);
    loader.click(bare, QPointF(bare->width() - 4, bare->height() / 2));
    EXPECT_EQ(root->property("actions").toInt(), 1);
    capture(QStringLiteral("headers"));
}

} // namespace
} // namespace lexo
