/*
 * Runs the layout editor in a real window and compares what it displays with the layout text it
 * stores. The scene assigns each edited JSON to the model's settings, so a click travels from the
 * sheet through infoLayoutJSON into the harness defaults, where stored() reads the text and set()
 * decodes it. A test calls show() first, because the lookups search the loaded scene, and settles
 * after an input before it reads rows again. Rows are found by an object name made of section and
 * module, so a row that changes section is looked up under a new name.
 */
#include "LexoCards/AudioAccentSetting.h"
#include "LexoCards/PlaybackUtterance.h"
#include "LexoDesignSystem/DesignSystemQmlFixture.h"
#include "LexoDesignSystem/tokens/RootOwnedSingleton.h"
#include "LexoFeatures/Practice/ItemBelow.h"
#include "LexoFeatures/Practice/SpellingFakes.h"

#include "domain/settings/LexoSettingsKeys.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>

#include <gtest/gtest.h>

#include <functional>

namespace lexo::test {
namespace {

// The layout editor bound to the drill's stored layout text, as the practice screen shows it.
const QByteArray sheetScene = R"(
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Practice

Rectangle {
    required property SpellingViewModel model
    property int dismissals: 0
    property string spoken
    property int speaks: 0
    width: 800
    height: 720
    color: LexoColor.background

    SpellingInfoSheet {
        objectName: "sheet"
        x: 20
        y: 10
        configsJSON: parent.model.settings.infoLayoutJSON
        tagPrefs: parent.model.cardTags.value
        onConfigsJSONEdited: json => parent.model.settings.infoLayoutJSON = json
        onSpeak: text => {
            parent.spoken = text;
            parent.speaks += 1;
        }
        onDismissed: parent.dismissals += 1
    }
}
)";

// These members sit in a base listed before the QML fixture, so they are built before the scene's
// loader and outlive it. Inside the struct the order counts as well: the utterance and the accent
// borrow from the harness, and the two installations borrow from them, so destruction in reverse
// order never leaves one holding a dead reference.
struct SpellingInfoSheetParts {
    SpellingHarness h;
    PlaybackUtterance utterance { h.player };
    AudioAccentSetting accent { h.defaults };
    SingletonInstallation<PlaybackUtterance> utteranceInstalled { utterance };
    SingletonInstallation<AudioAccentSetting> accentInstalled { accent };
};

class SpellingInfoSheetTest : public SpellingInfoSheetParts, public DesignSystemQmlTest {
protected:
    // Loads the scene on the harness model and waits until its window is both exposed and active,
    // because key presses and active focus need an active window. The checks are EXPECT and not
    // ASSERT since a gtest ASSERT returns without a value and does not compile in a function that
    // returns one.
    QQuickItem *show()
    {
        QQuickItem *root = loader.loadItemText(sheetScene, { { "model", QVariant::fromValue(&h.model) } }, 800, 720);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
        loader.window()->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(loader.window()));
        settle();
        return root;
    }
    // Adds the sheet's name prefix and records a test failure when nothing matches. It still
    // returns null then, so a test that goes on to use the item in several steps asserts on it
    // first.
    QQuickItem *item(const QString &name) const
    {
        QQuickItem *found = loader.find<QQuickItem>(QStringLiteral("spellingInfoSheet:") + name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QQuickItem *chip(int index) const { return item(QStringLiteral("chipButton%1").arg(index)); }
    // Asks for chipButton0, chipButton1 and so on until an index has no item, which gives the
    // labels in index order and relies on the indices having no gaps. It searches through the
    // loader directly because item() would record a failure for the index that ends the loop.
    [[nodiscard]] QStringList labels() const
    {
        QStringList labels;
        for (int index = 0;
             QQuickItem *found = loader.find<QQuickItem>(QStringLiteral("spellingInfoSheet:chipButton%1").arg(index));
             ++index)
            labels.append(found->property("label").toString());
        return labels;
    }
    // The module rows of a section ("shown" or "hidden") in their order on screen.
    [[nodiscard]] QStringList rows(const QString &section) const
    {
        // The prefix includes the trailing colon, so "spellingInfoSheet:shown:meaning" matches
        // section "shown" and leaves "meaning" once the prefix is cut off.
        QList<QQuickItem *> found;
        const QString prefix = QStringLiteral("spellingInfoSheet:") + section + QLatin1Char(':');
        for (QQuickItem *child :
            item(QStringLiteral("modules"))->property("contentItem").value<QQuickItem *>()->childItems()) {
            // Rows are expected exactly two levels below the list's content item. Nesting them
            // deeper would make this return an empty list.
            for (QQuickItem *row : child->childItems()) {
                if (row->objectName().startsWith(prefix) && row->isVisible())
                    found.append(row);
            }
        }
        // The order of child items need not be the order on screen, so the rows are sorted by
        // position. Since y is relative to the parent, this holds for rows that share one parent.
        std::ranges::sort(found, {}, [](QQuickItem *row) { return row->y(); });
        QStringList names;
        for (QQuickItem *row : found)
            names.append(row->objectName().mid(prefix.size()));
        return names;
    }
    // Finds a named part inside one row, which keeps equally named switches of other rows apart. A
    // missing row has already been reported by item() and yields null here.
    QQuickItem *rowPart(const QString &section, const QString &module, const QString &part) const
    {
        QQuickItem *row = item(section + QLatin1Char(':') + module);
        return row ? itemBelow(row, part) : nullptr;
    }
    // The entry `title` of an open context menu.
    static QQuickItem *entry(QObject *menu, const QString &title)
    {
        // The menu is held as a plain QObject, so its count is read as a property and itemAt is
        // called by name through the meta-object. Indices without an item are skipped, and null
        // means that no entry has the title.
        for (int index = 0; index < menu->property("count").toInt(); ++index) {
            QQuickItem *item = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
            if (item && item->objectName() == QStringLiteral("nativeMenuItem:") + title)
                return item;
        }
        return nullptr;
    }
    // Opens an item's context menu with a right click (`menuName` names it) and chooses `title`.
    void choose(QQuickItem *target, const QString &menuName, const QString &title)
    {
        // The ASSERTs leave only this helper, not the test that called it. The entry is looked up
        // once the menu reports that it is open, and the final settle lets the edit reach the list
        // and the stored text.
        QObject *menu = loader.find(menuName);
        ASSERT_NE(menu, nullptr);
        loader.click(target, std::nullopt, Qt::RightButton);
        ASSERT_TRUE(loader.waitForProperty(menu, "opened", true));
        QQuickItem *found = entry(menu, title);
        ASSERT_NE(found, nullptr) << title.toStdString();
        loader.click(found);
        settle();
    }
    // An absent key reads as an empty string here, so a test that must tell "absent" from "stored
    // but empty" asks the defaults directly.
    [[nodiscard]] QString stored() const
    {
        return h.defaults.string(LexoSettingsKeys::spellingInfoLayout).value_or(QString());
    }
    // Decodes the stored text anew on each call, so an assertion sees what the latest edit wrote
    // and not what the sheet displays.
    [[nodiscard]] SpellingInfoConfigSet set() const { return SpellingInfoConfigSet::decoded(stored()); }
};

// Turns modules into their raw values, the same strings that end the rows' object names, so that a
// decoded layout can be compared with rows() directly.
QStringList names(const QList<SpellingInfoModule> &modules)
{
    QStringList names;
    for (const SpellingInfoModule module : modules)
        names.append(rawValue(module));
    return names;
}

TEST_F(SpellingInfoSheetTest, OpeningShowsTheBuiltInsTheirListsAndAPreviewAndStoresNothing)
{
    QQuickItem *root = show();
    EXPECT_EQ(labels(), (QStringList { "完整", "提示" }));
    EXPECT_TRUE(chip(0)->property("isActive").toBool());
    EXPECT_FALSE(chip(1)->property("isActive").toBool());
    // The expected rows come from the seeded set itself, so a change to the built-in layouts does
    // not need a second list kept here.
    const SpellingInfoConfigSet seeded = SpellingInfoConfigSet::seeded();
    EXPECT_EQ(rows(QStringLiteral("shown")), names(seeded.modules(DetailContentType::word)));
    EXPECT_TRUE(item(QStringLiteral("sampleView"))->isVisible());
    EXPECT_FALSE(item(QStringLiteral("noSample"))->isVisible());
    EXPECT_FALSE(item(QStringLiteral("emptyVisible"))->isVisible());
    // The note belongs to particular modules: it is hidden on the meaning row and visible on the
    // example row of the same list.
    EXPECT_EQ(rowPart(QStringLiteral("shown"), QStringLiteral("meaning"), QStringLiteral("moduleRowNote"))->isVisible(),
        false);
    EXPECT_TRUE(
        rowPart(QStringLiteral("shown"), QStringLiteral("example"), QStringLiteral("moduleRowNote"))->isVisible());
    capture(QStringLiteral("word"));

    // Switching the content type shows the same layout's list for sentences, which is held apart
    // from its list for words.
    loader.click(item(QStringLiteral("type_SENTENCE")));
    settle();
    EXPECT_EQ(rows(QStringLiteral("shown")), names(seeded.modules(DetailContentType::sentence)));
    capture(QStringLiteral("sentence"));
    loader.click(item(QStringLiteral("close")));
    settle();
    EXPECT_EQ(root->property("dismissals").toInt(), 1);
    // Checks for the key and not for its text, so that writing even an empty layout while opening,
    // switching type or closing would be noticed.
    EXPECT_FALSE(h.defaults.contains(LexoSettingsKeys::spellingInfoLayout)) << "looking stores nothing";
}

TEST_F(SpellingInfoSheetTest, ChipMenusDuplicateRenameAndDeleteLayouts)
{
    show();
    // The copy goes directly after its source and not to the end: copying index 0 of two layouts
    // puts it at index 1 and moves the other one to index 2. It also becomes the active layout.
    choose(chip(0), QStringLiteral("spellingInfoSheet:chipMenu0"), QStringLiteral("复制"));
    EXPECT_EQ(labels(), (QStringList { "完整", "完整 副本", "提示" }));
    EXPECT_TRUE(chip(1)->property("isActive").toBool());
    EXPECT_EQ(set().activeID, set().configs.at(1).id);
    capture(QStringLiteral("duplicated"));

    // Menu names carry the chip's index, so index 1 now means the copy that was just made.
    choose(chip(1), QStringLiteral("spellingInfoSheet:chipMenu1"), QStringLiteral("重命名"));
    QQuickItem *field = item(QStringLiteral("rename"));
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->hasActiveFocus());
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("完整 副本"));
    // The field starts with the old name, yet the label expected below is the typed text alone.
    // Typing therefore has to replace the old name and not extend it.
    loader.type(QStringLiteral("听写"));
    capture(QStringLiteral("renaming"));
    loader.key(Qt::Key_Return);
    settle();
    EXPECT_EQ(labels(), (QStringList { "完整", "听写", "提示" }));
    EXPECT_EQ(set().configs.at(1).customName, QStringLiteral("听写"));

    // The layout being deleted is the active one, so another has to take over, and the stored
    // active id must name a layout that still exists.
    choose(chip(1), QStringLiteral("spellingInfoSheet:chipMenu1"), QStringLiteral("删除"));
    EXPECT_EQ(labels(), (QStringList { "完整", "提示" }));
    EXPECT_EQ(set().activeID, set().configs.at(0).id) << "the first remaining layout is active";
}

TEST_F(SpellingInfoSheetTest, ANewLayoutStartsEmptyAndSwitchesShowAndHideModules)
{
    show();
    loader.click(item(QStringLiteral("newLayout")));
    settle();
    EXPECT_EQ(labels(), (QStringList { "完整", "提示", "新阵容" }));
    EXPECT_TRUE(chip(2)->property("isActive").toBool());
    EXPECT_TRUE(item(QStringLiteral("emptyVisible"))->isVisible());
    EXPECT_TRUE(rows(QStringLiteral("shown")).isEmpty());
    // With nothing shown, the hidden section must hold each module that applies to words, in the
    // order of SpellingInfoModules::all(). Modules that do not apply to words are not offered at
    // all.
    QStringList applicable;
    for (const SpellingInfoModule module : SpellingInfoModules::all()) {
        if (SpellingInfoModules::appliesTo(module, DetailContentType::word))
            applicable.append(rawValue(module));
    }
    EXPECT_EQ(rows(QStringLiteral("hidden")), applicable);
    capture(QStringLiteral("newLayout"));

    // A switched row moves to the other section, so the next switch is clicked only after settling
    // and is looked up anew by name.
    loader.click(rowPart(QStringLiteral("hidden"), QStringLiteral("meaning"), QStringLiteral("moduleRowSwitch")));
    settle();
    loader.click(rowPart(QStringLiteral("hidden"), QStringLiteral("target"), QStringLiteral("moduleRowSwitch")));
    settle();
    // Modules join the shown section in the order they are switched on, here meaning and then
    // target, and the stored layout keeps that same order.
    EXPECT_EQ(rows(QStringLiteral("shown")), (QStringList { "meaning", "target" }));
    EXPECT_EQ(names(set().modules(DetailContentType::word)), (QStringList { "meaning", "target" }));
    EXPECT_TRUE(h.model.layoutShowsTarget()) << "the drill follows at once";
    EXPECT_FALSE(item(QStringLiteral("emptyVisible"))->isVisible());
    capture(QStringLiteral("twoShown"));

    loader.click(rowPart(QStringLiteral("shown"), QStringLiteral("meaning"), QStringLiteral("moduleRowSwitch")));
    settle();
    EXPECT_EQ(rows(QStringLiteral("shown")), QStringList { "target" });

    // A row that takes the keyboard focus below the list's edge scrolls into view.
    QQuickItem *modules = item(QStringLiteral("modules"));
    // The last hidden row is used because it lies furthest down and so needs scrolling to become
    // visible.
    const QString last = rows(QStringLiteral("hidden")).last();
    QQuickItem *lastRow = item(QStringLiteral("hidden:") + last);
    // A precondition: in the list's own coordinates the row's bottom edge lies below the list's
    // height. If every row fitted, the scroll checks below would prove nothing.
    ASSERT_GT(lastRow->mapToItem(modules, QPointF(0, lastRow->height())).y(), modules->height());
    rowPart(QStringLiteral("hidden"), last, QStringLiteral("moduleRowSwitch"))->forceActiveFocus(Qt::TabFocusReason);
    settle();
    EXPECT_GT(modules->property("contentY").toDouble(), 0);
    EXPECT_LE(lastRow->mapToItem(modules, QPointF(0, lastRow->height())).y(), modules->height());
}

// The rows' switches, on and off, are drawn at their own size: no part of them is scaled, which on
// the software scene graph notches the track's rounded end; the track is a capsule the knob covers
// an end of, the switch no taller than its row.
TEST_F(SpellingInfoSheetTest, TheRowsSwitchesAreDrawnUnscaledAsACapsuleAndAKnob)
{
    show();
    loader.click(item(QStringLiteral("newLayout")));
    settle();
    // Moving one module to the shown section gives the loop below a switch that is on as well as
    // switches that are off.
    loader.click(rowPart(QStringLiteral("hidden"), QStringLiteral("meaning"), QStringLiteral("moduleRowSwitch")));
    settle();
    // The lambda is held in a std::function so that it can call itself for child items. A 10 by 10
    // square mapped into the scene is still 10 wide only if neither the part nor an ancestor
    // scales it. An invisible part ends the descent, as its children are not drawn either.
    const std::function<void(QQuickItem *)> unscaled = [&](QQuickItem *part) {
        if (!part->isVisible())
            return;
        const QRectF unit = part->mapRectToScene(QRectF(0, 0, 10, 10));
        EXPECT_DOUBLE_EQ(unit.width(), 10)
            << part->metaObject()->className() << " " << part->objectName().toStdString();
        for (QQuickItem *child : part->childItems())
            unscaled(child);
    };
    for (const QString &section : { QStringLiteral("shown"), QStringLiteral("hidden") }) {
        SCOPED_TRACE(section.toStdString());
        const QString module = section == u"shown" ? QStringLiteral("meaning") : QStringLiteral("target");
        QQuickItem *toggle = rowPart(section, module, QStringLiteral("moduleRowSwitch"));
        ASSERT_TRUE(toggle);
        unscaled(toggle);
        QQuickItem *track = toggle->findChild<QQuickItem *>(QStringLiteral("switchTrack"));
        QQuickItem *knob = toggle->findChild<QQuickItem *>(QStringLiteral("switchKnob"));
        ASSERT_TRUE(track && knob) << "a track and a knob of its own";
        // A radius of half the height makes the track's ends full half circles, and on the next
        // line half the width makes the knob round.
        EXPECT_DOUBLE_EQ(track->property("radius").toDouble(), track->height() / 2);
        EXPECT_DOUBLE_EQ(knob->property("radius").toDouble(), knob->width() / 2);
        EXPECT_LE(toggle->height(), item(section + QStringLiteral(":") + module)->height());
        const QRectF knobRect = knob->mapRectToScene(QRectF(0, 0, knob->width(), knob->height()));
        const QRectF trackRect = track->mapRectToScene(QRectF(0, 0, track->width(), track->height()));
        // Scene coordinates allow edges of items with different parents to be compared. A switch
        // that is on has its knob flush with the track's right edge, and one that is off with the
        // left edge.
        EXPECT_DOUBLE_EQ(section == u"shown" ? knobRect.right() : knobRect.left(),
            section == u"shown" ? trackRect.right() : trackRect.left());
    }
    capture(QStringLiteral("switches"));
}

TEST_F(SpellingInfoSheetTest, ShownRowsMoveByMenuKeysAndDragging)
{
    show();
    const QStringList start = rows(QStringLiteral("shown"));
    // The steps below swap indices 0 and 1 and then drag a row to index 2, so a shorter list would
    // make the expected order invalid.
    ASSERT_GE(start.size(), 4);

    // The first row cannot move up.
    QQuickItem *firstRow = item(QStringLiteral("shown:") + start.at(0));
    QObject *menu = firstRow->findChild<QObject *>(QStringLiteral("moduleRowMenu"));
    ASSERT_NE(menu, nullptr);
    loader.click(itemBelow(firstRow, QStringLiteral("moduleRowContent")), std::nullopt, Qt::RightButton);
    ASSERT_TRUE(loader.waitForProperty(menu, "opened", true));
    ASSERT_NE(entry(menu, QStringLiteral("上移")), nullptr);
    EXPECT_FALSE(entry(menu, QStringLiteral("上移"))->isEnabled());
    EXPECT_TRUE(entry(menu, QStringLiteral("下移"))->isEnabled());
    capture(QStringLiteral("rowMenu"));
    loader.click(entry(menu, QStringLiteral("下移")));
    settle();
    // The expected order is carried through the whole test. Rows a, b, c, d become b, a, c, d by
    // the menu, return to a, b, c, d by the key, and end as b, c, a, d after the drag.
    QStringList expected = start;
    expected.swapItemsAt(0, 1);
    EXPECT_EQ(rows(QStringLiteral("shown")), expected);

    // Alt+↓ on a row's switch moves it and keeps the focus on it.
    QQuickItem *toggle = rowPart(QStringLiteral("shown"), expected.at(0), QStringLiteral("moduleRowSwitch"));
    toggle->forceActiveFocus(Qt::TabFocusReason);
    loader.key(Qt::Key_Down, Qt::AltModifier);
    settle();
    expected.swapItemsAt(0, 1);
    EXPECT_EQ(rows(QStringLiteral("shown")), expected);
    // The moved row is now at index 1. Focus has to travel with the module and not stay at the old
    // position, so that repeated key presses keep moving the same row.
    EXPECT_TRUE(rowPart(QStringLiteral("shown"), expected.at(1), QStringLiteral("moduleRowSwitch"))->hasActiveFocus());

    // Dragging the first row two rows down.
    QQuickItem *first = rowPart(QStringLiteral("shown"), expected.at(0), QStringLiteral("moduleRowContent"));
    // The press point is 40 pixels into the row's content at half its height, converted to scene
    // coordinates because the mouse events go to the window.
    const QPoint from = first->mapToScene(QPointF(40, first->height() / 2)).toPoint();
    QTest::mousePress(loader.window(), Qt::LeftButton, Qt::NoModifier, from);
    // Twelve moves of 6 pixels add up to 72, the same offset at which the button is released. The
    // small steps give the drag a continuous path from the press to the drop.
    for (int step = 1; step <= 12; ++step)
        QTest::mouseMove(loader.window(), from + QPoint(0, step * 6));
    QTest::mouseRelease(loader.window(), Qt::LeftButton, Qt::NoModifier, from + QPoint(0, 72));
    settle();
    expected.move(0, 2);
    EXPECT_EQ(rows(QStringLiteral("shown")), expected);
    EXPECT_EQ(names(set().modules(DetailContentType::word)), expected);
}

TEST_F(SpellingInfoSheetTest, ThePreviewFollowsTheListAndSpeaks)
{
    QQuickItem *root = show();
    QQuickItem *sample = item(QStringLiteral("sampleView"));
    QQuickItem *target = itemBelow(sample, QStringLiteral("spellingInfoTarget"));
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->isVisible());
    loader.click(rowPart(QStringLiteral("shown"), QStringLiteral("target"), QStringLiteral("moduleRowSwitch")));
    settle();
    // Null is expected, so a module that is switched off has no item in the preview at all, not
    // merely an invisible one. The sample view is looked up again after the edit.
    EXPECT_EQ(itemBelow(item(QStringLiteral("sampleView")), QStringLiteral("spellingInfoTarget")), nullptr);

    QQuickItem *capsule = itemBelow(item(QStringLiteral("sampleView")), QStringLiteral("spellingInfoPhonetic"));
    ASSERT_NE(capsule, nullptr);
    loader.click(capsule);
    settle();
    // The click reaches the scene's onSpeak handler, which counts calls and keeps the text, so one
    // click must speak exactly once. This works although the target row has been switched off.
    EXPECT_EQ(root->property("speaks").toInt(), 1);
    EXPECT_EQ(root->property("spoken").toString(), QStringLiteral("harbor"));
}

} // namespace
} // namespace lexo::test
