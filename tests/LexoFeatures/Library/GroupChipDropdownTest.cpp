/*
 * Tests the list of word groups with its row menus inside a QML scene that writes down what the
 * list asks for. The dropdown's signals append group ids to arrays on the root (picks, shares,
 * renames, deletes); a test clicks and then reads those arrays back as string lists. Every test
 * begins with load(), which supplies three groups and decides which menu actions are offered.
 * Later changes go through the root's `selectedID` and `listShown`, to which the dropdown is
 * bound.
 */
#include "LexoDesignSystem/DesignSystemQmlFixture.h"
#include "LexoFeatures/Library/LibraryFakes.h"

#include <QQuickItem>

#include <gtest/gtest.h>

namespace lexo::test {
namespace {

// The handlers assign a new array with concat because a `property var` sends no change signal when
// its array is altered in place. "g-b" is the group selected at the start.
const QByteArray dropdownScene = R"(
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Library

Rectangle {
    id: root
    property var groups: []
    property bool offersShare: false
    property bool offersRename: false
    property bool offersDelete: false
    property var picks: []
    property var shares: []
    property var renames: []
    property var deletes: []
    property bool listShown: true
    property string selectedID: "g-b"
    width: 320
    height: 420
    color: LexoColor.surface

    GroupChipDropdown {
        objectName: "dropdown"
        x: 20
        y: 20
        width: 260
        height: implicitHeight
        visible: root.listShown
        groups: root.groups
        selectedID: root.selectedID
        offersShare: root.offersShare
        offersRename: root.offersRename
        offersDelete: root.offersDelete
        onPicked: group => root.picks = root.picks.concat([group.id])
        onShareRequested: group => root.shares = root.shares.concat([group.id])
        onRenameRequested: group => root.renames = root.renames.concat([group.id])
        onDeleteRequested: group => root.deletes = root.deletes.concat([group.id])
    }
}
)";

class GroupChipDropdownTest : public DesignSystemQmlTest {
protected:
    QQuickItem *load(bool share, bool rename, bool remove)
    {
        LibraryGroupResponse system = libGroup("g-in", "收集箱", true);
        system.count = LibraryGroupResponse::WordCount { 12 };
        // The name contains "%2", which QString::arg would take for a placeholder, and the count
        // is 0, unlike "g-a", which has none.
        LibraryGroupResponse b = libGroup("g-b", "旅行英语 50%2");
        b.count = LibraryGroupResponse::WordCount { 0 };
        // The system group is passed second, so finding it on top shows that the dropdown moved
        // it.
        const QVariantList groups = { LibraryViewModel::groupValue(libGroup("g-a", "Daily words")),
            LibraryViewModel::groupValue(system), LibraryViewModel::groupValue(b) };
        QQuickItem *root = loader.loadItemText(dropdownScene,
            { { "groups", groups }, { "offersShare", share }, { "offersRename", rename }, { "offersDelete", remove } },
            320, 420);
        // EXPECT and not ASSERT, which needs a void function. Callers check the returned root
        // themselves.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
        return root;
    }
};

TEST_F(GroupChipDropdownTest, TheSystemGroupLeadsAboveADividerAndAClickPicks)
{
    QQuickItem *root = load(true, true, true);
    ASSERT_NE(root, nullptr);
    QQuickItem *inbox = find("groupDropdownRow:g-in");
    QQuickItem *daily = find("groupDropdownRow:g-a");
    QQuickItem *travel = find("groupDropdownRow:g-b");
    ASSERT_TRUE(inbox && daily && travel);
    const auto top = [](QQuickItem *item) { return item->mapToScene(QPointF(0, 0)).y(); };
    EXPECT_LT(top(inbox), top(daily));
    EXPECT_LT(top(daily), top(travel));
    QQuickItem *divider = find("groupDropdownDivider");
    ASSERT_NE(divider, nullptr);
    // One pixel of slack lets the divider start at the very edge of the row: for a row reaching
    // from 0 to 40, a y above 39 passes.
    EXPECT_GT(divider->mapToScene(QPointF(0, 0)).y(), top(inbox) + inbox->height() - 1);
    EXPECT_LT(divider->mapToScene(QPointF(0, 0)).y(), top(daily));
    capture("dropdown");

    // With the actions on, the row also carries a menu. A click at x = 40 must still count as a
    // pick of the row.
    loader.click(daily, QPointF(40, daily->height() / 2));
    EXPECT_EQ(root->property("picks").toStringList(), QStringList { "g-a" });
}

TEST_F(GroupChipDropdownTest, OnlyDeleteOffersOneDestructiveEntry)
{
    QQuickItem *root = load(false, false, true);
    ASSERT_NE(root, nullptr);
    // The menus of the rows share one object name. The one found belongs to the top row, so the
    // ids expected below are "g-in", the system group.
    QQuickItem *menu = find("groupDropdownRowMenu");
    ASSERT_NE(menu, nullptr);
    loader.click(menu);
    ASSERT_TRUE(loader.waitForProperty(menu, "isPresented", true));
    EXPECT_NE(loader.find(QStringLiteral("menuItem:删除词库…")), nullptr);
    EXPECT_EQ(loader.find(QStringLiteral("menuItem:重命名")), nullptr);
    EXPECT_EQ(loader.find(QStringLiteral("menuItem:分享词库")), nullptr);
    capture("rowMenu");
    loader.click(loader.find<QQuickItem>(QStringLiteral("menuItem:删除词库…")));
    EXPECT_EQ(root->property("deletes").toStringList(), QStringList { "g-in" });
    // A click on a menu entry must not also reach the row beneath and pick its group.
    EXPECT_TRUE(root->property("picks").toStringList().isEmpty());
}

// Each entry of a row's menu asks for its own action on that row's group, and for nothing else.
TEST_F(GroupChipDropdownTest, EachMenuEntryAsksForItsOwnActionOnItsRowsGroup)
{
    QQuickItem *root = load(true, true, true);
    ASSERT_NE(root, nullptr);
    const struct {
        const char *title;
        const char *asked;
    } cases[] = { { "分享词库", "shares" }, { "重命名", "renames" }, { "删除词库…", "deletes" } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.asked);
        // The root lives through all three passes. Without clearing, "shares" would still hold
        // "g-in" in the second pass, where it has to be empty.
        for (const char *list : { "shares", "renames", "deletes" })
            root->setProperty(list, QVariantList {});
        QQuickItem *menu = find("groupDropdownRowMenu");
        ASSERT_NE(menu, nullptr);
        loader.click(menu);
        ASSERT_TRUE(loader.waitForProperty(menu, "isPresented", true));
        // The titles are Chinese text in plain char literals, so they are read as UTF-8;
        // fromLatin1 would garble them and no entry would match.
        QQuickItem *entry = loader.find<QQuickItem>(QStringLiteral("menuItem:") + QString::fromUtf8(c.title));
        ASSERT_NE(entry, nullptr);
        loader.click(entry);
        // The next pass clicks the same menu to open it, so this one has to be closed first.
        ASSERT_TRUE(loader.waitForProperty(menu, "isPresented", false));
        for (const char *list : { "shares", "renames", "deletes" }) {
            // The list named by the case holds the row's group and the other two hold nothing;
            // qstrcmp compares the names by content, not by pointer.
            EXPECT_EQ(root->property(list).toStringList(),
                qstrcmp(list, c.asked) == 0 ? QStringList { "g-in" } : QStringList {})
                << list;
        }
        EXPECT_TRUE(root->property("picks").toStringList().isEmpty());
    }
}

TEST_F(GroupChipDropdownTest, RowsAreBuiltOnlyWhileTheListShowsAndThenMarkTheCurrentGroup)
{
    QQuickItem *root = load(true, true, true);
    ASSERT_NE(root, nullptr);
    // Gives the ids of the rows that exist, with "*" after a marked one. A row that was not built
    // is left out, so a hidden list yields an empty result. The order is that of the loop and says
    // nothing about positions.
    const auto rowTints = [this] {
        QStringList marked;
        for (const QString &id : { QStringLiteral("g-in"), QStringLiteral("g-a"), QStringLiteral("g-b") }) {
            auto *row = loader.find<QQuickItem>(QStringLiteral("groupDropdownRow:") + id);
            if (!row)
                continue;
            // Searched from the row's parent, so that a tint lying beside the row and not inside
            // it is found.
            auto *tint = row->parentItem()->findChild<QQuickItem *>(QStringLiteral("groupDropdownRowTint"));
            marked.append(id + (tint && tint->isVisible() ? QStringLiteral("*") : QString()));
        }
        return marked;
    };
    EXPECT_EQ(rowTints(), (QStringList { "g-in", "g-a", "g-b*" }));

    // Hidden, as in a closed popover: no rows, and a change of groups or selection builds none.
    struct Step {
        const char *name;
        bool shown;
        const char *selectedID;
        QStringList rows;
    };
    const QList<Step> steps = {
        { "hidden", false, "g-b", {} },
        { "another group picked while hidden", false, "g-a", {} },
        { "shown again", true, "g-a", { "g-in", "g-a*", "g-b" } },
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // The selection is set before the visibility, so in the second step it changes while no
        // row exists, and the third must show the mark moved from "g-b" to "g-a". Nothing waits in
        // between: the rows have to come and go with the property itself.
        root->setProperty("selectedID", QString::fromLatin1(step.selectedID));
        root->setProperty("listShown", step.shown);
        EXPECT_EQ(rowTints(), step.rows);
    }
}

TEST_F(GroupChipDropdownTest, WithoutActionsRowsHaveNoMenu)
{
    // When no action is offered the menu is missing altogether; it is not an empty or disabled
    // one.
    ASSERT_NE(load(false, false, false), nullptr);
    EXPECT_EQ(loader.find(QStringLiteral("groupDropdownRowMenu")), nullptr);
}

} // namespace
} // namespace lexo::test
