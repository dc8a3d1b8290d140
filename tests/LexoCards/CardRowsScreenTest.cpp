/*
 * Drives the meta row and the bottom row of a card in a real window, with mouse and keyboard, and
 * compares what they show, where it sits and which callbacks they make. Each test loads a small
 * QML host, sets its properties as a card would, and reads counters on that host to learn which
 * action was taken. Most checks depend on order: load first, render a frame after a change that
 * moves or shows items, and activate the window before walking the focus. Tests wait where
 * something fades or opens, and read at once where a change has to land immediately.
 */
#include "LexoDesignSystem/DesignSystemQmlFixture.h"

#include "support/VisibleItems.h"
#include "support/WaitFor.h"

#include <QImage>

#include <cmath>

#include <string_view>

using namespace Qt::StringLiterals;

namespace lexo {
namespace {

// Every visible text of the items below `item`.
QStringList visibleTexts(const QQuickItem *item)
{
    // Texts come depth first in the order of the child items, and the text of the starting item
    // itself is left out. BottomRowShowsChipsOrBadges compares the whole list, so this order
    // matters there.
    QStringList texts;
    for (QQuickItem *child : item->childItems()) {
        // A hidden child is skipped together with everything below it.
        if (!child->isVisible())
            continue;
        // An item without a text property yields an invalid QVariant and adds nothing, but its
        // children are still searched.
        const QVariant text = child->property("text");
        if (text.isValid() && !text.toString().isEmpty())
            texts.append(text.toString());
        texts += visibleTexts(child);
    }
    return texts;
}

// Holds the host loaded last in root, through which the tests set state and read counters; nothing
// here works before load() has run.
class CardRowsTest : public test::DesignSystemQmlTest {
protected:
    CardRowsTest()
        : DesignSystemQmlTest(QStringLiteral("LexoCards"))
    {
    }

    // Uses EXPECT because the ASSERT macros of gtest only compile in functions returning void.
    // Waiting for exposure makes sure that later clicks and grabs meet a window that is on screen.
    QQuickItem *load(const QString &file, const QVariantMap &properties = {})
    {
        root = loader.loadItem(testQml(file), properties, 500, 200);
        EXPECT_NE(root, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
        return root;
    }
    // Grabbing the window renders a frame, which first runs the pending layout work, so positions
    // and sizes read afterwards are current. The picture itself is thrown away.
    void settle() const { (void)loader.window()->grabWindow(); }
    // The point is in the item's own coordinates; a negative x, as in the default, stands for the
    // item's centre whatever y is.
    void click(const QQuickItem *item, QPointF at = { -1, -1 }) const
    {
        if (at.x() < 0)
            at = QPointF(item->width() / 2, item->height() / 2);
        QTest::mouseClick(loader.window(), Qt::LeftButton, {}, item->mapToScene(at).toPoint());
    }
    void hover(const QQuickItem *item) const
    {
        QTest::mouseMove(loader.window(), item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
    // A property the host does not have reads as 0 too, so keep these names in step with the QML
    // when a counter is renamed.
    int count(const char *property) const { return root->property(property).toInt(); }
    // Tab to the next control and name it.
    QString tab() const
    {
        QTest::keyClick(loader.window(), Qt::Key_Tab);
        // No focused item gives an empty name, which fails the comparison in the test instead of
        // crashing it.
        const QQuickItem *focused = loader.window()->activeFocusItem();
        return focused ? focused->objectName() : QString();
    }
    // An item has active focus only while its window is active, so the tests that walk the
    // controls call this before their first tab().
    void activate() const { EXPECT_TRUE(QTest::qWaitForWindowActive(loader.window())); }

    QQuickItem *root = nullptr;
};

// The library status shows only for an unsaved word and a name that is not empty; a saved word
// without a group name is labelled with the default group.
TEST_F(CardRowsTest, MetaRowLibraryStatus)
{
    const struct {
        const char *name;
        bool saved;
        QVariant savedName;
        QVariant alreadyIn;
        bool statusChip;
        bool groupChip;
        QString groupLabel;
    } cases[] = {
        { "unsaved, empty name", false, QVariant(), u""_s, false, false, {} },
        { "unsaved, a name", false, QVariant(), u"旅行词"_s, true, false, {} },
        { "saved without a name", true, QVariant(), QVariant(), false, true, u"收集箱"_s },
        { "saved hides the status", true, u"考研"_s, u"旅行词"_s, false, true, u"考研"_s },
    };
    load(u"CardMetaRowHost.qml"_s);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // One host serves all cases, so each sets all three properties. Otherwise the third case
        // would still carry the name given by the second.
        root->setProperty("isSaved", c.saved);
        root->setProperty("savedGroupName", c.savedName);
        root->setProperty("alreadyInLibraryGroupName", c.alreadyIn);
        settle();
        EXPECT_EQ(find("alreadyInLibraryTag")->isVisible(), c.statusChip);
        EXPECT_EQ(find("savedGroupChip")->isVisible(), c.groupChip);
        const QStringList texts = visibleTexts(find("metaRow"));
        EXPECT_FALSE(texts.contains(u"旅行词"_s)) << "the other group's name is never shown";
        EXPECT_EQ(texts.contains(u"已在词库"_s), c.statusChip);
        if (c.groupChip) {
            EXPECT_TRUE(texts.contains(c.groupLabel));
        }
    }
}

// Which counter rises depends on isSaved at the moment of the click. The test sets it between the
// two clicks, so the second one must leave saves at 1.
TEST_F(CardRowsTest, SaveToggleCallsOneSideAndNamesIt)
{
    load(u"CardMetaRowHost.qml"_s);
    QQuickItem *toggle = find("saveToggle");
    EXPECT_EQ(toggle->property("tooltip").toString(), u"保存到词库"_s);
    click(toggle);
    EXPECT_EQ(count("saves"), 1);
    EXPECT_EQ(count("unsaves"), 0);

    root->setProperty("isSaved", true);
    EXPECT_EQ(toggle->property("tooltip").toString(), u"已保存 · 点击取消保存"_s);
    click(toggle);
    EXPECT_EQ(count("saves"), 1);
    EXPECT_EQ(count("unsaves"), 1);

    click(find("savedGroupChip")); // no group change offered: nothing happens
    EXPECT_EQ(count("groupChanges"), 0);
    root->setProperty("groupChangeable", true);
    click(find("savedGroupChip"));
    EXPECT_EQ(count("groupChanges"), 1);
}

// The bookmark is filled wherever the word is in the library: saved from this card, or reported
// already there beside "已在词库".
TEST_F(CardRowsTest, TheBookmarkIsFilledWhereverTheWordIsInTheLibrary)
{
    const struct {
        const char *name;
        bool saved;
        QVariant alreadyIn;
        QString symbol;
    } cases[] = {
        { "not in the library", false, QVariant(), u"bookmark"_s },
        { "already in the library", false, u"旅行词"_s, u"bookmark.fill"_s },
        { "saved here", true, QVariant(), u"bookmark.fill"_s },
    };
    load(u"CardMetaRowHost.qml"_s);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        root->setProperty("isSaved", c.saved);
        root->setProperty("alreadyInLibraryGroupName", c.alreadyIn);
        settle();
        QString symbol;
        // Several items below the toggle may have a symbol, so hidden ones are passed over. If
        // none is visible the string stays empty and the comparison fails.
        for (QQuickItem *child : find("saveToggle")->findChildren<QQuickItem *>()) {
            if (child->isVisible() && child->property("symbol").isValid())
                symbol = child->property("symbol").toString();
        }
        EXPECT_EQ(symbol, c.symbol);
    }
}

// With the pointer resting on the toggle, each click that saves or unsaves at once brings the
// tooltip of the new state, time after time.
TEST_F(CardRowsTest, TheSaveTogglesTooltipFollowsEveryClick)
{
    load(u"CardMetaRowHost.qml"_s);
    // Makes the host change its saved state as part of the click, so the tooltip text changes
    // under a pointer that does not move.
    root->setProperty("landsAtOnce", true);
    QQuickItem *toggle = find("saveToggle");
    activate();
    hover(toggle);
    // One round saves and unsaves once, so three rounds end with both counters at 3 and the word
    // unsaved again. Repeating it catches a tooltip that follows only the first change.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        click(toggle);
        EXPECT_TRUE(test::waitFor([&] {
            return test::tooltipFullyShown(loader.window()->contentItem(), u"已保存 · 点击取消保存"_s);
        })) << "saved, the tooltip still offers to save";
        click(toggle);
        EXPECT_TRUE(test::waitFor([&] {
            return test::tooltipFullyShown(loader.window()->contentItem(), u"保存到词库"_s);
        })) << "unsaved, the tooltip still offers to unsave";
    }
    EXPECT_EQ(count("saves"), 3);
    EXPECT_EQ(count("unsaves"), 3);
    capture(u"unsavedTooltip"_s);
}

// Goes through three states: not offered, offered while the card is not hovered, and hovered. In
// the middle one the control is visible to the layout at opacity 0, so it holds its 28 by 28 place
// but must ignore both mouse and keys.
TEST_F(CardRowsTest, HiddenDeleteControlKeepsItsPlaceAndTakesNothing)
{
    load(u"CardMetaRowHost.qml"_s);
    QQuickItem *control = find("deleteControl");
    QQuickItem *toggle = find("saveToggle");
    settle();
    EXPECT_FALSE(control->isVisible()); // not offered: no control, no place
    // Taken before the control is offered, to show that neither offering nor revealing it moves
    // the toggle.
    const qreal toggleX = toggle->x();

    root->setProperty("deletable", true);
    settle();
    EXPECT_TRUE(control->isVisible());
    EXPECT_EQ(QSizeF(control->width(), control->height()), QSizeF(28, 28));
    EXPECT_EQ(control->opacity(), 0);
    click(control);
    EXPECT_EQ(count("deletes"), 0);
    // Made only once the pointer enters the card.
    const auto *hiddenTrash = loader.find<QQuickItem>(u"deleteButton"_s);
    // Either answer will do: the button does not exist yet, or it exists outside the Tab chain.
    EXPECT_TRUE(hiddenTrash == nullptr || !hiddenTrash->activeFocusOnTab());
    // Space presses whatever control Tab reached, and that must not be the delete button.
    QTest::keyClick(loader.window(), Qt::Key_Tab);
    QTest::keyClick(loader.window(), Qt::Key_Space);
    EXPECT_EQ(count("deletes"), 0);
    EXPECT_EQ(toggle->x(), toggleX); // the chips keep their places

    root->setProperty("isHovered", true);
    // The button is looked up and clicked only once the control has faded in fully.
    ASSERT_TRUE(test::waitFor([&] { return control->opacity() == 1; }));
    const QQuickItem *trash = find("deleteButton");
    hover(trash);
    click(trash);
    EXPECT_EQ(count("deletes"), 1);
    EXPECT_EQ(toggle->x(), toggleX);
}

// The delete control fades in over a tenth of a second, and shows at once under reduced motion.
TEST_F(CardRowsTest, DeleteControlFadesUnlessMotionIsReduced)
{
    load(u"CardMetaRowHost.qml"_s, { { u"deletable"_s, true } });
    QQuickItem *control = find("deleteControl");
    root->setProperty("isHovered", true);
    // Read straight after the change, with no event processing in between, so the fade cannot have
    // finished.
    EXPECT_LT(control->opacity(), 1); // on its way
    ASSERT_TRUE(test::waitFor([&] { return control->opacity() == 1; }));

    root->setProperty("isHovered", false);
    accessibility.setReduceMotion(true);
    // The fade out was started before motion was reduced, so this waits for it to end. The changes
    // after it are read without waiting and must land at once.
    ASSERT_TRUE(test::waitFor([&] { return control->opacity() == 0; }));
    root->setProperty("isHovered", true);
    EXPECT_EQ(control->opacity(), 1);
    root->setProperty("isHovered", false);
    EXPECT_EQ(control->opacity(), 0);
}

// Tab walks the visible controls in reading order, Space, Return and Enter click them; the hidden
// delete control is never in the chain.
TEST_F(CardRowsTest, MetaRowControlsAreReachedByKeyboard)
{
    // Starts with every control offered but the card not hovered, so the chain holds the group
    // chip and the save toggle only.
    load(
        u"CardMetaRowHost.qml"_s, { { u"isSaved"_s, true }, { u"deletable"_s, true }, { u"groupChangeable"_s, true } });
    activate();
    EXPECT_EQ(tab(), u"savedGroupChip"_s);
    QTest::keyClick(loader.window(), Qt::Key_Space);
    EXPECT_EQ(count("groupChanges"), 1);
    EXPECT_EQ(tab(), u"saveToggle"_s);
    EXPECT_TRUE(find("saveToggle")->findChild<QQuickItem *>(u"focusRing"_s)->isVisible());
    // The chip dims when pressed; waiting keeps a half-faded chip out of the captured picture.
    ASSERT_TRUE(test::waitFor([&] { return find("savedGroupChip")->opacity() == 1; })); // faded back
    capture(u"saveFocused"_s);
    QTest::keyClick(loader.window(), Qt::Key_Return);
    EXPECT_EQ(count("unsaves"), 1);
    EXPECT_EQ(tab(), u"savedGroupChip"_s); // round again, past the hidden delete control
    EXPECT_EQ(count("deletes"), 0);

    // The focus is on the group chip here, so the next two Tabs go to the toggle and then to the
    // button that has just joined.
    root->setProperty("isHovered", true); // shown, it joins the chain and Enter deletes
    EXPECT_EQ(tab(), u"saveToggle"_s);
    EXPECT_EQ(tab(), u"deleteButton"_s);
    QTest::keyClick(loader.window(), Qt::Key_Enter);
    EXPECT_EQ(count("deletes"), 1);
}

// The row is a Tab stop of its own that toggles, and each chip is a further stop inside it.
TEST_F(CardRowsTest, BottomRowIsReachedByKeyboard)
{
    const QVariantList chips { QVariantMap { { u"label"_s, u"四级"_s }, { u"tone"_s, u"info"_s } } };
    load(u"CardBottomRowHost.qml"_s, { { u"tagChips"_s, chips } });
    activate();
    EXPECT_EQ(tab(), u"bottomRow"_s);
    QTest::keyClick(loader.window(), Qt::Key_Space);
    EXPECT_EQ(count("toggles"), 1);
    EXPECT_EQ(tab(), u"tagChip0"_s);
    QTest::keyClick(loader.window(), Qt::Key_Return);
    EXPECT_EQ(count("chipTaps"), 1);
    // Return on a chip must not travel on to the row around it, so the toggle count stays where
    // Space left it.
    EXPECT_EQ(count("toggles"), 1);

    // Takes the chips away while one of them has the focus. The next Tab has to start again at the
    // row, with the badge now following it.
    root->setProperty("tagChips", QVariantList());
    root->setProperty("frequencyLabel", u"S1"_s);
    root->setProperty("freqInfoTitle", u"口语最常用 1000 词"_s);
    root->setProperty("freqInfoBody", u"在口语中最常用的一千个词之一。"_s);
    settle();
    EXPECT_EQ(tab(), u"bottomRow"_s);
    EXPECT_EQ(tab(), u"frequencyBadge"_s);
    QTest::keyClick(loader.window(), Qt::Key_Enter);
    // Looked up as a QObject because a Qt Quick popup is not an item itself.
    QObject *popover = find<QObject>("frequencyPopover");
    ASSERT_TRUE(test::waitFor([&] { return popover->property("opened").toBool(); }));
    QTest::keyClick(loader.window(), Qt::Key_Escape);
    // A popup with a closing transition stays visible until that ends, so this waits instead of
    // reading at once.
    ASSERT_TRUE(test::waitFor([&] { return !popover->property("visible").toBool(); }));
    // Neither Enter on the badge nor Escape in the popover reached the row.
    EXPECT_EQ(count("toggles"), 1);

    root->setProperty("toggleable", false); // nothing to toggle: the row leaves the chain
    EXPECT_FALSE(find("bottomRow")->activeFocusOnTab());
}

// The row's ring shows round its line (below the 16 top padding) while the row has the focus; the
// chips and the chevron sit centred on that line, on whole pixels.
TEST_F(CardRowsTest, BottomRowRingAndChipsSitOnItsLine)
{
    const QVariantList chips { QVariantMap { { u"label"_s, u"口语S1 书面W2"_s }, { u"tone"_s, u"neutral"_s } },
        QVariantMap { { u"label"_s, u"旅行"_s }, { u"tone"_s, u"accent"_s } } };
    load(u"CardBottomRowHost.qml"_s, { { u"tagChips"_s, chips } });
    activate();
    QQuickItem *row = find("bottomRow");
    const QQuickItem *first = find("tagChip0");
    const QQuickItem *second = find("tagChip1");
    const QQuickItem *chevron = find("chevron");
    // What is left of the row below its top padding. It is as high as the chips, but at least the
    // chevron's 16.
    const qreal line = row->height() - 16;
    EXPECT_EQ(line, std::max(first->height(), 16.0));
    for (const QQuickItem *part : { first, second, chevron }) {
        SCOPED_TRACE(qPrintable(part->objectName()));
        const QRectF box = part->mapRectToItem(row, QRectF(0, 0, part->width(), part->height()));
        // Half a pixel of slack is needed because the parts sit on whole pixels: a part 21 high in
        // a line of 22 cannot be centred exactly.
        EXPECT_NEAR(box.center().y(), 16 + line / 2, 0.5);
        EXPECT_EQ(box.x(), std::round(box.x()));
        EXPECT_EQ(box.y(), std::round(box.y()));
    }
    EXPECT_EQ(second->x(), first->x() + first->width() + 6);
    EXPECT_EQ(chevron->mapRectToItem(row, QRectF(0, 0, 16, 16)).right(), row->width());

    EXPECT_EQ(tab(), u"bottomRow"_s);
    const QQuickItem *ring = find("rowFocusRing");
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible());
    // The ring stands 4 outside the line on each side, so it starts at y 12, inside the padding,
    // and is 8 higher than the line.
    EXPECT_EQ(ring->mapRectToItem(row, QRectF(0, 0, ring->width(), ring->height())),
        QRectF(-4, 16 - 4, row->width() + 8, line + 8));
    EXPECT_EQ(tab(), u"tagChip0"_s);
    EXPECT_FALSE(ring->isVisible());
}

// Chips replace both the frequency badge and the scenario. A badge with a title but no explanation
// text still shows, but is not a button; FrequencyBadgeOpensItsExplanation covers the one that is.
TEST_F(CardRowsTest, BottomRowShowsChipsOrBadges)
{
    const QVariantList chips { QVariantMap { { u"label"_s, u"口语S1"_s }, { u"tone"_s, u"neutral"_s } },
        QVariantMap { { u"label"_s, u"旅行"_s }, { u"tone"_s, u"accent"_s } } };
    const struct {
        const char *name;
        QVariantList chips;
        QVariant frequency;
        QVariant scenario;
        QVariant title;
        QStringList texts;
        bool badgeIsButton;
    } cases[] = {
        { "chips win", chips, u"S1"_s, u"点餐"_s, u"频率"_s, { u"口语S1"_s, u"旅行"_s }, false },
        { "badge with title only", {}, u"S1"_s, QVariant(), u"频率"_s, { u"S1"_s }, false },
        { "scenario only", {}, QVariant(), u"点餐"_s, QVariant(), { u"点餐"_s }, false },
    };
    load(u"CardBottomRowHost.qml"_s);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        root->setProperty("tagChips", c.chips);
        root->setProperty("frequencyLabel", c.frequency);
        root->setProperty("scenario", c.scenario);
        root->setProperty("freqInfoTitle", c.title);
        settle();
        EXPECT_EQ(visibleTexts(find("bottomRow")), c.texts);
        // The badge is made when it first shows: the row with chips never made it.
        const auto *badge = loader.find<QQuickItem>(u"frequencyBadge"_s);
        if (!c.chips.isEmpty()) {
            EXPECT_EQ(badge, nullptr);
        }
        EXPECT_EQ(badge != nullptr && badge->isVisible() && badge->isEnabled(), c.badgeIsButton);
    }
}

// A tappable chip keeps its click to itself, and any other spot of the row toggles, its top
// padding included.
TEST_F(CardRowsTest, ChipClicksReachTheChipsAndTheRestToggles)
{
    load(u"CardBottomRowHost.qml"_s,
        { { u"tagChips"_s, QVariantList { QVariantMap { { u"label"_s, u"四级"_s }, { u"tone"_s, u"info"_s } } } } });
    settle();
    QQuickItem *row = find("bottomRow");
    EXPECT_EQ(row->height(), find("tagChip0")->height() + 16);
    click(find("tagChip0"));
    EXPECT_EQ(count("chipTaps"), 1);
    EXPECT_EQ(count("toggles"), 0);

    click(row, { 200, row->height() - 5 }); // the gap between the chips and the chevron
    click(row, { 20, 8 }); // the top padding
    EXPECT_EQ(count("toggles"), 2);
    EXPECT_EQ(count("chipTaps"), 1);

    // The same click on the same chip now counts as the third toggle, and chipTaps is left alone.
    root->setProperty("tagChipsTappable", false);
    click(find("tagChip0")); // a plain tag: the row takes the click
    EXPECT_EQ(count("toggles"), 3);

    QQuickItem *chevron = find("chevron");
    EXPECT_EQ(chevron->rotation(), 0);
    root->setProperty("isExpanded", true);
    // Read without waiting, so the chevron's new angle has to be in place as soon as the property
    // changes.
    EXPECT_EQ(chevron->rotation(), 180);
    root->setProperty("toggleable", false);
    settle();
    EXPECT_FALSE(chevron->isVisible());
    // With nothing to toggle the row ignores the click, and the count stays at 3.
    click(row, { 200, 8 });
    EXPECT_EQ(count("toggles"), 3);
}

// Title and explanation are both given here, which makes the badge a button. Its click opens the
// popover and must not toggle the row behind it.
TEST_F(CardRowsTest, FrequencyBadgeOpensItsExplanation)
{
    load(u"CardBottomRowHost.qml"_s,
        { { u"frequencyLabel"_s, u"S1"_s }, { u"freqInfoTitle"_s, u"口语最常用 1000 词"_s },
            { u"freqInfoBody"_s, u"<b>说明</b>文字"_s } });
    settle();
    QQuickItem *badge = find("frequencyBadge");
    ASSERT_TRUE(badge->isEnabled());
    click(badge);
    EXPECT_EQ(count("toggles"), 0);
    QObject *popover = badge->findChild<QObject *>(u"frequencyPopover"_s);
    ASSERT_NE(popover, nullptr);
    ASSERT_TRUE(test::waitFor([&] { return popover->property("opened").toBool(); }));
    EXPECT_EQ(popover->property("width").toReal(), 300);
    const auto *body = popover->findChild<QQuickItem *>(u"frequencyBody"_s);
    ASSERT_NE(body, nullptr);
    // The markup has to arrive as written and be shown as plain text, so that a tag in the
    // explanation is never interpreted.
    EXPECT_EQ(body->property("text").toString(), u"<b>说明</b>文字"_s);
    EXPECT_EQ(body->property("textFormat").toInt(), int(Qt::PlainText));
    ASSERT_TRUE(test::waitFor([&] { return badge->opacity() == 1; })); // the press has faded back
    capture(u"popover"_s);
}

TEST_F(CardRowsTest, HairlineIsOpaqueOverItsMiddleThreeFifths)
{
    load(u"CardBottomRowHost.qml"_s);
    const QQuickItem *view = find("hairlineView");
    EXPECT_EQ(view->height(), 9);
    const QImage image = loader.window()->grabWindow();
    const qreal dpr = loader.window()->effectiveDevicePixelRatio();
    // The window clears to white: compare darkness instead of alpha.
    const auto darkness = [&](qreal x) {
        // 4.5 is half the view's height of 9. The grabbed image is in device pixels, so scene
        // coordinates are multiplied by the pixel ratio before a pixel is read.
        const QPointF p = view->mapToScene(QPointF(x, 4.5));
        return 255 - qGray(image.pixel(int(p.x() * dpr), int(p.y() * dpr)));
    };
    EXPECT_LT(darkness(1), 10);
    EXPECT_GT(darkness(60), 100);
    EXPECT_EQ(darkness(150), darkness(60));
    EXPECT_GT(darkness(239), 100);
    EXPECT_LT(darkness(299), 10);
}

TEST_F(CardRowsTest, TagTrailingIconWinsOverTheSystemImage)
{
    load(u"CardBottomRowHost.qml"_s);
    const auto symbols = find("bothTrailing")->findChildren<QQuickItem *>(u"tagTrailingSymbol"_s);
    // Exactly one symbol may exist although both properties are set; its width of 12 marks it as
    // the icon, since a system image is 10 wide.
    ASSERT_EQ(symbols.size(), 1);
    EXPECT_TRUE(symbols.first()->isVisible());
    EXPECT_EQ(symbols.first()->width(), 12);
    EXPECT_EQ(symbols.first()->property("symbol").toString(), u"chevron.down"_s);
}

// A tag makes a symbol only once one is named, so a symbol named after the tag was made must still
// show, in its place beside the label, and the tag must grow around it.
TEST_F(CardRowsTest, ATagShowsSymbolsNamedAfterItWasMade)
{
    load(u"CardBottomRowHost.qml"_s);
    struct Case {
        const char *tag;
        const char *property;
        QString value;
        const char *symbol;
        // The symbol's width: 10 for a system image, 12 for a trailing icon.
        qreal side;
    };
    const Case cases[] = {
        { "laterTrailingImage", "trailingSystemImage", u"star"_s, "tagTrailingSymbol", 10 },
        { "laterTrailingIcon", "trailingIcon", u"chevron.down"_s, "tagTrailingSymbol", 12 },
        { "laterLeading", "leadingSystemImage", u"star"_s, "tagLeadingSymbol", 10 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        QQuickItem *tag = find(c.tag);
        const QQuickItem *label = tag->findChild<QQuickItem *>(u"tagLabel"_s);
        const qreal bare = tag->width();
        EXPECT_EQ(label->x(), 10);
        // A bare tag is its label with 10 of padding on either side.
        EXPECT_EQ(bare, label->width() + 20);
        EXPECT_EQ(tag->findChild<QQuickItem *>(QString::fromLatin1(c.symbol)), nullptr) << "a symbol made with no name";

        tag->setProperty(c.property, c.value);
        settle();
        const QQuickItem *symbol = tag->findChild<QQuickItem *>(QString::fromLatin1(c.symbol));
        ASSERT_NE(symbol, nullptr);
        EXPECT_TRUE(symbol->isVisible());
        EXPECT_EQ(symbol->property("symbol").toString(), c.value);
        EXPECT_EQ(symbol->width(), c.side);
        // The tag grows by the symbol and a gap of 4, so by 14 for a system image and 16 for the
        // trailing icon.
        EXPECT_EQ(tag->width(), bare + 4 + c.side);
        EXPECT_NEAR(symbol->y() + symbol->height() / 2, tag->height() / 2, 0.5);
        // Compared as a string_view because == on two C strings would compare their addresses. A
        // trailing symbol follows the label, while a leading one pushes the label to the right.
        if (c.symbol == std::string_view("tagTrailingSymbol"))
            EXPECT_EQ(symbol->x(), label->x() + label->width() + 4);
        else
            EXPECT_EQ(label->x(), symbol->x() + c.side + 4);

        // Cleared, it hides and the tag shrinks back to its label.
        tag->setProperty(c.property, QString());
        settle();
        // The pointer found earlier is used again: clearing the name hides the symbol but does not
        // destroy it.
        EXPECT_FALSE(symbol->isVisible());
        EXPECT_EQ(tag->width(), bare);
        EXPECT_EQ(label->x(), 10);
    }
}

} // namespace
} // namespace lexo
