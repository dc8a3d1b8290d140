#include "LexoDesignSystem/DesignSystemQmlFixture.h"
#include "LexoFeatures/Settings/HotKeyRecording.h"
#include "LexoPlatform/desktop/HotKeyNames.h"
#include "support/Settle.h"
#include "support/WaitFor.h"
#include "support/fakes/FakeHotKeyRegistrar.h"

#include <QClipboard>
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
    const QKeySequence other(QStringLiteral("Ctrl+Alt+D"));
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
        EXPECT_EQ(HotKeyRecording::judge(row.key, row.modifiers, other), row.expected)
            << QKeySequence(QKeyCombination(row.modifiers, Qt::Key(row.key))).toString().toStdString();
    }
}

// Built before the loader, so that the scene never outlives the registrar it shows.
struct HotKeyRecorderHarness {
    test::FakeHotKeyRegistrar registrar;
};

class HotKeyRecorderTest : public HotKeyRecorderHarness, public test::DesignSystemQmlTest {
protected:
    void SetUp() override
    {
        DesignSystemQmlTest::SetUp();
        for (const HotKeyNames::Definition &definition : HotKeyNames::all())
            registrar.define(definition.name, definition.defaultShortcut);
    }
    void load(const QString &name = HotKeyNames::toggleFloatingTranslator)
    {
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
        ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
        settle();
    }
    QString label() const { return loader.find(QStringLiteral("hotKeyRecorderLabel"))->property("text").toString(); }
    QString hint() const
    {
        QObject *line = loader.find(QStringLiteral("hotKeyRecorderHint"));
        return line->property("visible").toBool() ? line->property("text").toString() : QString();
    }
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
    loader.key(Qt::Key_K);
    EXPECT_EQ(hint(), QStringLiteral("快捷键需包含 Ctrl、Alt 或 Super"));
    EXPECT_TRUE(registrar.recording);
    loader.key(Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(hint(), QStringLiteral("已用于另一个快捷键"));
    loader.key(Qt::Key_Escape);
    settle();
    EXPECT_FALSE(registrar.recording);
    EXPECT_EQ(label(), QStringLiteral("Ctrl+Alt+A"));
    EXPECT_EQ(hint(), QString());

    // Another program holds the combination: the old one stays.
    registrar.taken.append(QKeySequence(QStringLiteral("Ctrl+Alt+J")));
    startRecording();
    loader.key(Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
    settle();
    EXPECT_EQ(label(), QStringLiteral("Ctrl+Alt+A"));
    EXPECT_EQ(hint(), QStringLiteral("已被其他程序占用"));
    capture(QStringLiteral("refused"));
    EXPECT_EQ(registrar.recordingSwitches, (QList<bool> { true, false, true, false }));
}

TEST_F(HotKeyRecorderTest, ACombinationAnotherProgramHoldsIsToldAndRecordingGoesOn)
{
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
    loader.key(Qt::Key_Backspace);
    settle();
    EXPECT_TRUE(registrar.shortcuts.value(HotKeyNames::toggleFloatingTranslator).isEmpty());
    EXPECT_EQ(label(), QStringLiteral("未设置"));
    capture(QStringLiteral("cleared"));

    // Losing the focus ends a recording as Escape does.
    loader.key(Qt::Key_Return);
    settle();
    ASSERT_TRUE(registrar.recording);
    find("hotKeyRecorderField")->forceActiveFocus();
    settle();
    EXPECT_FALSE(registrar.recording);
}

TEST_F(HotKeyRecorderTest, AGrabRefusedAtStartIsShownUntilAnotherIsChosen)
{
    registrar.setStatus(HotKeyNames::translateSelection, HotKeyRegistering::Status::refused);
    load(HotKeyNames::translateSelection);
    EXPECT_EQ(label(), QStringLiteral("Ctrl+Alt+D"));
    EXPECT_EQ(hint(), QStringLiteral("已被其他程序占用"));
    startRecording();
    loader.key(Qt::Key_T, Qt::ControlModifier | Qt::MetaModifier);
    settle();
    EXPECT_EQ(label(), QStringLiteral("Super+Ctrl+T"));
    EXPECT_EQ(hint(), QString());
}

TEST_F(HotKeyRecorderTest, ATriggerTheDesktopDecidesIsShownAndChangedThere)
{
    registrar.ownsTriggers = true;
    registrar.triggers.insert(HotKeyNames::toggleFloatingTranslator, QStringLiteral("Ctrl+Alt+A (桌面)"));
    qputenv("XDG_CURRENT_DESKTOP", "KDE");
    load();
    qunsetenv("XDG_CURRENT_DESKTOP");
    EXPECT_EQ(label(), QStringLiteral("Ctrl+Alt+A (桌面)"));
    ASSERT_TRUE(find("hotKeyRecorderDesktopManaged")->isVisible());
    EXPECT_TRUE(find("hotKeyRecorderDesktopSettings")->isVisible());
    EXPECT_FALSE(find("hotKeyRecorderCommandLine")->isVisible());
    capture(QStringLiteral("portal"));
    // Nothing to record here.
    loader.click(find("hotKeyRecorderField"));
    settle();
    EXPECT_FALSE(registrar.recording);
    EXPECT_TRUE(registrar.recordingSwitches.isEmpty());

    // The user took the trigger away in the desktop's settings.
    registrar.triggers.remove(HotKeyNames::toggleFloatingTranslator);
    registrar.setStatus(HotKeyNames::toggleFloatingTranslator, HotKeyRegistering::Status::active);
    settle();
    EXPECT_EQ(label(), QStringLiteral("未设置"));
    EXPECT_TRUE(find("hotKeyRecorderDesktopManaged")->isVisible());
    // The desktop ended the session: the command stands in.
    registrar.setStatus(HotKeyNames::toggleFloatingTranslator, HotKeyRegistering::Status::unavailable);
    settle();
    EXPECT_FALSE(find("hotKeyRecorderDesktopManaged")->isVisible());
    EXPECT_TRUE(find("hotKeyRecorderCommandLine")->isVisible());
}

TEST_F(HotKeyRecorderTest, WithoutKeysFromTheDesktopTheCommandIsOfferedToCopy)
{
    registrar.setStatus(HotKeyNames::translateSelection, HotKeyRegistering::Status::unavailable);
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    load(HotKeyNames::translateSelection);
    qunsetenv("XDG_CURRENT_DESKTOP");
    EXPECT_FALSE(find("hotKeyRecorderField")->isVisible());
    ASSERT_TRUE(find("hotKeyRecorderCommandLine")->isVisible());
    EXPECT_EQ(find("hotKeyRecorderCommand")->property("text").toString(), QStringLiteral("lexo --translate-selection"));
    EXPECT_TRUE(find("hotKeyRecorderOpenSettings")->isVisible());
    capture(QStringLiteral("commandLine"));

    QGuiApplication::clipboard()->clear();
    loader.click(find("hotKeyRecorderCopy"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("lexo --translate-selection"));
    EXPECT_EQ(find("hotKeyRecorderCopy")->property("label").toString(), QStringLiteral("已复制"));
}

} // namespace
} // namespace lexo
