/*
 * Checks how the shortcut recorder turns key presses into a stored shortcut, from the bare
 * judgement of one press up to the item on screen. Presses and clicks go in through the loader's
 * window, the registrar takes the result, and the tests read it back from the registrar's fields
 * and from the texts of items found by object name. What the item should show at first has to be
 * set on the registrar before the scene loads. After input, settle() or a wait gives bindings and
 * signals time to arrive before the next check. The last test puts the real portal registrar over
 * a fake portal, where the answers come over D-Bus.
 */
#include "LexoDesignSystem/DesignSystemQmlFixture.h"
#include "LexoFeatures/Settings/HotKeyRecording.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoPlatform/desktop/FakeGlobalShortcutsPortal.h"
#include "LexoPlatform/desktop/HotKeyNames.h"
#include "LexoPlatform/desktop/PortalHotKeyRegistrar.h"
#include "support/KeyringSession.h"
#include "support/Settle.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"
#include "support/fakes/FakeHotKeyRegistrar.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using Kind = HotKeyRecording::Kind;
using test::settle;

TEST(HotKeyRecordingTest, EachPressIsJudgedByItsKeyAndModifiers)
{
    // Stands for the combination another shortcut already has: the Ctrl+Alt+D row is refused
    // because it equals this one, while Ctrl+Alt+K passes.
    const QKeySequence other(QStringLiteral("Ctrl+Alt+D"));
    // The rows fix the edges of the rule. Shift alone does not count as a modifier, so Shift+K is
    // refused like plain K, and so is a bare F5. Escape cancels only without modifiers:
    // Ctrl+Escape is a combination like others and is accepted. The keypad flag is dropped, so
    // Meta+Shift+Keypad+T is stored as Meta+Shift+T.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        HotKeyRecording expected;
    } rows[] = {
        { Qt::Key_Control, Qt::ControlModifier, { Kind::wait } },
        { Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier, { Kind::wait } },
        { Qt::Key_Super_L, Qt::MetaModifier, { Kind::wait } },
        { Qt::Key_Escape, Qt::NoModifier, { Kind::cancel } },
        { Qt::Key_Backspace, Qt::NoModifier, { Kind::clear } },
        { Qt::Key_K, Qt::NoModifier, { Kind::refused, {}, QStringLiteral("hotKey.needsModifier") } },
        { Qt::Key_K, Qt::ShiftModifier, { Kind::refused, {}, QStringLiteral("hotKey.needsModifier") } },
        { Qt::Key_F5, Qt::NoModifier, { Kind::refused, {}, QStringLiteral("hotKey.needsModifier") } },
        { Qt::Key_D, Qt::ControlModifier | Qt::AltModifier,
            { Kind::refused, {}, QStringLiteral("hotKey.usedByOther") } },
        { Qt::Key_K, Qt::ControlModifier | Qt::AltModifier,
            { Kind::accepted, QKeySequence(QStringLiteral("Ctrl+Alt+K")) } },
        { Qt::Key_Escape, Qt::ControlModifier, { Kind::accepted, QKeySequence(QStringLiteral("Ctrl+Esc")) } },
        { Qt::Key_T, Qt::MetaModifier | Qt::ShiftModifier | Qt::KeypadModifier,
            { Kind::accepted, QKeySequence(QStringLiteral("Meta+Shift+T")) } },
    };
    for (const auto &row : rows) {
        // The message spells the row's combination, since the line of a failure is the same for
        // the whole table.
        EXPECT_EQ(HotKeyRecording::judge(row.key, row.modifiers, other), row.expected)
            << QKeySequence(QKeyCombination(row.modifiers, Qt::Key(row.key))).toString().toStdString();
    }
}

// Built before the loader, so that the scene never outlives the registrar it shows.
struct HotKeyRecorderHarness {
    test::FakeHotKeyRegistrar registrar;
};

// The order of the bases matters: they are built from left to right and destroyed in reverse, so
// the harness has to stay first.
class HotKeyRecorderTest : public HotKeyRecorderHarness, public test::DesignSystemQmlTest {
protected:
    // The base's setup runs first, then the fake learns the named shortcuts with their defaults.
    // The tests count on this: Ctrl+Alt+A is the label they start from, and Ctrl+Alt+D is already
    // in use by the translate-selection shortcut.
    void SetUp() override
    {
        DesignSystemQmlTest::SetUp();
        for (const HotKeyNames::Definition &definition : HotKeyNames::all())
            registrar.define(definition.name, definition.defaultShortcut);
    }
    // Shows one recorder for the shortcut `name`. The scene reads the registrar as it loads, so a
    // test that needs another starting state changes the registrar before this call. The ASSERTs
    // need a void function and, when they fail, end this helper alone.
    void load(const QString &name = HotKeyNames::toggleFloatingTranslator)
    {
        // Both properties are required in the QML, so they must be given at creation. The fake is
        // passed as a QObject pointer, which QML then matches to the declared HotKeyRegistering
        // type.
        root = loader.loadItemText(R"(
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Settings

Rectangle {
    id: scene
    required property HotKeyRegistering registrar
    required property string name
    color: LexoColor.surface
    HotKeyRecorder { x: 24; y: 24; registrar: scene.registrar; name: scene.name }
})",
            { { QStringLiteral("registrar"), QVariant::fromValue(static_cast<QObject *>(&registrar)) },
                { QStringLiteral("name"), name } },
            440, 200);
        ASSERT_NE(root, nullptr);
        // Clicks, keyboard focus and visibility checks need a window that is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
        settle();
    }
    QString label() const { return loader.find(QStringLiteral("hotKeyRecorderLabel"))->property("text").toString(); }
    QString desktopHint() const
    {
        return loader.find(QStringLiteral("hotKeyRecorderDesktopManagedHint"))->property("text").toString();
    }
    // Gives an empty string while the line is hidden, whatever text the hidden item still holds.
    // Comparing with QString() therefore means that the user sees no hint.
    QString hint() const
    {
        QObject *line = loader.find(QStringLiteral("hotKeyRecorderHint"));
        return line->property("visible").toBool() ? line->property("text").toString() : QString();
    }
    // Settles after the click, so that the registrar has been told of the recording before the
    // test sends keys or looks at it.
    void startRecording()
    {
        loader.click(find("hotKeyRecorderField"));
        settle();
    }

    QQuickItem *root = nullptr;
};

TEST_F(HotKeyRecorderTest, ARecordedCombinationBecomesTheShortcut)
{
    load();
    EXPECT_EQ(label(), QStringLiteral("Ctrl+Alt+A"));
    capture(QStringLiteral("idle"));

    startRecording();
    EXPECT_EQ(label(), QStringLiteral("请按下新的快捷键…"));
    EXPECT_TRUE(registrar.recording);
    EXPECT_EQ(hint(), QStringLiteral("Esc 取消 · Backspace 清除"));
    capture(QStringLiteral("recording"));

    // Modifiers alone wait for the key.
    loader.key(Qt::Key_Control, Qt::ControlModifier);
    loader.key(Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(registrar.recording);
    // The first press that is not a modifier completes the combination: it is judged as accepted,
    // stored, and ends the recording.
    loader.key(Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    settle();
    EXPECT_FALSE(registrar.recording);
    EXPECT_EQ(
        registrar.shortcuts.value(HotKeyNames::toggleFloatingTranslator), QKeySequence(QStringLiteral("Ctrl+Alt+K")));
    EXPECT_EQ(label(), QStringLiteral("Ctrl+Alt+K"));
    EXPECT_EQ(hint(), QString());
    // The field has the keyboard focus back.
    EXPECT_TRUE(find("hotKeyRecorderField")->hasActiveFocus());
}

TEST_F(HotKeyRecorderTest, RefusalsSayWhyAndKeepTheOldShortcut)
{
    load();
    startRecording();
    // K without a modifier is refused on the spot. The recording stays on, so the user can try the
    // next combination without another click.
    loader.key(Qt::Key_K);
    EXPECT_EQ(hint(), QStringLiteral("快捷键需包含 Ctrl、Alt 或 Super"));
    EXPECT_TRUE(registrar.recording);
    // Ctrl+Alt+D is the default of the translate-selection shortcut, defined in SetUp(), so the
    // refusal comes from within the application.
    loader.key(Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(hint(), QStringLiteral("已用于另一个快捷键"));
    // Escape leaves the recording and takes the hint of the last refusal with it; the shortcut
    // from before is still in place.
    loader.key(Qt::Key_Escape);
    settle();
    EXPECT_FALSE(registrar.recording);
    EXPECT_EQ(label(), QStringLiteral("Ctrl+Alt+A"));
    EXPECT_EQ(hint(), QString());

    // Another program holds the combination: the old one stays.
    registrar.taken.append(QKeySequence(QStringLiteral("Ctrl+Alt+J")));
    // A combination in `taken` fails when it is to be set, after the press was accepted. The
    // recording is over by then, and the hint stays beside the old shortcut.
    startRecording();
    loader.key(Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
    settle();
    EXPECT_EQ(label(), QStringLiteral("Ctrl+Alt+A"));
    EXPECT_EQ(hint(), QStringLiteral("已被其他程序占用"));
    capture(QStringLiteral("refused"));
    // Two recordings, each switched on and off once. The last `false` shows that the refusal of
    // Ctrl+Alt+J ended the second one.
    EXPECT_EQ(registrar.recordingSwitches, (QList<bool> { true, false, true, false }));
}

TEST_F(HotKeyRecorderTest, ACombinationAnotherProgramHoldsIsToldAndRecordingGoesOn)
{
    // Unlike `taken` in the test above, a combination in `heldElsewhere` is turned down while the
    // recording is still on, so the field keeps asking for keys and nothing is stored.
    registrar.heldElsewhere.append(QKeySequence(QStringLiteral("Ctrl+Alt+J")));
    load();
    startRecording();
    loader.key(Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
    settle();
    EXPECT_TRUE(registrar.recording);
    EXPECT_EQ(label(), QStringLiteral("请按下新的快捷键…"));
    EXPECT_EQ(hint(), QStringLiteral("已被其他程序占用"));
    EXPECT_EQ(
        registrar.shortcuts.value(HotKeyNames::toggleFloatingTranslator), QKeySequence(QStringLiteral("Ctrl+Alt+A")));
    capture(QStringLiteral("held"));

    // The next combination that is free is taken.
    loader.key(Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    settle();
    EXPECT_EQ(label(), QStringLiteral("Ctrl+Alt+K"));
    EXPECT_EQ(hint(), QString());
    // A single on and off: the press that was turned down did not stop and restart the recording
    // in between.
    EXPECT_EQ(registrar.recordingSwitches, (QList<bool> { true, false }));
}

TEST_F(HotKeyRecorderTest, TheKeyboardAloneRecordsClearsAndLeaves)
{
    load();
    // Tab reaches the field and Space starts recording.
    loader.window()->contentItem()->forceActiveFocus();
    loader.key(Qt::Key_Tab);
    ASSERT_TRUE(find("hotKeyRecorderField")->hasActiveFocus());
    loader.key(Qt::Key_Space);
    settle();
    ASSERT_TRUE(registrar.recording);
    // Backspace without modifiers stores an empty sequence in place of the shortcut, which the
    // label shows as not set.
    loader.key(Qt::Key_Backspace);
    settle();
    EXPECT_TRUE(registrar.shortcuts.value(HotKeyNames::toggleFloatingTranslator).isEmpty());
    EXPECT_EQ(label(), QStringLiteral("未设置"));
    capture(QStringLiteral("cleared"));

    // Losing the focus ends a recording as Escape does.
    loader.key(Qt::Key_Return);
    // Return starts a recording just as Space did above.
    settle();
    ASSERT_TRUE(registrar.recording);
    // While recording, the keys go to something other than the field itself, so handing the field
    // the focus takes it away from the recording.
    find("hotKeyRecorderField")->forceActiveFocus();
    settle();
    EXPECT_FALSE(registrar.recording);
}

TEST_F(HotKeyRecorderTest, AGrabRefusedAtStartIsShownUntilAnotherIsChosen)
{
    // Set before load(), so the hint has to come from the state found at start and not from a
    // change the scene watched.
    registrar.setStatus(HotKeyNames::translateSelection, HotKeyRegistering::Status::refused);
    load(HotKeyNames::translateSelection);
    EXPECT_EQ(label(), QStringLiteral("Ctrl+Alt+D"));
    EXPECT_EQ(hint(), QStringLiteral("已被其他程序占用"));
    startRecording();
    loader.key(Qt::Key_T, Qt::ControlModifier | Qt::MetaModifier);
    settle();
    // The label has its own spelling and order: Qt's Meta is shown as Super and stands before
    // Ctrl.
    EXPECT_EQ(label(), QStringLiteral("Super+Ctrl+T"));
    EXPECT_EQ(hint(), QString());
}

TEST_F(HotKeyRecorderTest, ATriggerTheDesktopDecidesIsShownAndChangedThere)
{
    registrar.ownsTriggers = true;
    registrar.triggers.insert(HotKeyNames::toggleFloatingTranslator, QStringLiteral("Ctrl+Alt+A (桌面)"));
    // The desktop's name is set for the load alone and removed right after, so it does not reach
    // later tests in the same process. A failed ASSERT inside load() still returns here, so the
    // removal runs in that case too.
    qputenv("XDG_CURRENT_DESKTOP", "KDE");
    load();
    qunsetenv("XDG_CURRENT_DESKTOP");
    EXPECT_EQ(label(), QStringLiteral("Ctrl+Alt+A (桌面)"));
    ASSERT_TRUE(find("hotKeyRecorderDesktopManaged")->isVisible());
    EXPECT_EQ(desktopHint(), QStringLiteral("快捷键由桌面管理，可在系统设置中更改"));
    EXPECT_TRUE(find("hotKeyRecorderDesktopSettings")->isVisible());
    EXPECT_FALSE(find("hotKeyRecorderCommandLine")->isVisible());
    capture(QStringLiteral("portal"));
    // Nothing to record here.
    loader.click(find("hotKeyRecorderField"));
    settle();
    EXPECT_FALSE(registrar.recording);
    // The empty list also rules out a recording that was switched on and off again before the
    // check above.
    EXPECT_TRUE(registrar.recordingSwitches.isEmpty());

    // The user took the trigger away in the desktop's settings.
    registrar.triggers.remove(HotKeyNames::toggleFloatingTranslator);
    // The trigger is removed before the status is set, so that what the scene reads on the change
    // no longer has one. An active shortcut without a trigger still counts as managed by the
    // desktop, but with the hint on where to give it keys.
    registrar.setStatus(HotKeyNames::toggleFloatingTranslator, HotKeyRegistering::Status::active);
    settle();
    EXPECT_EQ(label(), QStringLiteral("未设置"));
    EXPECT_TRUE(find("hotKeyRecorderDesktopManaged")->isVisible());
    EXPECT_EQ(desktopHint(),
        QStringLiteral(
            "桌面已登记这个快捷键，但还没有为它分配按键：请在系统设置的键盘快捷键中找到 Lexo，为这一项设置按键"));
    // The desktop ended the session: the command stands in.
    registrar.setStatus(HotKeyNames::toggleFloatingTranslator, HotKeyRegistering::Status::unavailable);
    settle();
    EXPECT_FALSE(find("hotKeyRecorderDesktopManaged")->isVisible());
    EXPECT_TRUE(find("hotKeyRecorderCommandLine")->isVisible());
}

TEST_F(HotKeyRecorderTest, WithoutKeysFromTheDesktopTheCommandIsOfferedToCopy)
{
    // With no keys to be had from the desktop, the field gives way to the command line. The state
    // is set before the load, as the user would find it.
    registrar.setStatus(HotKeyNames::translateSelection, HotKeyRegistering::Status::unavailable);
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    load(HotKeyNames::translateSelection);
    qunsetenv("XDG_CURRENT_DESKTOP");
    EXPECT_FALSE(find("hotKeyRecorderField")->isVisible());
    ASSERT_TRUE(find("hotKeyRecorderCommandLine")->isVisible());
    // The running executable by its absolute path: the command runs from a shell whatever its PATH.
    const QString command = QCoreApplication::applicationFilePath() + QStringLiteral(" --translate-selection");
    // The check looks at how the string begins, so the option at its end makes no difference.
    EXPECT_TRUE(QDir::isAbsolutePath(command));
    EXPECT_EQ(find("hotKeyRecorderCommand")->property("text").toString(), command);
    EXPECT_TRUE(find("hotKeyRecorderOpenSettings")->isVisible());
    // The whole command shows, however long the path, and a line breaks only at a space: the option
    // stays whole on a line of its own, the path breaks only where it is wider than the box.
    QQuickItem *box = find("hotKeyRecorderCommand");
    // The box lays the command out as one item per word. They are picked by object name, which
    // leaves out other children of the box.
    QStringList shown;
    for (QQuickItem *word : box->childItems()) {
        if (word->objectName() != u"hotKeyRecorderCommandWord")
            continue;
        const QString text = word->property("text").toString();
        shown.append(text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_LE(word->x() + word->width(), box->width());
        // The implicit width is what the word needs unbroken. A word that fits in the box must
        // therefore stay on one line; a wider one may break, as a long path does.
        if (word->implicitWidth() <= box->width()) {
            EXPECT_EQ(word->property("lineCount").toInt(), 1);
        }
    }
    // Joining the words with single spaces must give back the command, so none is missing,
    // repeated or out of place.
    EXPECT_EQ(shown.join(u' '), command);
    EXPECT_TRUE(shown.contains(QStringLiteral("--translate-selection")));
    capture(QStringLiteral("commandLine"));

    // Each copy says so for two seconds, then the button offers the copy again.
    QQuickItem *copy = find("hotKeyRecorderCopy");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Cleared in each round, so that the second check cannot pass on the text left by the
        // first copy.
        QGuiApplication::clipboard()->clear();
        loader.click(copy);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), command);
        EXPECT_EQ(copy->property("label").toString(), QStringLiteral("已复制"));
        // The limit of 4000 ms is twice the two seconds the notice stays, which leaves room for a
        // slow machine.
        EXPECT_TRUE(loader.waitForProperty(copy, "label", QStringLiteral("复制命令"), 4000));
    }
}

// The real portal registrar over a fake portal; built before the loader, so that the scene never
// outlives the registrar it shows.
struct HotKeyPortalHarness {
    test::TempSettings settings;
    // Works on the temporary settings declared above it, so the two must keep this order.
    SettingsUserDefaults defaults { settings.settings() };
    // Declared before the registrar, so the registrar is destroyed first and the portal it talks
    // to is still there.
    std::unique_ptr<test::FakeGlobalShortcutsPortal> portal;
    std::unique_ptr<PortalHotKeyRegistrar> registrar;
};

class HotKeyRecorderPortalTest : public HotKeyPortalHarness, public test::DesignSystemQmlTest { };

// A portal that took the shortcuts while the desktop gave them no keys: the page says so and where to
// set them, and offers no command in place of a shortcut the desktop holds.
TEST_F(HotKeyRecorderPortalTest, APortalThatGaveNoKeysSaysWhereToSetThem)
{
    // Comes first, before the portal and the registrar are made, because the registrar is given
    // the session bus.
    LEXO_RUN_IN_KEYRING_SESSION();
    portal = std::make_unique<test::FakeGlobalShortcutsPortal>();
    ASSERT_TRUE(portal->isRegistered());
    // Set before the registrar exists, so that its very first request for shortcuts is answered
    // without keys.
    portal->givesKeys = false;
    registrar = std::make_unique<PortalHotKeyRegistrar>(
        QDBusConnection::sessionBus(), defaults, QStringLiteral("com.fernwick.lexo"));
    for (const HotKeyNames::Definition &definition : HotKeyNames::all())
        registrar->define(definition.name, definition.defaultShortcut);
    // The portal's answer arrives over the bus some time after define(). Waiting for it here means
    // that the scene starts from the unassigned state.
    ASSERT_TRUE(test::waitFor(
        [&] { return registrar->status(HotKeyNames::translateSelection) == HotKeyRegistering::Status::unassigned; }));

    QQuickItem *root = loader.loadItemText(R"(
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Settings

Rectangle {
    id: scene
    required property HotKeyRegistering registrar
    color: LexoColor.surface
    HotKeyRecorder { x: 24; y: 24; registrar: scene.registrar; name: "translateSelection" }
})",
        { { QStringLiteral("registrar"), QVariant::fromValue(static_cast<QObject *>(registrar.get())) } }, 480, 200);
    ASSERT_NE(root, nullptr);
    settle();
    EXPECT_FALSE(find("hotKeyRecorderCommandLine")->isVisible());
    ASSERT_TRUE(find("hotKeyRecorderDesktopManaged")->isVisible());
    EXPECT_EQ(find("hotKeyRecorderDesktopManagedHint")->property("text").toString(),
        QStringLiteral(
            "桌面已登记这个快捷键，但还没有为它分配按键：请在系统设置的键盘快捷键中找到 Lexo，为这一项设置按键"));
    EXPECT_EQ(find("hotKeyRecorderLabel")->property("text").toString(), QStringLiteral("未设置"));
    capture(QStringLiteral("portalWithoutKeys"));

    // Keys given in the desktop's settings show once the desktop reports them.
    portal->changeTrigger(HotKeyNames::translateSelection, QStringLiteral("Super+T"));
    // The new trigger travels over the bus as well, so the label is polled. It shows the portal's
    // text as it was given.
    ASSERT_TRUE(test::waitFor([&] { return find("hotKeyRecorderLabel")->property("text").toString() == u"Super+T"; }));
    EXPECT_EQ(find("hotKeyRecorderDesktopManagedHint")->property("text").toString(),
        QStringLiteral("快捷键由桌面管理，可在系统设置中更改"));
}
} // namespace
} // namespace lexo
