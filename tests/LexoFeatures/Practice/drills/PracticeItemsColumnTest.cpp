#include "LexoFeatures/Practice/PracticeViewFixture.h"

#include "domain/settings/LexoSettingsKeys.h"
#include "support/VisibleItems.h"

#include <QDateTime>
#include <QFont>

namespace lexo::test {
namespace {

class PracticeItemsColumnTest : public PracticeViewTest {
protected:
    // The visible list row of this item.
    QQuickItem *row(const QString &itemId) const
    {
        const QList<QQuickItem *> rows
            = visibleItemsWith(loader.window()->contentItem(), "PracticeItemRow", "itemId", itemId);
        return rows.size() == 1 ? rows.first() : nullptr;
    }
    QQuickItem *part(const QString &itemId, const char *name) const
    {
        QQuickItem *found = row(itemId);
        return found ? found->findChild<QQuickItem *>(QString::fromLatin1(name)) : nullptr;
    }
    // The kinds and ids of the list's rows, top to bottom.
    QStringList listed()
    {
        QStringList shapes;
        const PracticeItemListModel &list = *s.typing.itemList();
        for (int row = 0; row < list.rowCount(); ++row) {
            const QModelIndex index = list.index(row);
            const auto kind = PracticeItemListModel::Kind(list.data(index, PracticeItemListModel::KindRole).toInt());
            shapes.append(kind == PracticeItemListModel::Kind::item
                    ? list.data(index, PracticeItemListModel::ItemIDRole).toString()
                    : kind == PracticeItemListModel::Kind::header ? QStringLiteral("已掌握")
                                                                  : QStringLiteral("—"));
        }
        return shapes;
    }
    // The part of this item's row holds the keyboard focus.
    [[nodiscard]] bool focused(const char *itemId, const char *name) const
    {
        const QQuickItem *found = part(QString::fromLatin1(itemId), name);
        return found && found->hasActiveFocus();
    }
    void ctrlTab() { hit(Qt::Key_Tab, QStringLiteral("\t"), Qt::ControlModifier); }
    void record(const QString &itemId, qint64 wpm)
    {
        s.proficiency.record(itemId, wpm, QDateTime::currentDateTimeUtc());
        settle();
    }
};

TEST_F(PracticeItemsColumnTest, RowsStartTypingMasterAndRestoreAndGiveTheKeysBack)
{
    serve(QStringLiteral("g"), QStringLiteral("职场"),
        { QStringLiteral("go"), QStringLiteral("take off"), QStringLiteral("look up to someone") });
    record(QStringLiteral("w1"), 49);
    record(QStringLiteral("w2"), 50);
    showTyping();
    waitForColumn(true);

    // The column sits at the trailing edge, 296 wide with 12 around it; the panel takes the rest.
    QQuickItem *panel = item("practiceItemsPanel");
    ASSERT_TRUE(panel && panel->isVisible());
    EXPECT_EQ(panel->width(), 296);
    EXPECT_EQ(panel->mapToScene(QPointF(panel->width(), panel->height())), QPointF(1100 - 12, 760 - 12));
    EXPECT_EQ(item("typingPanel")->width(), 1100 - 308);
    EXPECT_EQ(listed(), (QStringList { "w1", "w2", "w3" }));
    EXPECT_EQ(item("practiceItemsHeader")->property("mastered").toInt(), 0);
    EXPECT_EQ(item("practiceItemsHeader")->property("total").toInt(), 3);

    // 49 WPM fills the ring to 98 % without the check; 50 fills it with the check; none leaves it empty.
    EXPECT_DOUBLE_EQ(part("w1", "practiceItemRing")->property("progress").toDouble(), 0.98);
    EXPECT_FALSE(part("w1", "proficiencyRingCheck")->isVisible());
    EXPECT_DOUBLE_EQ(part("w2", "practiceItemRing")->property("progress").toDouble(), 1.0);
    EXPECT_TRUE(part("w2", "proficiencyRingCheck")->isVisible());
    EXPECT_DOUBLE_EQ(part("w3", "practiceItemRing")->property("progress").toDouble(), 0.0);
    EXPECT_TRUE(part("w1", "practiceItemHighlight")->isVisible()) << "the item being typed";
    EXPECT_FALSE(part("w2", "practiceItemHighlight")->isVisible());

    // Hovering a row shows its ring's check.
    QQuickItem *label = part("w3", "practiceItemLabel");
    QTest::mouseMove(loader.window(), label->mapToScene(QPointF(4, label->height() / 2)).toPoint());
    settle();
    EXPECT_TRUE(row(QStringLiteral("w3"))->property("hovered").toBool());
    EXPECT_TRUE(part("w3", "proficiencyRingCheck")->isVisible());
    // The hovered row's parts follow the pointer (the text's tooltip waits on it) from the frame
    // after the pointer came to the row; the other rows' parts are no hover targets until then.
    const auto hoveredSoon = [](QQuickItem *pressable) {
        return QTest::qWaitFor([pressable] { return pressable->property("hovered").toBool(); }, 2000);
    };
    EXPECT_TRUE(hoveredSoon(part("w3", "practiceItemText")));
    EXPECT_FALSE(part("w1", "practiceItemText")->property("hoverEnabled").toBool());
    EXPECT_FALSE(part("w1", "practiceItemToggle")->property("hoverEnabled").toBool());
    QQuickItem *ring = part("w1", "practiceItemToggle");
    QTest::mouseMove(loader.window(), ring->mapToScene(QPointF(ring->width() / 2, ring->height() / 2)).toPoint());
    EXPECT_TRUE(hoveredSoon(ring));
    EXPECT_FALSE(part("w3", "practiceItemText")->property("hovered").toBool());
    EXPECT_FALSE(part("w3", "practiceItemText")->property("hoverEnabled").toBool());
    QTest::mouseMove(loader.window(), label->mapToScene(QPointF(4, label->height() / 2)).toPoint());
    EXPECT_TRUE(hoveredSoon(part("w3", "practiceItemText")));
    capture(QStringLiteral("list"));

    // The ring masters the item: it moves under "已掌握"; the keys stay with the panel.
    loader.click(part("w2", "practiceItemToggle"));
    settle();
    EXPECT_TRUE(s.listening.archive.calls.contains(QStringLiteral("set:w2:1")));
    EXPECT_EQ(listed(), (QStringList { "已掌握", "w2", "—", "w1", "w3" }));
    EXPECT_EQ(item("practiceItemsHeader")->property("mastered").toInt(), 1);
    EXPECT_TRUE(part("w2", "practiceItemRestore")->isVisible());
    EXPECT_FALSE(part("w2", "practiceItemRing")->isVisible());
    EXPECT_TRUE(part("w2", "practiceItemLabel")->property("font").value<QFont>().strikeOut());
    hit(Qt::Key_G, QStringLiteral("g"));
    EXPECT_EQ(cursor(), 1) << "keys reach the panel without a click into it";
    capture(QStringLiteral("mastered"));

    // The text of an active item starts typing from it.
    loader.click(part("w3", "practiceItemText"));
    settle();
    EXPECT_EQ(s.typing.currentItemID(), QStringLiteral("w3"));
    EXPECT_EQ(cursor(), 0);
    EXPECT_TRUE(part("w3", "practiceItemHighlight")->isVisible());
    hit(Qt::Key_L, QStringLiteral("l"));
    EXPECT_EQ(cursor(), 1);

    // The text of a mastered item restores it; it does not start typing from it.
    loader.click(part("w2", "practiceItemText"));
    settle();
    EXPECT_TRUE(s.listening.archive.calls.contains(QStringLiteral("set:w2:0")));
    EXPECT_EQ(listed(), (QStringList { "w1", "w2", "w3" }));
    EXPECT_EQ(s.typing.currentItemID(), QStringLiteral("w3"));
    const qsizetype before = cursor();
    hit(Qt::Key_O, QStringLiteral("o"));
    EXPECT_EQ(cursor(), before + 1);

    // The island's toggle hides the column; the panel takes the whole width.
    loader.click(item("practiceListToggle"));
    settle();
    waitForColumn(false);
    EXPECT_FALSE(shows("practiceItemsColumn"));
    EXPECT_EQ(item("typingPanel")->width(), 1100);
}

TEST_F(PracticeItemsColumnTest, TheItemBeingTypedIsKeptInTheMiddleOfTheList)
{
    QStringList contents;
    for (int i = 1; i <= 40; ++i)
        contents.append(QStringLiteral("item %1").arg(i));
    serve(QStringLiteral("g"), QStringLiteral("职场"), contents);
    showTyping();
    waitForColumn(true);
    auto *list = loader.find<QQuickItem>(QStringLiteral("practiceItemList"));
    EXPECT_TRUE(row(QStringLiteral("w1"))) << "the first item in view";

    // Typing from an item far down brings its row to the middle (with the quick motion).
    s.typing.startFromItem(QStringLiteral("w30"));
    const auto offMiddle = [&] {
        QQuickItem *current = row(QStringLiteral("w30"));
        return current ? std::abs(current->mapToItem(list, QPointF(0, current->height() / 2)).y() - list->height() / 2)
                       : list->height();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return offMiddle() < 1; })) << offMiddle();
    settle();
    capture(QStringLiteral("followed"));
}

TEST_F(PracticeItemsColumnTest, WhenEveryItemIsMasteredTheListStaysBesideTheMessageToRestoreThem)
{
    // Under reduced motion the column comes and goes at once.
    accessibility.setReduceMotion(true);
    serve(QStringLiteral("g"), QStringLiteral("职场"), { QStringLiteral("go"), QStringLiteral("run") });
    serve(QStringLiteral("e"), QStringLiteral("旅行"), {});
    s.listening.archive.server.insert(QStringLiteral("w1"));
    s.listening.archive.server.insert(QStringLiteral("w2"));
    show();
    ASSERT_TRUE(loader.waitForProperty(s.typing.session(), "state", QVariant::fromValue(DrillSession::State::empty)));
    settle();
    EXPECT_TRUE(shows("practiceItemsPanel"));
    EXPECT_EQ(listed(), (QStringList { "已掌握", "w1", "w2", "—" }));
    EXPECT_EQ(item("practiceTypingEmpty")->width(), 1100 - 308);
    capture(QStringLiteral("allMastered"));
    s.preferences.setShowItemsList(false);
    EXPECT_FALSE(shows("practiceItemsColumn"));
    EXPECT_EQ(item("practiceTypingEmpty")->width(), 1100);
    s.preferences.setShowItemsList(true);
    EXPECT_EQ(item("practiceTypingEmpty")->width(), 1100 - 308);

    // Its restore arrow brings an item back, and typing starts.
    loader.click(part("w2", "practiceItemToggle"));
    ASSERT_TRUE(loader.waitForProperty(s.typing.session(), "state", QVariant::fromValue(DrillSession::State::running)));
    settle();
    EXPECT_EQ(s.typing.currentItemID(), QStringLiteral("w2"));
    hit(Qt::Key_R, QStringLiteral("r"));
    EXPECT_EQ(cursor(), 1);

    // A group without items shows no list.
    await(s.typing.session()->runSelect(QStringLiteral("e")));
    settle();
    EXPECT_EQ(s.typing.session()->state(), PracticeSessionState::empty);
    EXPECT_FALSE(shows("practiceItemsColumn"));
    EXPECT_EQ(item("practiceTypingEmpty")->width(), 1100);
}

TEST_F(PracticeItemsColumnTest, CtrlTabTakesTheKeysToTheRowsWhereArrowsStepAndReturnOrSpaceActXcb)
{
    serve(QStringLiteral("g"), QStringLiteral("职场"),
        { QStringLiteral("go"), QStringLiteral("take off"), QStringLiteral("look up"), QStringLiteral("run") });
    s.listening.archive.server.insert(QStringLiteral("w1"));
    showTyping();
    waitForColumn(true);
    ASSERT_EQ(listed(), (QStringList { "已掌握", "w1", "—", "w2", "w3", "w4" }));
    ASSERT_EQ(s.typing.currentItemID(), QStringLiteral("w2"));
    QQuickItem *panel = item("typingPanel");

    // Ctrl+Tab takes the keys to the row being typed, with its focus ring; the drill's keys do nothing.
    ctrlTab();
    EXPECT_FALSE(view()->property("detailPeek").toBool()) << "Ctrl+Tab is no peek";
    EXPECT_TRUE(focused("w2", "practiceItemText"));
    EXPECT_TRUE(part("w2", "practiceItemText")->findChild<QQuickItem *>(QStringLiteral("focusRing"))->isVisible());
    capture(QStringLiteral("keyboardText"));
    hit(Qt::Key_G, QStringLiteral("g"));
    EXPECT_EQ(cursor(), 0);

    // Down and Up step between item rows, past the divider; the caption is no stop.
    hit(Qt::Key_Down);
    EXPECT_TRUE(focused("w3", "practiceItemText"));
    hit(Qt::Key_Up);
    hit(Qt::Key_Up);
    EXPECT_TRUE(focused("w1", "practiceItemText"));
    hit(Qt::Key_Up);
    EXPECT_TRUE(focused("w1", "practiceItemText"));
    // Right takes the row's ring (a mastered row's restore arrow); stepping keeps to the rings.
    hit(Qt::Key_Right);
    EXPECT_TRUE(focused("w1", "practiceItemToggle"));
    capture(QStringLiteral("keyboardRestore"));
    hit(Qt::Key_Down);
    EXPECT_TRUE(focused("w2", "practiceItemToggle"));
    hit(Qt::Key_Left);
    EXPECT_TRUE(focused("w2", "practiceItemText"));

    // Escape gives the keys back to the panel without leaving the group or clicking.
    hit(Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_EQ(s.typing.session()->state(), PracticeSessionState::running);
    EXPECT_TRUE(panel->hasActiveFocus());
    EXPECT_TRUE(s.sounds.played.isEmpty());
    hit(Qt::Key_G, QStringLiteral("g"));
    EXPECT_EQ(cursor(), 1);

    // Return on a mastered item's text restores it, and the keys go back to the panel.
    ctrlTab();
    hit(Qt::Key_Up);
    ASSERT_TRUE(focused("w1", "practiceItemText"));
    hit(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_TRUE(s.listening.archive.calls.contains(QStringLiteral("set:w1:0")));
    EXPECT_EQ(listed(), (QStringList { "w1", "w2", "w3", "w4" }));
    EXPECT_TRUE(panel->hasActiveFocus());

    // Space on a ring masters its item.
    ctrlTab();
    hit(Qt::Key_Down);
    hit(Qt::Key_Right);
    ASSERT_TRUE(focused("w3", "practiceItemToggle"));
    hit(Qt::Key_Space, QStringLiteral(" "));
    EXPECT_TRUE(s.listening.archive.calls.contains(QStringLiteral("set:w3:1")));
    EXPECT_EQ(listed(), (QStringList { "已掌握", "w3", "—", "w1", "w2", "w4" }));
    EXPECT_TRUE(panel->hasActiveFocus());
    const qsizetype before = cursor();
    hit(Qt::Key_O, QStringLiteral("o"));
    EXPECT_EQ(cursor(), before + 1) << "keys reach the panel without a click into it";

    // Ctrl+Shift+Tab goes back as well; with the list hidden Ctrl+Tab leaves the keys where they are.
    ctrlTab();
    EXPECT_TRUE(item("practiceItemsPanel")->hasActiveFocus());
    hit(Qt::Key_Backtab, QString(), Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(panel->hasActiveFocus());
    s.preferences.setShowItemsList(false);
    waitForColumn(false);
    ctrlTab();
    EXPECT_TRUE(panel->hasActiveFocus());
    EXPECT_FALSE(view()->property("detailPeek").toBool());
}

TEST_F(PracticeItemsColumnTest, WithEveryItemMasteredCtrlTabReachesTheRowsToRestoreOneXcb)
{
    serve(QStringLiteral("g"), QStringLiteral("职场"), { QStringLiteral("go"), QStringLiteral("run") });
    s.listening.archive.server.insert(QStringLiteral("w1"));
    s.listening.archive.server.insert(QStringLiteral("w2"));
    show();
    ASSERT_TRUE(loader.waitForProperty(s.typing.session(), "state", QVariant::fromValue(DrillSession::State::empty)));
    waitForColumn(true);

    ctrlTab();
    EXPECT_TRUE(focused("w1", "practiceItemText"));
    hit(Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_FALSE(item("practiceItemsPanel")->hasActiveFocus());
    ctrlTab();
    hit(Qt::Key_Down);
    ASSERT_TRUE(focused("w2", "practiceItemText"));
    hit(Qt::Key_Return, QStringLiteral("\r"));
    ASSERT_TRUE(loader.waitForProperty(s.typing.session(), "state", QVariant::fromValue(DrillSession::State::running)));
    settle();
    EXPECT_EQ(s.typing.currentItemID(), QStringLiteral("w2"));
    hit(Qt::Key_R, QStringLiteral("r"));
    EXPECT_EQ(cursor(), 1);
}

} // namespace
} // namespace lexo::test
