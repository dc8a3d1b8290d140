#include "LexoFeatures/Practice/PracticeViewFixture.h"

#include "LexoDesignSystem/tokens/LexoIcon.h"
#include "LexoFeatures/Practice/keyboard/KeyTarget.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "support/VisibleItems.h"
#include "support/WaitFor.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtQuickTest/quicktest.h>

#include <gtest/gtest.h>

namespace lexo::test {
namespace {

using TypingState = PracticeSessionState;

// A notice of the typing drill (a word that could not sound) stands over the typing panel between its
// lines and its keyboard: it covers neither the lines being typed, nor the keyboard, nor the shortcut
// row, with the on-screen keyboard shown or hidden (it then stands just above the shortcut row).
TEST_F(PracticeViewTest, ANoticeCoversNeitherTheLinesNorTheShortcutRow)
{
    serve(QStringLiteral("g"), QStringLiteral("职场"), { QStringLiteral("Apple pie"), QStringLiteral("kiwi") });
    showTyping();
    const auto sceneRect
        = [](const QQuickItem *shown) { return shown->mapRectToScene(QRectF(0, 0, shown->width(), shown->height())); };
    for (const bool keyboard : { false, true }) {
        SCOPED_TRACE(keyboard ? "keyboard shown" : "keyboard hidden");
        s.preferences.setShowKeyboard(keyboard);
        s.feedback.standingError(QStringLiteral("没有可用的音频输出设备"), LexoIcon::volume);
        settle();
        const auto *column = loader.find<QQuickItem>(QStringLiteral("feedbackColumn"));
        ASSERT_TRUE(column);
        const auto toasts = [&] {
            QList<QQuickItem *> shown = column->childItems();
            shown.removeIf([](const QQuickItem *entry) { return entry->objectName() != u"toast"; });
            return shown;
        };
        ASSERT_TRUE(waitFor([&] {
            const QList<QQuickItem *> entries = toasts();
            return entries.size() == 1 && entries.first()->opacity() >= 1 && entries.first()->height() > 0;
        }));
        // The picture once a frame with the notice was drawn.
        QSignalSpy drawn(loader.window(), &QQuickWindow::frameSwapped);
        loader.window()->update();
        drawn.wait(2000);
        capture(keyboard ? QStringLiteral("typing-notice") : QStringLiteral("typing-notice-no-keyboard"));
        ASSERT_EQ(toasts().size(), 1);
        const QRectF notice = sceneRect(toasts().first());
        const QRectF lines = sceneRect(item("typingStreamArea"));
        const QRectF shortcuts = sceneRect(item("typingHint"));
        const QRectF keys = sceneRect(item("typingKeyboard"));
        const QRectF panel = sceneRect(item("typingPanel"));
        EXPECT_GT(notice.height(), 0);
        EXPECT_FALSE(notice.intersects(lines)) << "over the lines";
        EXPECT_FALSE(notice.intersects(shortcuts)) << "over the shortcut row";
        EXPECT_TRUE(!keyboard || !notice.intersects(keys)) << "over the keyboard";
        EXPECT_TRUE(panel.contains(notice)) << "outside the typing panel";
        s.feedback.dismiss(s.feedback.active().first().id);
        ASSERT_TRUE(waitFor([&] { return toasts().isEmpty() && !item("leavingToast"); }));
    }
}

TEST_F(PracticeViewTest, KeysTypeReplayMasterAndPassAsTheirRulesSay)
{
    serve(QStringLiteral("g"), QStringLiteral("职场"), { QStringLiteral("Apple pie"), QStringLiteral("kiwi") });
    showTyping();
    ASSERT_TRUE(s.typing.stream());
    EXPECT_TRUE(shows("typingPanel"));
    EXPECT_EQ(s.speaker.spoken, QStringList { QStringLiteral("Apple pie") }) << "the first item is spoken";
    EXPECT_EQ(item("typingHint")->property("text").toString(),
        QStringLiteral("Tab 词条详情     Ctrl+R 重播发音     Ctrl+I 详情卡     Ctrl+D 标已掌握"));
    capture(QStringLiteral("typing"));

    hit(Qt::Key_A, QStringLiteral("A"), Qt::ShiftModifier);
    EXPECT_EQ(cursor(), 1);
    EXPECT_EQ(s.sounds.played, QStringList { QStringLiteral("click") });

    // Meta and Alt pass on and type nothing; keys off the layout are swallowed silently.
    hit(Qt::Key_A, QStringLiteral("a"), Qt::MetaModifier);
    hit(Qt::Key_E, QStringLiteral("e"), Qt::AltModifier);
    hit(Qt::Key_Ecircumflex, QStringLiteral("\u00EA"));
    hit(Qt::Key_F5);
    hit(Qt::Key_Left);
    EXPECT_EQ(cursor(), 1);
    EXPECT_EQ(s.sounds.played.size(), 1);

    // Held down, "k" types once (a miss: "p" is due).
    press(Qt::Key_K, QStringLiteral("k"));
    for (int i = 0; i < 5; ++i) {
        release(Qt::Key_K, QStringLiteral("k"), Qt::NoModifier, true);
        press(Qt::Key_K, QStringLiteral("k"), Qt::NoModifier, true);
    }
    release(Qt::Key_K, QStringLiteral("k"));
    settle();
    EXPECT_EQ(cursor(), 2);
    EXPECT_EQ(s.sounds.played, (QStringList { QStringLiteral("click"), QStringLiteral("error") }));

    // Backspace clicks and steps back.
    hit(Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(cursor(), 1);
    EXPECT_EQ(s.sounds.played.size(), 3);

    // Ctrl+R replays here, Ctrl+Q reaches the window's menus.
    hit(Qt::Key_R, QStringLiteral("\x12"), Qt::ControlModifier);
    EXPECT_EQ(s.speaker.spoken.size(), 2);
    EXPECT_EQ(s.speaker.spoken.last(), QStringLiteral("Apple pie"));
    hit(Qt::Key_Q, QStringLiteral("\x11"), Qt::ControlModifier);
    EXPECT_EQ(loader.window()->contentItem()->childItems().first()->property("shellShortcuts").toInt(), 1);

    // Ctrl+D masters the current item; the stream goes on with the next.
    hit(Qt::Key_D, QStringLiteral("\x04"), Qt::ControlModifier);
    EXPECT_TRUE(s.listening.archive.calls.contains(QStringLiteral("set:w1:1")));
    EXPECT_EQ(s.typing.currentItemID(), QStringLiteral("w2"));
    EXPECT_EQ(s.sounds.played.size(), 3) << "shortcuts are silent";
}

TEST_F(PracticeViewTest, TheKeyboardAndTheHandsShowTheKeyTheDrillAsksFor)
{
    serve(QStringLiteral("g"), QStringLiteral("职场"), { QStringLiteral("Ab?") });
    showTyping();
    auto *keyboard = item("typingKeyboard");
    auto *hands = item("keyboardHands");
    ASSERT_TRUE(keyboard && hands);
    // Each character in turn: the key the drill asks for, then the character typed.
    const struct {
        Qt::Key key;
        const char *text;
        const char *keyID;
        const char *shiftKeyID;
    } cases[] = {
        { Qt::Key_A, "A", "key_a", "shiftR" },
        { Qt::Key_B, "b", "key_b", nullptr },
        { Qt::Key_Question, "?", "slash", "shiftL" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const KeyTarget expected { QString::fromLatin1(c.keyID), c.shiftKeyID != nullptr,
            c.shiftKeyID ? std::optional(QString::fromLatin1(c.shiftKeyID)) : std::nullopt };
        EXPECT_EQ(s.typing.property("nextKeyTarget").value<KeyTarget>(), expected);
        EXPECT_EQ(keyboard->property("nextKeyID").toString(), expected.keyID);
        EXPECT_EQ(keyboard->property("shiftKeyID").toString(), QString::fromLatin1(c.shiftKeyID));
        EXPECT_EQ(hands->property("nextTarget").value<KeyTarget>(), expected);
        hit(c.key, QString::fromLatin1(c.text), c.shiftKeyID ? Qt::ShiftModifier : Qt::NoModifier);
    }
    EXPECT_EQ(s.typing.nextKeyTarget(), (KeyTarget { QStringLiteral("enter"), false, std::nullopt }));
    EXPECT_EQ(hands->property("nextTarget").value<KeyTarget>().keyID, QStringLiteral("enter"));
}

// The typing panel alone over a drill with no current item, in a window whose menus take Ctrl+R and
// Ctrl+D.
inline const QByteArray typingPanelScene = R"(
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Practice

Rectangle {
    id: scene
    required property PracticeViewModel typing
    required property PracticePreferences preferences
    property int shellShortcuts: 0
    color: LexoColor.background

    Shortcut {
        sequences: ["Ctrl+R", "Ctrl+D"]
        onActivated: scene.shellShortcuts += 1
    }
    TypingPanel {
        objectName: "typingPanel"
        anchors.fill: parent
        viewModel: scene.typing
        preferences: scene.preferences
    }
}
)";

TEST_F(PracticeViewTest, CtrlRAndCtrlDWithoutACurrentItemAreTakenAndSilentXcb)
{
    QQuickItem *scene = loader.loadItemText(typingPanelScene,
        { { QStringLiteral("typing"), QVariant::fromValue(&s.typing) },
            { QStringLiteral("preferences"), QVariant::fromValue(&s.preferences) } },
        800, 600);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
    loader.window()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(loader.window()));
    settle();
    ASSERT_FALSE(s.typing.currentItemID().has_value());
    ASSERT_TRUE(item("typingPanel")->hasActiveFocus());

    hit(Qt::Key_R, QStringLiteral("\x12"), Qt::ControlModifier);
    hit(Qt::Key_D, QStringLiteral("\x04"), Qt::ControlModifier);
    EXPECT_EQ(scene->property("shellShortcuts").toInt(), 0) << "neither reached the menus";
    EXPECT_TRUE(s.speaker.spoken.isEmpty());
    EXPECT_TRUE(s.listening.archive.calls.filter(QStringLiteral("set:")).isEmpty());
    EXPECT_TRUE(s.sounds.played.isEmpty());
}

TEST_F(PracticeViewTest, TabPeeksWhileHeldAndEscapeUnpinsBeforeItLeaves)
{
    serve(QStringLiteral("g"), QStringLiteral("职场"), { QStringLiteral("go") });
    showTyping();
    QObject *screen = view();

    // Held Tab: X11 repeats as release-press pairs, which keep the peek; keys meanwhile do nothing.
    press(Qt::Key_Tab, QStringLiteral("\t"));
    EXPECT_TRUE(screen->property("detailPeek").toBool());
    release(Qt::Key_Tab, QStringLiteral("\t"), Qt::NoModifier, true);
    press(Qt::Key_Tab, QStringLiteral("\t"), Qt::NoModifier, true);
    hit(Qt::Key_G, QStringLiteral("g"));
    EXPECT_TRUE(screen->property("detailPeek").toBool());
    EXPECT_EQ(cursor(), 0);
    EXPECT_TRUE(s.sounds.played.isEmpty());
    EXPECT_TRUE(shows("typingPanel")) << "Tab did not move the focus on";
    release(Qt::Key_Tab, QStringLiteral("\t"));
    settle();
    EXPECT_FALSE(screen->property("detailPeek").toBool());

    // Ctrl+I pins; Escape only unpins, with a click; a second Escape leaves the group.
    hit(Qt::Key_I, QStringLiteral("\t"), Qt::ControlModifier);
    EXPECT_TRUE(screen->property("islandPinned").toBool());
    hit(Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_FALSE(screen->property("islandPinned").toBool());
    EXPECT_EQ(s.typing.session()->state(), TypingState::running);
    EXPECT_EQ(s.sounds.played, QStringList { QStringLiteral("click") });

    // Escape while Tab is still held ends the peek and leaves.
    press(Qt::Key_Tab, QStringLiteral("\t"));
    hit(Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_FALSE(screen->property("detailPeek").toBool());
    EXPECT_EQ(s.typing.session()->state(), TypingState::pickingGroup);
    EXPECT_TRUE(shows("practiceGroupPicker"));
}

TEST_F(PracticeViewTest, ReturnAfterTheLastLineStartsAgainAndPulsesTheBackgroundOnce)
{
    serve(QStringLiteral("g"), QStringLiteral("职场"), { QStringLiteral("go") });
    showTyping();
    hit(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(cursor(), 0) << "an unfinished line stays";
    EXPECT_TRUE(s.host.ambientResponder()->stamps().isEmpty());

    typeText(QStringLiteral("go"));
    EXPECT_EQ(cursor(), 2);
    // A character past the end types nothing and sounds wrong.
    hit(Qt::Key_X, QStringLiteral("x"));
    EXPECT_EQ(s.sounds.played.last(), QStringLiteral("error"));
    hit(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(cursor(), 0);
    ASSERT_EQ(s.host.ambientResponder()->stamps().size(), 1);
    EXPECT_EQ(s.host.ambientResponder()->stamps().first().kind, AmbientEventKind::milestone);
}

TEST_F(PracticeViewTest, TheStateScreensNameTheLibraryAndLeadBackToThePicker)
{
    show();
    ASSERT_TRUE(
        loader.waitForProperty(s.typing.session(), "state", QVariant::fromValue(DrillSession::State::pickingGroup)));
    settle();
    EXPECT_TRUE(shows("practiceNoLibrary"));
    EXPECT_EQ(item("practiceNoLibrary")->property("title").toString(), QStringLiteral("还没有词库"));
    EXPECT_EQ(item("practiceNoLibrary")->property("supporting").toString(),
        QStringLiteral("去翻译页录一句话 · 保存后自动出现在收集箱"));
    EXPECT_FALSE(shows("practiceGroupPicker"));
    capture(QStringLiteral("noLibrary"));

    // The first group opens by itself: every item mastered; then a group without items.
    serve(QStringLiteral("g"), QStringLiteral("职场"), { QStringLiteral("go") });
    serve(QStringLiteral("e"), QStringLiteral("旅行"), {});
    s.listening.archive.server.insert(QStringLiteral("w1"));
    await(s.typing.session()->runStart());
    settle();
    ASSERT_EQ(s.typing.session()->state(), TypingState::empty);
    EXPECT_EQ(item("practiceTypingEmpty")->property("title").toString(), QStringLiteral("职场的词条都已掌握"));
    EXPECT_EQ(item("practiceTypingEmpty")->property("supporting").toString(),
        QStringLiteral("在右侧列表点词或逆时针箭头可恢复练习"));
    capture(QStringLiteral("allMastered"));

    await(s.typing.session()->runSelect(QStringLiteral("e")));
    settle();
    EXPECT_EQ(item("practiceTypingEmpty")->property("title").toString(), QStringLiteral("旅行还没有可练的词条"));
    EXPECT_EQ(item("practiceTypingEmpty")->property("supporting").toString(),
        QStringLiteral("去翻译页存几个词或句子 · 回来练习"));
    capture(QStringLiteral("noItems"));

    // "选择其他词库" leads back to the picker, whose rows open a group.
    const QList<QQuickItem *> ctas
        = visibleItemsWith(loader.window()->contentItem(), "", "objectName", QStringLiteral("emptyStateCta"));
    ASSERT_EQ(ctas.size(), 1);
    loader.click(ctas.first());
    settle();
    EXPECT_EQ(s.typing.session()->state(), TypingState::pickingGroup);
    EXPECT_TRUE(shows("practiceGroupPicker"));
    EXPECT_FALSE(shows("practiceTypingEmpty"));
    capture(QStringLiteral("picker"));
    loader.click(item("groupDropdownRow:g"));
    ASSERT_TRUE(loader.waitForProperty(s.typing.session(), "state", QVariant::fromValue(DrillSession::State::empty)));
    EXPECT_EQ(s.typing.session()->selectedID(), QStringLiteral("g"));
}

TEST_F(PracticeViewTest, ASignOutWhileTypingShowsTheNoLibraryStateAndNoneOfTheGroup)
{
    serve(QStringLiteral("g"), QStringLiteral("职场"), { QStringLiteral("Apple pie"), QStringLiteral("kiwi") });
    showTyping();
    ASSERT_TRUE(shows("typingPanel"));
    ASSERT_FALSE(visibleTextsContaining(loader.window()->contentItem(), QStringLiteral("职场")).isEmpty());

    await(s.typing.resetForSignOut());
    settle();
    EXPECT_EQ(s.typing.session()->state(), TypingState::pickingGroup);
    EXPECT_TRUE(shows("practiceNoLibrary"));
    EXPECT_FALSE(shows("typingPanel"));
    EXPECT_FALSE(shows("practiceGroupPicker"));
    EXPECT_EQ(item("practiceNoLibrary")->property("title").toString(), QStringLiteral("还没有词库"));
    // The item list slides away with its fade; once it has, nothing of the group is left on screen.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !item("practiceItemsColumn")->isVisible(); }, 3000));
    for (const QString &old : { QStringLiteral("职场"), QStringLiteral("Apple"), QStringLiteral("kiwi") })
        EXPECT_TRUE(visibleTextsContaining(loader.window()->contentItem(), old).isEmpty()) << old.toStdString();
    capture(QStringLiteral("signedOut"));
}

TEST_F(PracticeViewTest, WhileTheGroupsLoadOnlyTheSpinnerShows)
{
    serve(QStringLiteral("g"), QStringLiteral("职场"), { QStringLiteral("go") });
    s.listening.library.api.gates.insert(QStringLiteral("fetchGroups"), LibraryGate {});
    show();
    EXPECT_EQ(s.typing.session()->state(), TypingState::loadingGroups);
    EXPECT_TRUE(shows("practiceTypingSpinner"));
    EXPECT_FALSE(shows("practiceGroupPicker"));
    EXPECT_FALSE(shows("practiceNoLibrary"));
    EXPECT_FALSE(shows("practiceTypingEmpty"));
    EXPECT_FALSE(shows("typingPanel"));
    // The island keeps clear of the list's column while the list is switched on, loading too.
    QQuickItem *island = item("practiceIsland");
    EXPECT_LE(island->mapToScene(QPointF(island->width(), 0)).x(), 1100 - 308 - 20);
    capture(QStringLiteral("loading"));

    s.listening.library.api.gates[QStringLiteral("fetchGroups")].release();
    ASSERT_TRUE(loader.waitForProperty(s.typing.session(), "state", QVariant::fromValue(DrillSession::State::running)));
    settle();
    EXPECT_FALSE(shows("practiceTypingSpinner"));
    EXPECT_TRUE(shows("typingPanel"));
}

// The renderer walks every item of the scene on every frame, hidden ones too: while the user types,
// the screens of the other states, the spinner and the unpinned card are not made at all.
TEST_F(PracticeViewTest, WhileTypingNoOtherStatesScreenNorTheUnpinnedCardIsMade)
{
    serve(QStringLiteral("g"), QStringLiteral("职场"), { QStringLiteral("go"), QStringLiteral("take off") });
    showTyping();
    waitForColumn(true);
    for (const char *name : { "practiceTypingSpinner", "practiceNoLibrary", "practiceGroupPicker",
             "practiceGroupPickerList", "practiceTypingEmpty", "practiceDetailCard" })
        EXPECT_EQ(item(name), nullptr) << name;

    // Pinned, the card is made; unpinned, it is let go once it has faded out.
    hit(Qt::Key_I, QStringLiteral("\t"), Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([this] { return shows("practiceDetailCard"); }));
    hit(Qt::Key_I, QStringLiteral("\t"), Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([this] { return item("practiceDetailCard") == nullptr; }));
}

TEST_F(PracticeViewTest, TheIslandShowsTheFocusTimerAndItsButtonsWriteThePreferences)
{
    serve(QStringLiteral("g"), QStringLiteral("职场"), { QStringLiteral("go") });
    showTyping();
    EXPECT_EQ(item("practiceGroupChip")->property("label").toString(), QStringLiteral("职场"));
    EXPECT_EQ(item("practiceFocusTimerText")->property("text").toString(), QStringLiteral("25:00"));
    EXPECT_FALSE(shows("practiceLiveSpeed")) << "no live speed yet: the timer alone";
    EXPECT_FALSE(shows("practiceAccuracy"));
    // The island keeps clear of the item list column (296 + 12) whenever the list shows.
    QQuickItem *island = item("practiceIsland");
    const qreal right = island->mapToScene(QPointF(island->width(), 0)).x();
    EXPECT_LE(right, 1100 - 308 - 20);

    // The first key starts the timer; a click in any state brings it back to 25:00. The island's own
    // one-second ticker is stopped so that only the ticks below count down, however slow the machine.
    QObject *ticker = loader.find<QObject>(QStringLiteral("practiceStatsTicker"));
    ASSERT_TRUE(ticker);
    ticker->setProperty("running", false);
    typeText(QStringLiteral("g"));
    s.clock.advance(std::chrono::seconds(1));
    s.typing.tick();
    settle();
    EXPECT_EQ(item("practiceFocusTimerText")->property("text").toString(), QStringLiteral("24:59"));
    loader.click(item("practiceFocusTimer"));
    settle();
    EXPECT_EQ(item("practiceFocusTimerText")->property("text").toString(), QStringLiteral("25:00"));
    EXPECT_FALSE(s.typing.pomodoroRunning());

    // Word order and list toggles write the stored preferences; the keys come back to the panel.
    loader.click(item("practiceWordOrder"));
    EXPECT_EQ(s.defaults.string(LexoSettingsKeys::practiceWordOrder), QStringLiteral("random"));
    EXPECT_TRUE(item("practiceWordOrder")->property("lit").toBool());
    EXPECT_EQ(cursor(), 0) << "a new order starts the lines again";
    loader.click(item("practiceListToggle"));
    EXPECT_FALSE(s.preferences.showItemsList());
    settle();
    hit(Qt::Key_G, QStringLiteral("g"));
    EXPECT_EQ(cursor(), 1) << "keys reach the panel without a click into it";

    // The settings popover: the stepper keeps to 1 … 9, a stored 12 shows as it stands.
    s.defaults.setValue(LexoSettingsKeys::practiceRepeatCount, 12);
    loader.click(item("practiceSettingsButton"));
    settle();
    EXPECT_TRUE(shows("practiceSettingsPanel"));
    EXPECT_EQ(item("practiceSettingsRepeatValue")->property("text").toString(), QStringLiteral("12×"));
    EXPECT_FALSE(item("listeningStepper0Up")->isEnabled());
    loader.click(item("listeningStepper0Down"));
    EXPECT_EQ(s.preferences.repeatCount(), 9);
    capture(QStringLiteral("settings"));
    s.defaults.setValue(LexoSettingsKeys::practiceRepeatCount, 1);
    settle();
    EXPECT_FALSE(item("listeningStepper0Down")->isEnabled());
    loader.click(item("listeningStepper0Up"));
    EXPECT_EQ(s.preferences.repeatCount(), 2);
}

} // namespace
} // namespace lexo::test
