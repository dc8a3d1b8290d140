/*
 * Drives a real menu in a window with keys and pointer moves and checks its highlight, its open
 * state, its focus and the log of actions that ran. The scene is chosen by name through a property
 * of the root item, so a test calls load() once and may then switch scenes with reset(). After
 * either, open() must come before keys are sent, since it waits until the panel has the focus.
 * Chosen actions leave entries in the root's log, which shows what ran, how often and whether the
 * menu was already closed.
 */
#include "DesignSystemQmlFixture.h"

#include "support/WaitFor.h"

#include <QColor>
#include <QCoreApplication>
#include <QKeyEvent>

#include <variant>

using namespace Qt::StringLiterals;

namespace lexo {
namespace {

// A step of a key-and-pointer sequence on an open menu.
struct Key {
    Qt::Key key;
};
// Moves the pointer without pressing a button, which highlights the row it reaches.
struct PointTo {
    const char *row; // null: a point outside the panel
};
struct Remove { }; // drops the item "归档" from the sections
using Step = std::variant<Key, PointTo, Remove>;

// Every item named `name` below `item` in the visual tree, in tree order.
QList<QQuickItem *> descendants(QQuickItem *item, const QString &name)
{
    // Unlike a search that stops at the first match, this also goes on below matching items, so
    // rows with equal names are all found.
    QList<QQuickItem *> found;
    for (QQuickItem *child : item->childItems()) {
        if (child->objectName() == name)
            found << child;
        found << descendants(child, name);
    }
    return found;
}

class LexoMenuTest : public test::DesignSystemQmlTest {
protected:
    // Loads the scene host and keeps its root and menu for the other helpers. The ASSERT macros
    // leave just this function, so a failed load does not by itself end the calling test.
    void load(const char *scene)
    {
        root = loader.loadItem(
            testQml(QStringLiteral("Menu.qml")), { { QStringLiteral("scene"), QString::fromLatin1(scene) } }, 420, 360);
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
        menu = find("menu");
    }
    // Switches the loaded menu to another scene, closed, with no highlight and nothing run.
    void reset(const char *scene)
    {
        // The menu is closed first and its closed state awaited, so that the new scene and the
        // cleared highlight do not meet a menu that is still open.
        if (menu->property("isPresented").toBool()) {
            QMetaObject::invokeMethod(menu, "close");
            ASSERT_TRUE(loader.waitForProperty(menu, "isPresented", false));
        }
        root->setProperty("scene", QString::fromLatin1(scene));
        // Brings back the item that a Remove step of an earlier case has dropped.
        root->setProperty("keepArchive", true);
        root->setProperty("log", QStringList());
        // Closing does not clear the highlight, so without this line a case would begin on the row
        // where the last one ended.
        menu->setProperty("highlighted", QVariant::fromValue(nullptr));
        // Parks the pointer near the lower right corner of the 420 by 360 window, away from the
        // rows, so that the next menu does not open beneath it and highlight one.
        QTest::mouseMove(loader.window(), QPoint(410, 350));
    }
    void open()
    {
        loader.click(find("menuTrigger"));
        ASSERT_TRUE(loader.waitForProperty(menu, "isPresented", true));
        // Being presented is not enough: keys go to the item with the focus, and one sent before
        // the panel has it would miss the menu.
        ASSERT_TRUE(test::waitFor([&] { return find("menuPanel")->hasActiveFocus(); }));
    }
    // Sends a key to the window as the platform does; true when an item consumed it.
    bool sendKey(Qt::Key key)
    {
        // sendEvent delivers directly and returns afterwards, so the event can live on the stack
        // and its accepted flag can be read at the end. The release follows so that no key stays
        // down for the next step.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(loader.window(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(loader.window(), &release);
        return press.isAccepted();
    }
    // Rows are named after their titles, so rows with equal titles share a name; use descendants()
    // where all of them matter.
    QQuickItem *row(const QString &title) const { return loader.find<QQuickItem>(QStringLiteral("menuItem:") + title); }
    void pointTo(const char *title)
    {
        if (title == nullptr) {
            QTest::mouseMove(loader.window(), QPoint(410, 350));
            return;
        }
        QQuickItem *item = row(QString::fromUtf8(title));
        ASSERT_NE(item, nullptr) << title;
        // Two moves, to x 30 and then 34, so the pointer also moves within the row and does not
        // just appear on it.
        QTest::mouseMove(loader.window(), item->mapToScene(QPointF(30, item->height() / 2)).toPoint());
        QTest::mouseMove(loader.window(), item->mapToScene(QPointF(34, item->height() / 2)).toPoint());
    }
    QVariant highlighted() const { return menu->property("highlighted"); }
    QStringList log() const { return root->property("log").toStringList(); }
    bool lit(const QString &title) const
    {
        // The row must exist, as the item is used without a null check.
        QQuickItem *item = row(title);
        auto *background = item->findChild<QQuickItem *>(QStringLiteral("menuItemHighlight"));
        // An unlit row keeps its background item and paints it fully transparent, so the alpha
        // value tells the two states apart.
        return background->property("color").value<QColor>().alpha() > 0;
    }

    QQuickItem *root = nullptr;
    QQuickItem *menu = nullptr;
};

TEST_F(LexoMenuTest, KeyAndPointerSequences)
{
    struct Case {
        const char *name;
        const char *scene;
        std::vector<Step> steps;
        std::optional<QString> highlight; // none: no highlight
        // Whether the menu is still presented after the last step.
        bool open;
        // The entries expected in the log. The part after the colon is the menu's state when the
        // action ran, so "closed" shows that closing came first.
        QStringList runs;
    };
    // The cases name the rows in order: 重命名, 置顶, 归档, 导出, 删除. Three times down gives 归档, and
    // leaving it with the pointer keeps it, so the next down gives 导出. A removed row stays the
    // highlight by title, but Return on it runs nothing and leaves the menu open. With equal
    // titles, up selects the last 复制, yet the lookup finds the first: down leads to 粘贴, and Return
    // runs #1.
    const std::vector<Case> cases = {
        { "emptyDownUp", "empty", { Key { Qt::Key_Down }, Key { Qt::Key_Up } }, std::nullopt, true, {} },
        { "emptyReturn", "empty", { Key { Qt::Key_Return } }, std::nullopt, true, {} },
        { "emptyEscape", "empty", { Key { Qt::Key_Escape } }, std::nullopt, false, {} },
        { "firstDown", "sections", { Key { Qt::Key_Down } }, u"重命名"_s, true, {} },
        { "firstUp", "sections", { Key { Qt::Key_Up } }, u"删除"_s, true, {} },
        { "downWrapsAcrossSections", "sections", { Key { Qt::Key_Up }, Key { Qt::Key_Down } }, u"重命名"_s, true, {} },
        { "upWrapsAcrossSections", "sections", { Key { Qt::Key_Down }, Key { Qt::Key_Up } }, u"删除"_s, true, {} },
        { "sectionBoundary", "sections", { Key { Qt::Key_Down }, Key { Qt::Key_Down }, Key { Qt::Key_Down } },
            u"归档"_s, true, {} },
        { "pointerThenOffThenDown", "sections", { PointTo { "归档" }, PointTo { nullptr }, Key { Qt::Key_Down } },
            u"导出"_s, true, {} },
        { "pointerOffKeepsTheRow", "sections", { PointTo { "归档" }, PointTo { nullptr } }, u"归档"_s, true, {} },
        { "returnWithoutHighlight", "sections", { Key { Qt::Key_Return } }, std::nullopt, true, {} },
        { "returnOnVanishedHighlight", "sections", { PointTo { "归档" }, Remove {}, Key { Qt::Key_Return } }, u"归档"_s,
            true, {} },
        { "returnChoosesClosedThenRunsOnce", "sections", { Key { Qt::Key_Up }, Key { Qt::Key_Return } }, u"删除"_s,
            false, { u"删除:closed"_s } },
        { "keypadEnterChooses", "sections", { Key { Qt::Key_Down }, Key { Qt::Key_Enter } }, u"重命名"_s, false,
            { u"重命名:closed"_s } },
        { "equalTitlesRestartFromTheFirst", "equal", { Key { Qt::Key_Up }, Key { Qt::Key_Down } }, u"粘贴"_s, true,
            {} },
        { "equalTitlesReturnRunsTheFirst", "equal", { Key { Qt::Key_Up }, Key { Qt::Key_Return } }, u"复制"_s, false,
            { u"复制#1:closed"_s } },
    };
    // Loaded once for the whole table; reset() separates the cases, which saves building a window
    // for each.
    load("sections");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reset(c.scene);
        open();
        for (const Step &step : c.steps) {
            // Each key must be consumed even when it changes nothing, such as Return without a
            // highlight, or it would travel on to the items around the menu.
            if (const auto *key = std::get_if<Key>(&step))
                EXPECT_TRUE(sendKey(key->key)) << "not consumed: " << key->key;
            else if (const auto *point = std::get_if<PointTo>(&step))
                pointTo(point->row);
            else
                root->setProperty("keepArchive", false);
        }
        const QVariant highlight = highlighted();
        if (c.highlight) {
            EXPECT_EQ(highlight.toString(), *c.highlight);
        } else {
            // No highlight may arrive as a null value or as an invalid variant, and both are
            // accepted.
            EXPECT_TRUE(highlight.isNull() || !highlight.isValid()) << highlight.toString().toStdString();
        }
        EXPECT_EQ(menu->property("isPresented").toBool(), c.open);
        EXPECT_EQ(log(), c.runs);
        if (!c.open) {
            EXPECT_TRUE(find("menuTrigger")->hasActiveFocus()); // focus is back on the trigger
        }
    }
}

TEST_F(LexoMenuTest, SpaceIsNotAChoice)
{
    load("sections");
    open();
    // Highlights a row first, so that Space would have something to run if it counted as a choice.
    ASSERT_TRUE(sendKey(Qt::Key_Down));
    sendKey(Qt::Key_Space);
    EXPECT_TRUE(menu->property("isPresented").toBool());
    EXPECT_TRUE(log().isEmpty());
}

TEST_F(LexoMenuTest, ClickingAnItemClosesTheMenuThenRunsItOnce)
{
    load("sections");
    open();
    capture(QStringLiteral("open"));
    loader.click(row(u"置顶"_s));
    // Comparing the whole list checks two things at once: the action ran a single time, and the
    // menu was closed by then.
    EXPECT_EQ(log(), QStringList { u"置顶:closed"_s });
    EXPECT_FALSE(menu->property("isPresented").toBool());
    EXPECT_TRUE(find("menuTrigger")->hasActiveFocus());
}

TEST_F(LexoMenuTest, ReopeningKeepsTheHighlightAndEqualTitlesLightTogether)
{
    load("equal");
    open();
    // The highlight is the title 复制 and not a row number, so both rows with that title light up
    // while 粘贴 between them stays dark.
    ASSERT_TRUE(sendKey(Qt::Key_Down));
    QList<QQuickItem *> copies;
    for (QQuickItem *item : descendants(find("menuPanel"), u"menuItem:复制"_s))
        copies << item;
    ASSERT_EQ(copies.size(), 2);
    for (QQuickItem *copy : copies)
        EXPECT_GT(copy->findChild<QQuickItem *>(QStringLiteral("menuItemHighlight"))
                      ->property("color")
                      .value<QColor>()
                      .alpha(),
            0);
    EXPECT_FALSE(lit(u"粘贴"_s));
    capture(QStringLiteral("equalTitles"));

    // Escape closes the menu but leaves the highlight in place, and the reopened menu shows it
    // again.
    ASSERT_TRUE(sendKey(Qt::Key_Escape));
    ASSERT_TRUE(loader.waitForProperty(menu, "isPresented", false));
    open();
    EXPECT_EQ(highlighted().toString(), u"复制");
    EXPECT_TRUE(lit(u"复制"_s));
}

TEST_F(LexoMenuTest, SeparatorsHeadersIdentitiesAndDestructiveRows)
{
    load("sections");
    open();
    const QList<QQuickItem *> separators = descendants(find("menuPanel"), QStringLiteral("menuSeparator"));
    QList<bool> shown;
    for (QQuickItem *separator : separators)
        shown << separator->isVisible();
    // One separator per section, in order. The first is hidden because there is no section above
    // it to be set apart from.
    EXPECT_EQ(shown, (QList<bool> { false, true, true }));
    // The titled section's separator comes before its header.
    QQuickItem *titled = loader.find<QQuickItem>(u"menuSection:整理"_s);
    ASSERT_NE(titled, nullptr);
    QQuickItem *header = titled->findChild<QQuickItem *>(QStringLiteral("menuSectionTitle"));
    EXPECT_TRUE(header->isVisible());
    EXPECT_LT(titled->findChild<QQuickItem *>(QStringLiteral("menuSeparator"))->y(), header->y());
    auto *deleteTitle = row(u"删除"_s)->findChild<QQuickItem *>(QStringLiteral("menuItemTitle"));
    EXPECT_EQ(deleteTitle->property("color").value<QColor>(), QColor(0xB8, 0x4A, 0x3F));
    EXPECT_GE(find("menuPanel")->width(), 200);

    reset("ids");
    open();
    // A section without a title is named by its item titles joined with a bar. One whose id is
    // empty still exists, under the bare prefix.
    EXPECT_NE(loader.find(QStringLiteral("menuSection:Rename|Delete")), nullptr);
    EXPECT_NE(loader.find(QStringLiteral("menuSection:")), nullptr);
}

TEST_F(LexoMenuTest, TheKeyboardOpensChoosesAndReturnsFocus)
{
    load("sections");
    // Goes through the trigger with Tab and Space instead of the open() helper, so that opening is
    // done by keyboard too. Space opens the menu here, though inside the open menu it chooses
    // nothing.
    loader.key(Qt::Key_Tab);
    ASSERT_TRUE(find("menuTrigger")->hasActiveFocus());
    capture(QStringLiteral("triggerFocused"));
    loader.key(Qt::Key_Space);
    ASSERT_TRUE(loader.waitForProperty(menu, "isPresented", true));
    ASSERT_TRUE(test::waitFor([&] { return find("menuPanel")->hasActiveFocus(); }));
    // Twice down from no highlight reaches the second row, 置顶, which is the one Return then runs.
    loader.key(Qt::Key_Down);
    loader.key(Qt::Key_Down);
    capture(QStringLiteral("keyboardHighlight"));
    loader.key(Qt::Key_Return);
    EXPECT_EQ(log(), QStringList { u"置顶:closed"_s });
    EXPECT_TRUE(find("menuTrigger")->hasActiveFocus());
}

} // namespace
} // namespace lexo
