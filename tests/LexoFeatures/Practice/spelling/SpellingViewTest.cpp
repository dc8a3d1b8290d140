/*
 * Shows SpellingView in a window with the harness's fakes behind its model, sends it keys, clicks
 * and input-method events, and checks both the model and what the window shows. SpellingViewTest
 * joins the parts that own the model and its singletons with the fixture that owns the loader. A
 * test opens the scene with show or showDrill, acts, and settles before it reads, because bindings
 * and queued work follow later. Items are looked up by object name, so renaming one in the QML
 * breaks the tests that use it. Two table tests at the start check the peek's scroll steps and the
 * toggle's help text without a scene.
 */
#include "LexoCards/AudioAccentSetting.h"
#include "LexoCards/PlaybackUtterance.h"
#include "LexoDesignSystem/DesignSystemQmlFixture.h"
#include "LexoDesignSystem/tokens/RootOwnedSingleton.h"
#include "LexoFeatures/Practice/DrillRowValue.h"
#include "LexoFeatures/Practice/SpellingFakes.h"
#include "LexoFeatures/Practice/drills/DrillListProbe.h"
#include "LexoFeatures/Practice/spelling/PeekScrollTracker.h"

#include "domain/settings/LexoSettingsKeys.h"
#include "support/TextFieldParts.h"
#include "support/VisibleItems.h"

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>

#include <gtest/gtest.h>

namespace lexo::test {
namespace {

using namespace std::chrono_literals;
using SpellingScreenState = DrillSession::State;

// The model is a required property and has to be given when the scene is created. The Shortcut
// competes with the view for Ctrl+R and Ctrl+D and counts the chords that reach it, which shows
// whether the answer field took a key first.
const QByteArray spellingScene = R"(
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Practice

Rectangle {
    id: scene
    required property SpellingViewModel model
    property bool showItems: true
    // Menu shortcuts of the window around the screen.
    property int shellShortcuts: 0
    width: 960
    height: 640
    color: LexoColor.background

    Shortcut {
        sequences: ["Ctrl+Q", "Ctrl+R", "Ctrl+D"]
        onActivated: scene.shellShortcuts += 1
    }

    SpellingView {
        objectName: "spellingView"
        anchors.fill: parent
        viewModel: parent.model
        showItems: parent.showItems
    }
}
)";

TEST(PeekScrollTrackerTest, KeysStepFromTheTrackedOffsetAndNeverAboveTheTop)
{
    // A page key moves by the viewport less 40 but by at least 120: a viewport of 100 would give
    // 60 and is raised to 120, one of 400 gives 360. An arrow moves by 110. Results below 0 become
    // 0, as in 100 - 360, and a key that does not scroll returns the offset unchanged.
    const struct {
        Qt::Key key;
        double y;
        double viewport;
        double expected;
    } cases[] = {
        { Qt::Key_PageDown, 0, 100, 120 },
        { Qt::Key_PageDown, 0, 400, 360 },
        { Qt::Key_PageUp, 500, 400, 140 },
        { Qt::Key_PageUp, 100, 400, 0 },
        { Qt::Key_Down, 30, 400, 140 },
        { Qt::Key_Up, 0, 400, 0 },
        { Qt::Key_Up, 110, 400, 0 },
        { Qt::Key_Left, 50, 400, 50 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QTest::toString(c.key));
        PeekScrollTracker tracker;
        tracker.setY(c.y);
        // The step is both returned and stored, so the next key goes on from there. No content
        // height is passed in, so the tracker cannot stop at the end of the content; the view has
        // to.
        EXPECT_EQ(tracker.step(c.key, c.viewport), c.expected);
        EXPECT_EQ(tracker.y(), c.expected);
    }
}

TEST(SpellingItemListModelTest, TheToggleHelpExplainsTheDaysTheLayoutWarningOrTheRestore)
{
    // The shared ending of the help for items that are not mastered; the restore text goes without
    // it.
    const QString mark = QStringLiteral("点击标记已掌握（三种练习都不再出现）");
    // The conditions have an order. Archived wins over all else, as the first case shows with 4
    // days and proficiency set. Then the days decide: a visible answer changes the text at 0 days
    // but not at 2. Whether the text says proficient follows the flag, and the day count is only
    // printed.
    const struct {
        bool archived;
        qint64 days;
        bool proficient;
        bool answerVisible;
        QString help;
    } cases[] = {
        { true, 4, true, true, QStringLiteral("恢复（重新加入练习）") },
        { false, 0, false, true,
            QStringLiteral("当前阵容显示了英文原词 · 这样拼对不计入熟练（换「提示」或「纯听写」阵容再练）· ") + mark },
        { false, 0, false, false, QStringLiteral("还没有记录 · 不看答案、第一次就拼对才计一天 · ") + mark },
        { false, 2, false, true, QStringLiteral("已在 2 天首次就拼对 · 满 3 天视为熟练 · ") + mark },
        { false, 3, true, false, QStringLiteral("已在 3 天首次就拼对 · 已达熟练 · ") + mark },
        { false, 8, true, false, QStringLiteral("已在 8 天首次就拼对 · 已达熟练 · ") + mark },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.help.toStdString());
        EXPECT_EQ(SpellingItemListModel::toggleHelp(c.archived, c.days, c.proficient, c.answerVisible), c.help);
    }
}

// Built before the loader and gone after it: the screen never outlives its model.
struct SpellingViewParts {
    // Stays the first member: the utterance and the accent setting are built on its player and
    // defaults. Members are destroyed in reverse order, so the harness also outlasts them.
    SpellingHarness h;
    PlaybackUtterance utterance { h.player };
    AudioAccentSetting accent { h.defaults };
    // The installations follow the objects they publish, so they are withdrawn before those
    // objects are destroyed.
    SingletonInstallation<PlaybackUtterance> utteranceInstalled { utterance };
    SingletonInstallation<AudioAccentSetting> accentInstalled { accent };
};

// Bases are built in the order listed and destroyed in reverse. Swapping them would let the
// loader, and the screen in it, outlive the model.
class SpellingViewTest : public SpellingViewParts, public DesignSystemQmlTest {
protected:
    QQuickItem *show(bool showItems = true)
    {
        QQuickItem *root = loader.loadItemText(
            spellingScene, { { "model", QVariant::fromValue(&h.model) }, { "showItems", showItems } }, 960, 640);
        // An EXPECT, since the ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
        settle();
        return root;
    }
    // Opens the drill on the first group and forgets what that spoke and loaded.
    void showDrill(bool showItems = true)
    {
        // Saved before the scene is shown, because a start without a usable saved group would
        // prefer the inbox to g1.
        h.defaults.setValue(LexoSettingsKeys::practiceLastGroupID, QStringLiteral("g1"));
        show(showItems);
        // No test code starts the session; that happens once the view is shown and takes a while,
        // so the state is waited for.
        ASSERT_TRUE(
            loader.waitForProperty(h.model.session(), "state", QVariant::fromValue(SpellingScreenState::running)));
        settle();
        // Opening speaks the first item; clearing lets a test compare the lists with its own
        // actions alone.
        h.player.spoken.clear();
        h.preview.calls.clear();
    }
    QQuickItem *item(const char *name) const { return loader.find<QQuickItem>(QString::fromLatin1(name)); }
    // False for an item that does not exist as well as for a hidden one, and an item inside a
    // hidden parent counts as hidden too.
    bool shows(const char *name) const
    {
        QQuickItem *found = item(name);
        return found && found->isVisible();
    }
    // Needs an item that exists; check with shows first where the screen may not have created it.
    QString text(const char *name) const { return item(name)->property("text").toString(); }
    // A key press or release as the window gets it, auto-repeated when asked.
    void send(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false)
    {
        // A Ctrl chord carries no text, so it cannot be typed as a letter. Keys without a
        // character, such as the arrows, go without text as well.
        const QString text = modifiers & Qt::ControlModifier ? QString()
            : QTest::keyToAscii(key)                         ? QString(QChar::fromLatin1(QTest::keyToAscii(key)))
                                                             : QString();
        // Built by hand because the auto-repeat flag has to be set on the event. sendEvent
        // delivers before it returns, so the event may live on the stack.
        QKeyEvent event(type, key, modifiers, text, autoRepeat);
        QGuiApplication::sendEvent(loader.window(), &event);
    }
    // Neither press nor release settles, so a held key can be played as an uninterrupted series of
    // events; tap settles after the pair.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false)
    {
        send(QEvent::KeyPress, key, modifiers, autoRepeat);
    }
    void release(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false)
    {
        send(QEvent::KeyRelease, key, modifiers, autoRepeat);
    }
    void tap(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        press(key, modifiers);
        release(key, modifiers);
        settle();
    }
    // The item rows as the user reads them: "~" marks a struck-through item, "*" the highlighted one,
    // "|" the mastered heading and "--" the divider.
    QStringList rowTexts() const
    {
        // The list places its rows while the window polishes; reading earlier could return the
        // rows as they were before the last change.
        QQuickTest::qWaitForPolish(loader.window(), 2000);
        return items().texts();
    }
    QQuickItem *rowPart(const QString &target, const char *part) const { return items().rowPart(target, part); }
    // Tells the shared probe which object names and row properties this list uses. It is made anew
    // for each call, so it holds the list that exists at that moment.
    DrillListProbe items() const
    {
        return { .list = item("spellingItemList"),
            .row = QStringLiteral("spellingItemRow"),
            .highlight = QStringLiteral("spellingItemHighlight"),
            .text = "target",
            .done = "archived",
            .heading = QStringLiteral("spellingMasteredHeader"),
            .divider = QStringLiteral("spellingMasteredDivider") };
    }
    // The verdicts differ by the alpha of this colour: about 0.2 for wrong, 0.22 for correct, 0.18
    // for partial, and transparent for none.
    [[nodiscard]] QColor fill() const { return item("spellingFeedbackFill")->property("target").value<QColor>(); }
    [[nodiscard]] double infoOffset() const { return item("spellingInfoScroll")->property("contentY").toDouble(); }
    [[nodiscard]] QString field() const { return text("spellingField"); }
};

TEST_F(SpellingViewTest, WithoutGroupsItAsksForALibrary)
{
    h.api.groups.clear();
    show();
    ASSERT_TRUE(
        loader.waitForProperty(h.model.session(), "state", QVariant::fromValue(SpellingScreenState::pickingGroup)));
    settle();
    // The session state pickingGroup has two looks: this one when the library has no groups, and
    // the picker when it has some.
    EXPECT_TRUE(shows("spellingNoGroups"));
    EXPECT_FALSE(shows("spellingGroupPicker"));
    EXPECT_FALSE(shows("spellingDrill"));
    EXPECT_EQ(item("spellingNoGroups")->property("title").toString(), QStringLiteral("还没有词库"));
    EXPECT_EQ(item("spellingNoGroups")->property("supporting").toString(),
        QStringLiteral("去翻译页录一句话 · 保存后自动出现在收集箱"));
    capture(QStringLiteral("noGroups"));
}

TEST_F(SpellingViewTest, ASignOutWhileSpellingShowsTheNoLibraryStateAndNoneOfTheWords)
{
    showDrill();
    ASSERT_EQ(h.currentID(), QStringLiteral("w1"));
    // Leaves text in the field, so that the sign-out has typed letters to remove as well as the
    // group's words.
    loader.type(QStringLiteral("app"));
    // Shows that the search finds the words while they are visible; otherwise finding none after
    // the sign-out would prove nothing.
    ASSERT_FALSE(visibleTextsContaining(loader.window()->contentItem(), QStringLiteral("apple")).isEmpty());

    await(h.model.resetForSignOut());
    settle();
    EXPECT_TRUE(shows("spellingNoGroups"));
    EXPECT_FALSE(shows("spellingDrill"));
    EXPECT_FALSE(shows("spellingGroupPicker"));
    EXPECT_EQ(item("spellingNoGroups")->property("title").toString(), QStringLiteral("还没有词库"));
    for (const QString &old : { QStringLiteral("apple"), QStringLiteral("Travel"), QStringLiteral("app") })
        EXPECT_TRUE(visibleTextsContaining(loader.window()->contentItem(), old).isEmpty()) << old.toStdString();
    capture(QStringLiteral("signedOut"));
}

TEST_F(SpellingViewTest, AGroupWithoutItemsIsNamedAndOffersAnotherGroup)
{
    // Nothing is saved, so the start opens the inbox, which has no words here and gives the state
    // empty.
    h.api.words.insert(QStringLiteral("inbox"), {});
    show();
    ASSERT_TRUE(loader.waitForProperty(h.model.session(), "state", QVariant::fromValue(SpellingScreenState::empty)));
    settle();
    EXPECT_TRUE(shows("spellingEmptyGroup"));
    EXPECT_EQ(item("spellingEmptyGroup")->property("title").toString(), QStringLiteral("收集箱还没有可练的词条"));
    EXPECT_EQ(item("spellingEmptyGroup")->property("supporting").toString(),
        QStringLiteral("去翻译页存几个词或句子 · 回来练习"));
    capture(QStringLiteral("emptyGroup"));
    // No group has this id, so the selection ends empty too. The title then speaks of "this
    // library" in general, where the inbox was called by its name.
    await(h.model.session()->runSelect(QStringLiteral("gone")));
    settle();
    ASSERT_EQ(h.model.session()->state(), SpellingScreenState::empty);
    EXPECT_EQ(item("spellingEmptyGroup")->property("title").toString(), QStringLiteral("这个词库还没有可练的词条"));

    // "选择其他词库" goes back to the picker, which lists the groups; a pick opens the drill.
    QQuickItem *cta = nullptr;
    for (QQuickItem *found : item("spellingEmptyGroup")->findChildren<QQuickItem *>(QStringLiteral("emptyStateCta")))
        cta = found;
    ASSERT_NE(cta, nullptr);
    EXPECT_EQ(cta->property("label").toString(), QStringLiteral("选择其他词库"));
    loader.click(cta);
    settle();
    EXPECT_EQ(h.model.session()->state(), SpellingScreenState::pickingGroup);
    EXPECT_TRUE(shows("spellingGroupPicker"));
    EXPECT_EQ(text("spellingGroupPickerTitle"), QStringLiteral("选一个词库开始拼写练习"));
    capture(QStringLiteral("picker"));
    // The row's object name carries the group's id, so the click does not depend on the order of
    // the list.
    loader.click(item("groupDropdownRow:g1"));
    ASSERT_TRUE(loader.waitForProperty(h.model.session(), "state", QVariant::fromValue(SpellingScreenState::running)));
    EXPECT_EQ(h.currentID(), QStringLiteral("w1"));
    EXPECT_TRUE(shows("spellingDrill"));
}

TEST_F(SpellingViewTest, ReturnSubmitsShiftReturnSkipsAndEachVerdictFlashesTheField)
{
    showDrill();
    ASSERT_EQ(h.currentID(), QStringLiteral("w1"));
    EXPECT_TRUE(item("spellingField")->hasActiveFocus()) << "the field has the focus from the start";
    EXPECT_EQ(text("spellingHint"), QStringLiteral("↵ 提交   ⇧↵ 跳过   Ctrl+R 重播   Tab 查词   Ctrl+D 已掌握"));
    EXPECT_EQ(fill(), QColor(Qt::transparent));
    // The prompt stays in the focused, empty field, the caret at its start rather than inside it.
    QQuickItem *answer = item("spellingField");
    ASSERT_NE(test::drawnPlaceholder(answer), nullptr);
    EXPECT_NEAR(test::caretOf(answer)->mapToScene(QPointF()).x(), test::placeholderStartInScene(answer), 2);
    capture(QStringLiteral("drill"));

    // Wrong, then correct, then partial (the phrase): each fill, cleared 0.45 s later.
    loader.type(QStringLiteral("appel"));
    EXPECT_EQ(h.model.inputText(), QStringLiteral("appel"));
    tap(Qt::Key_Return);
    EXPECT_EQ(h.model.feedback(), SpellingViewModel::Feedback::wrong);
    // The alpha is stored in steps, so it is not compared exactly. A tolerance of 0.01 still tells
    // 0.2 from the 0.22 and 0.18 of the other verdicts.
    EXPECT_NEAR(fill().alphaF(), 0.2, 0.01);
    EXPECT_TRUE(field().isEmpty());
    capture(QStringLiteral("wrong"));
    // The clock ends the flash in the model, and settling lets the field's colour follow.
    h.clock.advance(450ms);
    settle();
    EXPECT_EQ(fill(), QColor(Qt::transparent));

    loader.type(QStringLiteral("apple"));
    // The Enter key of the keypad submits just like Return.
    tap(Qt::Key_Enter);
    EXPECT_EQ(h.model.feedback(), SpellingViewModel::Feedback::correct);
    EXPECT_NEAR(fill().alphaF(), 0.22, 0.01);
    // The next item is already current while the field still shows the colour for the last answer:
    // entering an item does not cut the flash short.
    EXPECT_EQ(h.currentID(), QStringLiteral("w2"));
    EXPECT_TRUE(item("spellingField")->hasActiveFocus());
    capture(QStringLiteral("correct"));
    h.clock.advance(450ms);
    settle();

    // One of the three words of "New York City" is enough for a partial verdict.
    loader.type(QStringLiteral("york"));
    tap(Qt::Key_Return);
    EXPECT_EQ(h.model.feedback(), SpellingViewModel::Feedback::partial);
    EXPECT_NEAR(fill().alphaF(), 0.18, 0.01);
    capture(QStringLiteral("partial"));
    h.clock.advance(450ms);
    settle();
    EXPECT_EQ(fill(), QColor(Qt::transparent));

    // Shift+Return skips and keeps the focus; an auto-repeated Return does nothing.
    tap(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(h.currentID(), QStringLiteral("w3"));
    EXPECT_TRUE(item("spellingField")->hasActiveFocus());
    loader.type(QStringLiteral("pea"));
    // Sent with the auto-repeat flag, as a Return held down after the last answer would be. The
    // kept "pea" shows that it was not submitted.
    press(Qt::Key_Return, Qt::NoModifier, true);
    settle();
    EXPECT_EQ(h.model.inputText(), QStringLiteral("pea"));
    EXPECT_EQ(h.model.feedback(), SpellingViewModel::Feedback::none);
}

TEST_F(SpellingViewTest, CtrlRReplaysCtrlDMastersAndThePlainLettersAreTyped)
{
    showDrill();
    loader.key(Qt::Key_R, Qt::ControlModifier);
    settle();
    EXPECT_EQ(h.player.spoken, QStringList { "apple" });
    loader.key(Qt::Key_Q, Qt::ControlModifier);
    // The counter would be 2 if Ctrl+R had reached the window as well.
    EXPECT_EQ(loader.window()->contentItem()->childItems().first()->property("shellShortcuts").toInt(), 1)
        << "the field takes Ctrl+R before the window's menus, and leaves them Ctrl+Q";
    EXPECT_TRUE(field().isEmpty());
    // The letters of the two chords, typed without Ctrl, are plain input: the field shows them and
    // nothing more is spoken.
    loader.type(QStringLiteral("rd"));
    EXPECT_EQ(field(), QStringLiteral("rd"));
    EXPECT_EQ(h.player.spoken.size(), 1);

    // Ctrl+D marks the item mastered instead of deleting the character under the caret.
    press(Qt::Key_Home);
    release(Qt::Key_Home);
    loader.key(Qt::Key_D, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(drillRowValue(*h.model.itemList(), QStringLiteral("w1"), "archived").toBool());
    EXPECT_NE(h.currentID(), QStringLiteral("w1"));
    EXPECT_TRUE(item("spellingField")->hasActiveFocus());

    // With every item mastered: the panel says so, the field is disabled, the keys do nothing.
    await(h.archive.setArchived(QStringLiteral("w2"), true));
    await(h.archive.setArchived(QStringLiteral("w3"), true));
    settle();
    ASSERT_TRUE(h.currentID().isEmpty());
    EXPECT_TRUE(shows("spellingAllMastered"));
    EXPECT_EQ(item("spellingAllMastered")->property("title").toString(), QStringLiteral("这组全部已掌握"));
    EXPECT_FALSE(item("spellingField")->isEnabled());
    capture(QStringLiteral("allMastered"));
    h.player.spoken.clear();
    item("spellingView")->forceActiveFocus();
    // Asked of the model directly: without a current item a replay says nothing, whoever asks for
    // it.
    h.model.replay();
    EXPECT_TRUE(h.player.spoken.isEmpty());
}

// Return and Shift+Return belong to an input method while it composes: it commits its text with them,
// and the field neither submits nor skips.
TEST_F(SpellingViewTest, WhileAnInputMethodComposesReturnIsItsAndTheItemStays)
{
    showDrill();
    QQuickItem *answer = item("spellingField");
    loader.type(QStringLiteral("app"));
    // The preedit text "le" is shown in the field but is not part of its text, so the model's
    // input stays "app" until the commit.
    QInputMethodEvent composing(QStringLiteral("le"), {});
    QGuiApplication::sendEvent(answer, &composing);
    ASSERT_TRUE(answer->property("inputMethodComposing").toBool());

    // Both keys are tried during the same composition. Submitting "app" would set a verdict and
    // skipping would change the item, so the three checks cover both.
    for (const Qt::KeyboardModifiers modifiers :
        { Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier) }) {
        loader.key(Qt::Key_Return, modifiers);
        settle();
        EXPECT_EQ(h.model.feedback(), SpellingViewModel::Feedback::none);
        EXPECT_EQ(h.model.inputText(), QStringLiteral("app"));
        EXPECT_EQ(h.currentID(), QStringLiteral("w1"));
    }

    // Once the text is committed, Return submits it.
    QInputMethodEvent commit;
    // The commit puts "le" at the caret and ends the composition: "app" becomes "apple", which the
    // next Return submits as correct.
    commit.setCommitString(QStringLiteral("le"));
    QGuiApplication::sendEvent(answer, &commit);
    ASSERT_FALSE(answer->property("inputMethodComposing").toBool());
    EXPECT_EQ(h.model.inputText(), QStringLiteral("apple"));
    loader.key(Qt::Key_Return);
    settle();
    EXPECT_EQ(h.model.feedback(), SpellingViewModel::Feedback::correct);
    EXPECT_EQ(h.currentID(), QStringLiteral("w2"));
}

TEST_F(SpellingViewTest, HoldingTabPeeksOnceAndTheArrowAndPageKeysScrollThePanel)
{
    // Enough collocations to make the peek scroll.
    QStringList collocations;
    for (int i = 1; i <= 60; ++i)
        collocations.append(QStringLiteral("apple collocation %1").arg(i));
    // Replaced before the drill opens, since the group's words are read from the fake server when
    // it is selected.
    h.api.words[QStringLiteral("g1")][0].collocations = collocations;
    showDrill();
    ASSERT_FALSE(h.model.answerRevealedThisEncounter());
    // Kept for comparison, because the peek swaps the panel's modules and its end has to bring
    // these back.
    const QStringList layoutModules = h.model.currentModuleNames();
    QQuickItem *panel = item("spellingInfoPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->property("modules").toStringList(), layoutModules);

    // A held key can arrive as pairs of release and press marked as auto-repeat. Such a release
    // must not end the peek, and no later press, not even the plain one at the end, may start it
    // again or load the detail a second time.
    press(Qt::Key_Tab);
    press(Qt::Key_Tab, Qt::NoModifier, true);
    release(Qt::Key_Tab, Qt::NoModifier, true);
    press(Qt::Key_Tab, Qt::NoModifier, true);
    press(Qt::Key_Tab);
    settle();
    // A peek counts as having seen the answer, so spelling the word now earns no clean day.
    EXPECT_TRUE(h.model.answerRevealedThisEncounter());
    EXPECT_EQ(h.preview.loads().filter(QStringLiteral("stream:")).size(), 1)
        << "one detail load for the whole peek: " << h.preview.calls.join(u' ').toStdString();
    EXPECT_TRUE(item("spellingView")->property("peeking").toBool());
    EXPECT_EQ(item("spellingInfoPanel")->property("modules").toStringList().size(), 14);
    EXPECT_EQ(text("spellingHint"), QStringLiteral("查词中 · ↑↓ 翻动 · 松开 Tab 返回练习"));
    EXPECT_TRUE(item("spellingField")->hasActiveFocus()) << "Tab moves no focus";
    capture(QStringLiteral("peek"));

    // ↑ at the top stays there; the page keys move by the viewport less 40, the arrows by 110, from
    // wherever the panel is; the end of the content stops them.
    QQuickItem *scroll = item("spellingInfoScroll");
    // The tracker moves by at least 120, so this formula holds for a viewport at least 160 high.
    const double page = scroll->height() - 40;
    const double end = scroll->property("contentHeight").toDouble() - scroll->height();
    // Leaves enough content for the page and arrow steps below, so they are not cut short at the
    // end.
    ASSERT_GT(end, 2 * page + 110);
    tap(Qt::Key_Up);
    EXPECT_EQ(infoOffset(), 0);
    tap(Qt::Key_PageDown);
    EXPECT_EQ(infoOffset(), page);
    tap(Qt::Key_Down);
    EXPECT_EQ(infoOffset(), page + 110);
    scroll->setProperty("contentY", 30); // as the wheel would
    // From 30 a page up stops at 0. Had the tracker kept its own last offset, page + 110, the
    // result would be 110, so this shows that it takes up scrolling from elsewhere.
    tap(Qt::Key_PageUp);
    EXPECT_EQ(infoOffset(), 0);
    // More pages than needed to pass the end; the view holds the offset at the last full viewport.
    for (int i = 0; i < 10; ++i)
        tap(Qt::Key_PageDown);
    EXPECT_EQ(infoOffset(), end);
    capture(QStringLiteral("peekScrolled"));

    release(Qt::Key_Tab);
    settle();
    EXPECT_FALSE(item("spellingView")->property("peeking").toBool());
    // The end of the peek returns the panel to its top, so the practice layout does not start
    // scrolled.
    EXPECT_EQ(infoOffset(), 0);
    EXPECT_EQ(item("spellingInfoPanel")->property("modules").toStringList(), layoutModules);
    EXPECT_EQ(text("spellingHint"), QStringLiteral("↵ 提交   ⇧↵ 跳过   Ctrl+R 重播   Tab 查词   Ctrl+D 已掌握"));

    // The arrows move the caret again once the peek is over.
    loader.type(QStringLiteral("ab"));
    // Left moves the caret between the two letters, so the "x" lands in the middle.
    tap(Qt::Key_Left);
    loader.type(QStringLiteral("x"));
    EXPECT_EQ(field(), QStringLiteral("axb"));
}

TEST_F(SpellingViewTest, LosingTheFocusEndsThePeekWithoutScrolling)
{
    showDrill();
    press(Qt::Key_Tab);
    settle();
    ASSERT_TRUE(item("spellingView")->property("peeking").toBool());
    // Takes the focus from the field while Tab is still down. Its release would then not reach the
    // field, so the loss of focus itself has to end the peek.
    item("spellingView")->forceActiveFocus();
    settle();
    EXPECT_FALSE(item("spellingView")->property("peeking").toBool());
    EXPECT_EQ(item("spellingInfoPanel")->property("modules").toStringList(), h.model.currentModuleNames());
}

TEST_F(SpellingViewTest, ALayoutEditedWhileShownRefreshesTheDetailsAndTheFirstShowDoesNot)
{
    showDrill();
    // The clock has not moved, so the 0.8 s wait for w1 is still running, and showing the view for
    // the first time must not skip that wait.
    EXPECT_TRUE(h.preview.loads().isEmpty());
    // Changes the stored layout with the view already on screen; the panel has to take up the new
    // modules without being opened again.
    h.useHintLayout();
    settle();
    EXPECT_EQ(item("spellingInfoPanel")->property("modules").toStringList(), h.model.currentModuleNames());
    EXPECT_FALSE(h.model.currentModuleNames().contains(QStringLiteral("target")));
    EXPECT_FALSE(h.warm.calls.isEmpty()) << "the new layout's details are warmed";
}

TEST_F(SpellingViewTest, TheItemsPanelShowsRingsMastersRestoresAndJumps)
{
    const QDateTime day = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    // Recorded on two different dates, since proficiency counts days and not answers, and before
    // the view is shown, so the ring starts with them.
    h.proficiency.recordClean(QStringLiteral("w2"), day);
    h.proficiency.recordClean(QStringLiteral("w2"), day.addDays(1));
    showDrill();
    ASSERT_TRUE(shows("spellingItemsPanel"));
    EXPECT_EQ(item("spellingItemsPanel")->width(), 296);
    EXPECT_EQ(rowTexts(), (QStringList { "apple*", "New York City", "pear" }));
    // The first number counts the mastered items, not the correct answers: it turns to 1 once w2
    // is mastered.
    EXPECT_EQ(item("practiceListHeaderCount")->property("text").toString(), QStringLiteral("0 / 3"));

    // Two clean days: a ring two-thirds full with the days in its tooltip; hovering shows its check.
    QQuickItem *ring = rowPart(QStringLiteral("New York City"), "spellingItemRing");
    ASSERT_NE(ring, nullptr);
    // Three days make an item proficient, so two fill two thirds of the ring.
    EXPECT_NEAR(ring->property("progress").toDouble(), 2.0 / 3, 1e-9);
    EXPECT_FALSE(ring->property("proficient").toBool());
    QQuickItem *toggle = rowPart(QStringLiteral("New York City"), "spellingItemToggle");
    EXPECT_FALSE(ring->property("showCheck").toBool());
    // The window has to receive a real mouse move at the toggle's centre, since the check appears
    // on hover and no key or model call brings it up.
    QTest::mouseMove(loader.window(), toggle->mapToScene(QPointF(toggle->width() / 2, toggle->height() / 2)).toPoint());
    ASSERT_TRUE(loader.waitForProperty(ring, "showCheck", true));
    capture(QStringLiteral("hovered"));

    // The ring marks an item mastered; the mastered part heads the list.
    loader.click(toggle);
    settle();
    EXPECT_TRUE(drillRowValue(*h.model.itemList(), QStringLiteral("w2"), "archived").toBool());
    EXPECT_EQ(rowTexts(), (QStringList { "|", "~New York City", "--", "apple*", "pear" }));
    EXPECT_EQ(item("practiceListHeaderCount")->property("text").toString(), QStringLiteral("1 / 3"));
    EXPECT_TRUE(item("spellingField")->hasActiveFocus()) << "a row action gives the field the focus back";
    capture(QStringLiteral("mastered"));

    // A text jumps to its item; a mastered item's text restores it without making it current.
    loader.click(rowPart(QStringLiteral("pear"), "spellingItemText"));
    settle();
    EXPECT_EQ(h.currentID(), QStringLiteral("w3"));
    EXPECT_EQ(rowTexts(), (QStringList { "|", "~New York City", "--", "apple", "pear*" }));
    // The same part acts by the row's state: on an active item it jumps, on a mastered one it
    // restores.
    loader.click(rowPart(QStringLiteral("New York City"), "spellingItemText"));
    settle();
    EXPECT_FALSE(drillRowValue(*h.model.itemList(), QStringLiteral("w2"), "archived").toBool());
    EXPECT_EQ(h.currentID(), QStringLiteral("w3"));
    // A restored item returns to its place between the other two and not to the end of the list.
    EXPECT_EQ(rowTexts(), (QStringList { "apple", "New York City", "pear*" }));
    EXPECT_TRUE(item("spellingField")->hasActiveFocus());
}

// Tab being the peek, Ctrl+Tab takes the keys from the answer field to the items panel's rows: the
// arrows step, Space or Return act as a click and give the keys back; Escape and Ctrl+Tab give them
// back without acting; with the panel hidden Ctrl+Tab leaves the keys in the field.
TEST_F(SpellingViewTest, CtrlTabReachesTheItemRowsAndTheKeysComeBackToTheField)
{
    showDrill();
    QQuickItem *answer = item("spellingField");
    ASSERT_TRUE(answer->hasActiveFocus());
    // Looks the row up at every call, because mastering an item rearranges the list and a pointer
    // kept from before could refer to a row that is gone.
    const auto focused = [this](const char *target, const char *part) {
        const QQuickItem *found = rowPart(QString::fromUtf8(target), part);
        return found && found->hasActiveFocus();
    };

    tap(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_FALSE(item("spellingView")->property("peeking").toBool()) << "Ctrl+Tab is no peek";
    EXPECT_TRUE(focused("apple", "spellingItemText")) << "the current item's row";
    // The letter is dropped rather than passed on, so a stray key cannot change the answer while a
    // row has the focus.
    tap(Qt::Key_A);
    EXPECT_EQ(field(), QString()) << "letters do not reach the field while the list has the keys";
    tap(Qt::Key_Down);
    EXPECT_TRUE(focused("New York City", "spellingItemText"));
    capture(QStringLiteral("keyboardRow"));
    tap(Qt::Key_Escape);
    EXPECT_TRUE(answer->hasActiveFocus());
    EXPECT_EQ(h.currentID(), QStringLiteral("w1")) << "Escape acts on no row";

    // Space on a ring masters its item and the keys go back to the field.
    tap(Qt::Key_Tab, Qt::ControlModifier);
    tap(Qt::Key_Down);
    // Right moves within the row, from the text to the ring.
    tap(Qt::Key_Right);
    ASSERT_TRUE(focused("New York City", "spellingItemToggle"));
    tap(Qt::Key_Space);
    EXPECT_TRUE(drillRowValue(*h.model.itemList(), QStringLiteral("w2"), "archived").toBool());
    EXPECT_TRUE(answer->hasActiveFocus());

    // Return on a text jumps to its item.
    tap(Qt::Key_Tab, Qt::ControlModifier);
    // w2 now stands in the mastered part above, so one step down from "apple" reaches "pear".
    tap(Qt::Key_Down);
    ASSERT_TRUE(focused("pear", "spellingItemText"));
    tap(Qt::Key_Return);
    EXPECT_EQ(h.currentID(), QStringLiteral("w3"));
    EXPECT_TRUE(answer->hasActiveFocus());

    // Ctrl+Shift+Tab goes back as well.
    tap(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_FALSE(answer->hasActiveFocus());
    // Qt reports Tab with Shift as Key_Backtab, so a handler that looks for Key_Tab alone would
    // miss this chord.
    tap(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(answer->hasActiveFocus());
}

TEST_F(SpellingViewTest, WithTheItemsPanelHiddenCtrlTabLeavesTheKeysInTheField)
{
    showDrill(false);
    tap(Qt::Key_Tab, Qt::ControlModifier);
    // There is no row to go to, so the chord must neither drop the focus nor fall back to a peek.
    EXPECT_TRUE(item("spellingField")->hasActiveFocus());
    EXPECT_FALSE(item("spellingView")->property("peeking").toBool());
}

TEST_F(SpellingViewTest, TheItemsPanelFollowsTheSwitchAndKeepsTheCurrentItemInTheMiddle)
{
    QList<LibraryWordResponse> words;
    // Forty items are more than the list can show at once, so centring needs real scrolling.
    for (int i = 1; i <= 40; ++i)
        words.append(spellingWord(QStringLiteral("w%1").arg(i), QStringLiteral("word %1").arg(i)));
    h.api.words.insert(QStringLiteral("g1"), words);
    showDrill(false);
    EXPECT_FALSE(shows("spellingItemsSlot"));
    capture(QStringLiteral("withoutPanel"));
    QQuickItem *root = loader.window()->contentItem()->childItems().first();
    root->setProperty("showItems", true);
    // The slot does not have to reach its width at once, so the width is waited for before any
    // position is measured.
    ASSERT_TRUE(loader.waitForProperty(item("spellingItemsSlot"), "width", 296.0));

    QQuickItem *list = item("spellingItemList");
    // Taken in scene coordinates, like the row's middle below, so both can be compared while the
    // content scrolls.
    const double middle = list->mapToScene(QPointF(0, list->height() / 2)).y();
    const auto rowMiddle = [&] {
        QQuickItem *row = rowPart(h.model.currentItem()->target, "spellingItemText");
        // A row far outside the visible part may not exist yet. The -1 is no place near the
        // middle, so the waiting goes on until the row is there.
        return row ? row->mapToScene(QPointF(0, row->height() / 2)).y() : -1.0;
    };
    // Far enough from both ends of the forty rows that the list can bring it to the middle.
    h.model.jumpTo(QStringLiteral("w25"));
    // Scrolling may take several frames, so the position is polled for up to two seconds, with a
    // tolerance of 2 for rounding.
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(rowMiddle() - middle) < 2; }, 2000)) << rowMiddle();
    // A step to the neighbour has to centre the list again, just as the long jump did.
    h.model.skip();
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(rowMiddle() - middle) < 2; }, 2000)) << rowMiddle();
    capture(QStringLiteral("centred"));
}

} // namespace
} // namespace lexo::test
