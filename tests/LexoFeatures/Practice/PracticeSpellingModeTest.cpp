/*
 * Runs the practice screen in a real window on the spelling drill and checks it against the
 * session, the stored preferences and the focus. Each test fills the fake backend first, then
 * shows the screen, waits for the drill's session to reach its state and settles before it looks
 * up items by object name. The screen, the router and the view models share the one harness `s`,
 * so a test acts from either side: keys and clicks go through the loader, while preferences,
 * stored values and the drill shown are changed directly on `s`.
 */
#include "LexoFeatures/Practice/ItemBelow.h"
#include "LexoFeatures/Practice/PracticeScreenHarness.h"

#include "domain/settings/LexoSettingsKeys.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace lexo::test {
namespace {

using PracticeSpellingModeTest = PracticeScreenQmlTest;

TEST_F(PracticeSpellingModeTest, TheSpellingModeShowsTheSpellingScreenWithTheStoredListSwitch)
{
    s.listening.library.api.groups.append(libGroup(QStringLiteral("g1"), QStringLiteral("日常")));
    s.listening.library.api.words.insert(QStringLiteral("g1"), { listeningWord(QStringLiteral("a")) });
    // Stored before the screen exists, so the first `showItems` check proves that a new screen
    // starts from the stored value; the flip to true further down proves that a screen already
    // showing follows it.
    s.preferences.setShowItemsList(false);
    showScreen(QStringLiteral("spelling"), 1100, 760);
    // Nothing here picks a group: the drill opens the only one by itself, and the field can be
    // expected to hold the focus only once the session runs.
    ASSERT_TRUE(
        loader.waitForProperty(s.spelling.session(), "state", QVariant::fromValue(DrillSession::State::running)));
    settle();
    QQuickItem *screen = loader.find<QQuickItem>(QStringLiteral("spellingView"));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isVisible());
    EXPECT_FALSE(screen->property("showItems").toBool());
    EXPECT_TRUE(loader.find<QQuickItem>(QStringLiteral("spellingField"))->hasActiveFocus());
    s.preferences.setShowItemsList(true);
    EXPECT_TRUE(screen->property("showItems").toBool());
    capture(QStringLiteral("spelling"));
}

// Opens the editor twice: first to close it untouched, which must leave no stored layout, then to
// close it in the middle of a rename, which must store the name.
TEST_F(PracticeSpellingModeTest, TheSettingsEditChipShowsTheLayoutEditorWhichStoresARenameStillOpenAsItCloses)
{
    s.listening.library.api.groups.append(libGroup(QStringLiteral("g1"), QStringLiteral("日常")));
    s.listening.library.api.words.insert(QStringLiteral("g1"), { listeningWord(QStringLiteral("a")) });
    showScreen(QStringLiteral("spelling"), 1100, 800);
    ASSERT_TRUE(
        loader.waitForProperty(s.spelling.session(), "state", QVariant::fromValue(DrillSession::State::running)));
    settle();

    // Opens the settings popover and clicks "编辑…": the popover closes and the editor shows.
    const auto openEditor = [this](bool first) {
        QObject *popover = loader.find(QStringLiteral("practiceSettingsPopover"));
        loader.click(loader.find<QQuickItem>(QStringLiteral("practiceSettingsButton")));
        ASSERT_TRUE(loader.waitForProperty(popover, "opened", true));
        // The popover looks the same the second time, so it is captured once.
        if (first) {
            settle();
            capture(QStringLiteral("settings"));
        }
        loader.click(itemBelow(
            loader.find<QQuickItem>(QStringLiteral("spellingSettingsLayoutChips")), QStringLiteral("trailingChip")));
        ASSERT_TRUE(loader.waitForProperty(popover, "opened", false));
        // Looked up only after the click, because the host does not exist while the editor is
        // closed.
        QObject *host = loader.find(QStringLiteral("spellingInfoSheetHost"));
        ASSERT_NE(host, nullptr);
        ASSERT_TRUE(loader.waitForProperty(host, "opened", true));
        settle();
    };
    openEditor(true);
    capture(QStringLiteral("editor"));
    loader.key(Qt::Key_Escape);
    settle();
    EXPECT_EQ(loader.find(QStringLiteral("spellingInfoSheetHost")), nullptr) << "the editor is gone once closed";
    EXPECT_FALSE(s.defaults.contains(LexoSettingsKeys::spellingInfoLayout)) << "opening and closing stores nothing";
    EXPECT_TRUE(loader.find<QQuickItem>(QStringLiteral("spellingField"))->hasActiveFocus());

    openEditor(false);
    QQuickItem *chip = loader.find<QQuickItem>(QStringLiteral("spellingInfoSheet:chipButton1"));
    ASSERT_NE(chip, nullptr);
    // The Menu key goes to the focused item, so the chip needs the focus before its menu can open.
    chip->forceActiveFocus(Qt::TabFocusReason);
    loader.key(Qt::Key_Menu);
    QObject *menu = loader.find(QStringLiteral("spellingInfoSheet:chipMenu1"));
    ASSERT_TRUE(loader.waitForProperty(menu, "opened", true));
    // Down and Return pick the entry that opens the rename field, so this depends on the order of
    // the menu's entries.
    loader.key(Qt::Key_Down);
    loader.key(Qt::Key_Return);
    settle();
    QQuickItem *field = loader.find<QQuickItem>(QStringLiteral("spellingInfoSheet:rename"));
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->hasActiveFocus());
    loader.type(QStringLiteral("默写"));
    // No Return confirms the name: this one Escape has to both keep the typed text and close the
    // editor.
    loader.key(Qt::Key_Escape);
    settle();
    EXPECT_EQ(loader.find(QStringLiteral("spellingInfoSheetHost")), nullptr);
    // Read back from the settings, not from the editor, which is gone. Nothing was stored before,
    // so the single rename has written the whole set: two layouts, with chip 1 at index 1, both
    // counted from 0.
    const SpellingInfoConfigSet set = SpellingInfoConfigSet::decoded(s.spellingSettings.infoLayoutJSON());
    ASSERT_EQ(set.configs.size(), 2);
    EXPECT_EQ(set.configs.at(1).customName, QStringLiteral("默写"));
}

// A group emptied while the dictation drill is on it: the island says nothing of a round, only the
// screen speaks, saying the group has no items. Left for the typing drill and shown again, time after
// time, the drill stays on that group, though another drill practised another group since.
TEST_F(PracticeSpellingModeTest, AnEmptiedGroupSaysOnlyThatItIsEmptyAndStaysChosenAcrossDrillSwitches)
{
    s.listening.library.api.groups.append(libGroup(QStringLiteral("g1"), QStringLiteral("日常")));
    s.listening.library.api.words.insert(QStringLiteral("g1"), { listeningWord(QStringLiteral("a")) });
    s.listening.library.api.groups.append(libGroup(QStringLiteral("g2"), QStringLiteral("学习")));
    s.listening.library.api.words.insert(
        QStringLiteral("g2"), { listeningWord(QStringLiteral("b")), listeningWord(QStringLiteral("c")) });
    // Makes the drill open g2 although g1 comes first in the library.
    s.defaults.setValue(LexoSettingsKeys::practiceLastGroupID, QStringLiteral("g2"));
    showScreen(QStringLiteral("spelling"), 1100, 760);
    DrillSession *session = s.spelling.session();
    ASSERT_TRUE(loader.waitForProperty(session, "state", QVariant::fromValue(DrillSession::State::running)));
    ASSERT_EQ(session->selectedGroup().id(), QStringLiteral("g2"));

    // Emptying the fake backend alone changes nothing on screen; the refresh makes the library
    // load g2 again, now without words.
    s.listening.library.api.words[QStringLiteral("g2")] = {};
    await(s.listening.library.model.refreshAfterWrite({ QStringLiteral("g2") }));
    // Stands in for another drill having practised g1. If g2 were still stored here, a drill that
    // merely reread the last group would pass as well.
    s.defaults.setValue(LexoSettingsKeys::practiceLastGroupID, QStringLiteral("g1"));
    const auto showsOnlyTheEmptyGroup = [&](const QString &state) {
        ASSERT_TRUE(loader.waitForProperty(session, "state", QVariant::fromValue(DrillSession::State::empty)));
        settle();
        EXPECT_EQ(session->selectedGroup().id(), QStringLiteral("g2"));
        QQuickItem *empty = loader.find<QQuickItem>(QStringLiteral("spellingEmptyGroup"));
        ASSERT_NE(empty, nullptr);
        EXPECT_TRUE(empty->isVisible());
        EXPECT_EQ(empty->property("title").toString(), QStringLiteral("学习还没有可练的词条"));
        EXPECT_FALSE(loader.find<QQuickItem>(QStringLiteral("spellingProgressText"))->isVisible());
        EXPECT_DOUBLE_EQ(
            loader.find<QQuickItem>(QStringLiteral("spellingProgressRing"))->property("progress").toDouble(), 0.0);
        capture(state);
    };
    showsOnlyTheEmptyGroup(QStringLiteral("spelling-emptied"));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        s.router.setPracticeMode(PracticeMode::typing);
        settle();
        // The spelling view must be gone, so that switching back builds a new one over the same
        // session instead of uncovering the old one.
        ASSERT_EQ(loader.find<QQuickItem>(QStringLiteral("spellingView")), nullptr);
        s.router.setPracticeMode(PracticeMode::spelling);
        settle();
        showsOnlyTheEmptyGroup(QStringLiteral("spelling-shown-again"));
    }
}

} // namespace
} // namespace lexo::test
