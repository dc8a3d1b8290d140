/*
 * Checks the building blocks of a settings screen: rows with accessories, sections, a switch, text
 * fields, popover and sheet containers, and a menu. Most tests call load for the shared scene; the
 * sheet and menu tests load a small scene of their own from inline QML instead. Items are found by
 * object name, with part reaching a named child inside a given item. Measurements are compared
 * with sums of paddings and line heights, and user actions are read back from properties of the
 * scene's root, such as toggleWrites and taps.
 */
#include "DesignSystemQmlFixture.h"

#include "support/WaitFor.h"

#include <QColor>
#include <QImage>

using namespace Qt::StringLiterals;

namespace lexo {
namespace {

// Reads a colour by property name through the meta-object, so it works for an item and for a
// grouped object such as a border alike.
QColor lexoSettingsColourOf(const QObject *item, const char *property = "color")
{
    return item->property(property).value<QColor>();
}

class LexoSettingsTest : public test::DesignSystemQmlTest {
protected:
    // Called by each test and not from SetUp, because some tests put another scene into the
    // loader.
    void load()
    {
        root = loader.loadItem(testQml(QStringLiteral("Settings.qml")), {}, 740, 560);
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
    }
    // Rows and sections reuse the same child names, such as settingsRowTitle, so the owner has to
    // be given too.
    QQuickItem *part(const char *item, const char *name) const
    {
        return find(item)->findChild<QQuickItem *>(QString::fromLatin1(name));
    }

    QQuickItem *root = nullptr;
};

TEST_F(LexoSettingsTest, AStackedAccessoryStartsUnderTheTitleOnlyWhenThereIsAnIcon)
{
    load();
    // The title line is vertically centred: beside the 20-point icon the 18-point title sits 1 lower.
    struct Case {
        const char *row;
        qreal accessoryX;
        qreal titleY;
        qreal accessoryY;
    };
    for (const Case &c :
        { Case { "stackedIconRow", 36, 13, 12 + 20 + 8 }, Case { "stackedPlainRow", 0, 12, 12 + 18 + 8 } }) {
        SCOPED_TRACE(c.row);
        QQuickItem *row = find(c.row);
        QQuickItem *accessory = part(c.row, "settingsRowAccessory");
        QQuickItem *title = part(c.row, "settingsRowTitle");
        EXPECT_EQ(title->height(), 18);
        EXPECT_EQ(accessory->mapToItem(row, QPointF(0, 0)), QPointF(c.accessoryX, c.accessoryY));
        EXPECT_EQ(title->mapToItem(row, QPointF(0, 0)), QPointF(c.accessoryX, c.titleY));
        // The accessory is followed by the bottom padding of 12 and nothing else.
        EXPECT_EQ(row->height(), c.accessoryY + accessory->height() + 12);
    }
    // An inline accessory sits at the trailing end.
    QQuickItem *tapRow = find("tapRow");
    QQuickItem *chevron = part("tapRow", "settingsRowAccessory");
    // Maps the accessory's right edge, not its origin, into the row, so its own width does not
    // matter.
    EXPECT_NEAR(chevron->mapToItem(tapRow, QPointF(chevron->width(), 0)).x(), tapRow->width(), 0.01);
    capture(QStringLiteral("rows"));
}

TEST_F(LexoSettingsTest, SectionsShowAHeaderOnlyWithALabel)
{
    load();
    EXPECT_TRUE(part("labelledSection", "settingsSectionHeader")->isVisible());
    EXPECT_EQ(part("labelledSection", "settingsSectionHeader")->property("text").toString(), u"学习提醒");
    QQuickItem *rows = part("labelledSection", "settingsSectionRows");
    EXPECT_NEAR(rows->y(), part("labelledSection", "settingsSectionHeader")->height() + 8, 0.01);
    EXPECT_FALSE(part("unlabelledSection", "settingsSectionHeader")->isVisible());
    // A hidden header takes up no room: neither its height nor the gap of 8 is left above the
    // rows.
    EXPECT_EQ(part("unlabelledSection", "settingsSectionRows")->y(), 0);
    // Without a subtitle the text block is the title alone: the row is its icon line (20) plus 2 × 12.
    EXPECT_EQ(find("tapRow")->height(), 20 + 24);
    EXPECT_FALSE(part("tapRow", "settingsRowSubtitle")->isVisible());
}

TEST_F(LexoSettingsTest, TheSwitchReportsItsNewValueAndShowsNoLabel)
{
    load();
    QQuickItem *toggle = part("toggleRow", "settingsRowSwitch");
    EXPECT_TRUE(toggle->property("text").toString().isEmpty());
    // The keyboard reaches the switch first and Space flips it.
    loader.key(Qt::Key_Tab);
    ASSERT_TRUE(toggle->hasActiveFocus());
    loader.key(Qt::Key_Space);
    EXPECT_TRUE(root->property("dailyReminder").toBool());
    EXPECT_TRUE(toggle->property("checked").toBool());
    capture(QStringLiteral("switchOnFocused"));

    loader.click(toggle);
    EXPECT_FALSE(root->property("dailyReminder").toBool());
    // One write from Space and one from the click.
    EXPECT_EQ(root->property("toggleWrites").toInt(), 2);
    // Pressing the row beside its switch changes nothing: the row is not a button.
    loader.click(part("toggleRow", "settingsRowTitle"));
    EXPECT_EQ(root->property("toggleWrites").toInt(), 2);
    // The switch follows its input, not its own clicks.
    root->setProperty("dailyReminder", true);
    // The property is set from outside after two toggles by hand. This would fail if a toggle had
    // cut the link between checked and dailyReminder.
    EXPECT_TRUE(toggle->property("checked").toBool());
}

TEST_F(LexoSettingsTest, ATappableRowDimsWhilePressedAndRunsOncePerClick)
{
    load();
    // With reduced motion there is no fade to wait for, so the opacity can be read straight after
    // the release below.
    accessibility.setReduceMotion(true);
    QQuickItem *row = find("tapRow");
    const QPoint at = row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint();
    QTest::mousePress(loader.window(), Qt::LeftButton, {}, at);
    // The dimming is applied to the row's content, so it is read there and not on the row itself.
    EXPECT_DOUBLE_EQ(part("tapRow", "settingsRowContent")->opacity(), 0.7);
    QTest::mouseRelease(loader.window(), Qt::LeftButton, {}, at);
    EXPECT_DOUBLE_EQ(part("tapRow", "settingsRowContent")->opacity(), 1.0);
    EXPECT_EQ(root->property("taps").toInt(), 1);

    // Tab: the switch, then the row; Return taps it.
    loader.key(Qt::Key_Tab);
    loader.key(Qt::Key_Tab);
    ASSERT_TRUE(part("tapRow", "settingsRowPressable")->hasActiveFocus());
    capture(QStringLiteral("rowFocused"));
    loader.key(Qt::Key_Return);
    EXPECT_EQ(root->property("taps").toInt(), 2);
}

TEST_F(LexoSettingsTest, TheFieldBorderThickensInsideTheSameOuterSizeWhenFocused)
{
    load();
    QQuickItem *field = find("nameField");
    QQuickItem *background = part("nameField", "fieldBackground");
    // The same border object is kept for the whole test, and each read of its properties gives the
    // current value.
    QObject *border = background->property("border").value<QObject *>();
    // Taken before the focus changes, so that a thicker border which pushed the field or its
    // background outwards would be noticed.
    const QSizeF before(field->width(), field->height());
    EXPECT_EQ(border->property("width").toReal(), 1.0);
    EXPECT_EQ(lexoSettingsColourOf(border), QColor(0xD2, 0xCC, 0xBE));
    EXPECT_EQ(lexoSettingsColourOf(background), QColor(0xFF, 0xFE, 0xFA));
    EXPECT_EQ(background->property("radius").toReal(), 12);

    loader.click(field);
    ASSERT_TRUE(field->hasActiveFocus());
    loader.type(u"旅行"_s);
    EXPECT_EQ(field->property("text").toString(), u"旅行");
    EXPECT_EQ(border->property("width").toReal(), 1.5);
    EXPECT_EQ(lexoSettingsColourOf(border), QColor(0x6E, 0x85, 0x4A));
    EXPECT_EQ(QSizeF(field->width(), field->height()), before);
    EXPECT_EQ(QSizeF(background->width(), background->height()), before);
    capture(QStringLiteral("fieldFocused"));

    // Tab moves on; the border is thin again.
    loader.key(Qt::Key_Tab);
    EXPECT_TRUE(find("otherField")->hasActiveFocus());
    EXPECT_EQ(border->property("width").toReal(), 1.0);
}

TEST_F(LexoSettingsTest, PopoverContainersHaveTheirFixedWidth)
{
    load();
    EXPECT_EQ(find("compactPopover")->width(), 300);
    EXPECT_EQ(find("regularPopover")->width(), 340);
    QQuickItem *content = part("compactPopover", "popoverContent");
    EXPECT_EQ(content->x(), 16);
    EXPECT_EQ(content->y(), 12);
    // The content's height plus the padding of 12 above and below.
    EXPECT_EQ(find("compactPopover")->height(), content->height() + 24);
}

TEST_F(LexoSettingsTest, SheetContainersHaveTheirWidthAndTheGivenHeight)
{
    // Two containers of the same width, one without a sheetHeight, which takes the height of its
    // content, and one with a height far larger than its content.
    const QByteArray scene = R"(
import QtQuick
import Lexo.DesignSystem
Item {
    LexoSheetContainer {
        objectName: "free"
        sheetWidth: "split"
        Rectangle { width: 200; height: 90; color: LexoColor.primaryContainer }
    }
    LexoSheetContainer {
        objectName: "fixed"
        y: 100
        sheetWidth: "split"
        sheetHeight: 520
        Rectangle { objectName: "fixedContent"; width: 200; height: 90; color: LexoColor.primaryContainer }
    }
})";
    ASSERT_NE(loader.loadItemText(scene, {}, 800, 640), nullptr);
    EXPECT_EQ(find("free")->width(), 760);
    EXPECT_EQ(find("free")->height(), 90);
    EXPECT_EQ(find("fixed")->width(), 760);
    EXPECT_EQ(find("fixed")->height(), 520);
    QQuickItem *content = find("fixedContent");
    // The content is centred in the space left over: (760 - 200) / 2 = 280 across and (520 - 90) /
    // 2 = 215 down.
    EXPECT_EQ(content->mapToItem(find("fixed"), QPointF(0, 0)), QPointF(280, 215));
    EXPECT_EQ(find("fixed")->property("color").value<QColor>(), QColor(0xFC, 0xFA, 0xF4));
    struct Case {
        const char *width;
        qreal points;
    };
    for (const Case &c : { Case { "compact", 400 }, Case { "regular", 440 }, Case { "large", 620 } }) {
        // The width is changed on the existing container, so it must follow sheetWidth after
        // creation as well.
        find("free")->setProperty("sheetWidth", QString::fromLatin1(c.width));
        EXPECT_EQ(find("free")->width(), c.points) << c.width;
    }
}

TEST_F(LexoSettingsTest, TheNativeMenuHasHeadersSeparatorsAndDestructiveItems)
{
    // The actions add 1, 10 and 100, so the value of runs tells which of them ran and how often.
    const QByteArray scene = R"(
import QtQuick
import Lexo.DesignSystem
Rectangle {
    id: root
    property int runs: 0
    width: 400; height: 400
    color: LexoColor.surface
    LexoNativeMenuContent {
        objectName: "native"
        sections: [
            { "items": [{ "title": "重命名", "systemImage": "doc.text", "action": () => root.runs += 1 }] },
            { "title": "整理", "items": [{ "title": "归档", "action": () => root.runs += 10 }] },
            { "items": [{ "title": "删除", "isDestructive": true, "action": () => root.runs += 100 }] }
        ]
    }
})";
    // Hides the fixture's member of the same name, which stays null here because load is not
    // called.
    QQuickItem *root = loader.loadItemText(scene, {}, 400, 400);
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
    QObject *menu = find<QObject>("native");
    QStringList kinds;
    const int count = menu->property("count").toInt();
    for (int i = 0; i < count; ++i) {
        QQuickItem *item = nullptr;
        // itemAt is called through the meta-object by name. If the call did not go through, item
        // would stay null and the check below would stop the test.
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, i));
        ASSERT_NE(item, nullptr);
        kinds << item->objectName() + (item->isEnabled() ? QString() : u"(disabled)"_s);
    }
    // Three sections give five entries. The first has nothing before its item, the titled one
    // starts with a disabled header and no separator, and the untitled last one is set off by a
    // separator.
    EXPECT_EQ(kinds,
        (QStringList { u"nativeMenuItem:重命名"_s, u"nativeMenuHeader(disabled)"_s, u"nativeMenuItem:归档"_s,
            u"nativeMenuSeparator"_s, u"nativeMenuItem:删除"_s }));
    QMetaObject::invokeMethod(menu, "open");
    ASSERT_TRUE(loader.waitForProperty(menu, "opened", true));
    QQuickItem *danger = loader.find<QQuickItem>(u"nativeMenuItem:删除"_s);
    auto *palette = danger->property("palette").value<QObject *>();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->property("windowText").value<QColor>(), QColor(0xB8, 0x4A, 0x3F));
    // The menu's list places its items on the next polish.
    ASSERT_TRUE(test::waitFor([&] { return danger->y() > 0; }));
    capture(QStringLiteral("open"));
    // The panel is the opaque surface with a border, not the plain white box of the bare control style.
    {
        auto *panel = menu->property("background").value<QQuickItem *>();
        ASSERT_NE(panel, nullptr);
        // The pixels are taken from the rendered window, so this checks what is really drawn and
        // not just what a property says.
        const QImage window = loader.window()->grabWindow();
        // A point 4 inside the panel's right edge at half its height, clear of the border.
        const QPointF inside = panel->mapToScene(QPointF(panel->width() - 4, panel->height() / 2));
        // The root rectangle is filled with LexoColor.surface, so its colour serves as the
        // expected one. Comparing rgb values reduces both colours to eight bits per channel.
        EXPECT_EQ(window.pixelColor(inside.toPoint()).rgb(), root->property("color").value<QColor>().rgb());
        EXPECT_GE(panel->property("radius").toReal(), 8.0);
    }
    loader.click(danger);
    // Exactly 100 means the delete action ran once and the two others not at all.
    EXPECT_EQ(root->property("runs").toInt(), 100);
    EXPECT_TRUE(loader.waitForProperty(menu, "visible", false));
}

} // namespace
} // namespace lexo
