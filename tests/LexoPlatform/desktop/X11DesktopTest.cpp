#include "LexoPlatform/MonotonicClock.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoPlatform/desktop/HotKeyNames.h"
#include "LexoPlatform/desktop/SelectionCapture.h"
#include "LexoPlatform/desktop/X11Clipboard.h"
#include "LexoPlatform/desktop/X11CopyShortcut.h"
#include "LexoPlatform/desktop/X11HotKeyRegistrar.h"
#include "LexoPlatform/desktop/X11SelectionReader.h"
#include "LexoPlatform/desktop/X11Session.h"
#include "LexoPlatform/desktop/X11TestClient.h"
#include "support/Await.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSignalSpy>

#include <X11/keysym.h>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using ms = std::chrono::milliseconds;

// The adaptors against a real X server: run under Xvfb (label "xvfb"); on the offscreen platform
// they skip. The other client stands for the programs around the application.
class X11DesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != u"xcb")
            GTEST_SKIP() << "X11 adaptors are checked under Xvfb";
        session = X11Session::open();
        ASSERT_TRUE(session);
        ASSERT_TRUE(client.isConnected());
    }
    // Lets the two clients and the server exchange what is pending.
    void settle(int milliseconds = 60)
    {
        QElapsedTimer timer;
        timer.start();
        test::waitFor([&] { return timer.elapsed() >= milliseconds; }, milliseconds + 1000);
    }

    std::unique_ptr<X11Session> session;
    test::X11TestClient client;
    MonotonicClock clock;
};

class X11HotKeyTest : public X11DesktopTest {
protected:
    test::TempSettings settings;
    SettingsUserDefaults defaults { settings.settings() };

    std::unique_ptr<X11HotKeyRegistrar> registrar()
    {
        auto made = std::make_unique<X11HotKeyRegistrar>(*session, defaults);
        for (const HotKeyNames::Definition &definition : HotKeyNames::all())
            made->define(definition.name, definition.defaultShortcut);
        return made;
    }
    void pressCtrlAlt(quint32 keysym) { client.tap({ XK_Control_L, XK_Alt_L, keysym }); }
};

TEST_F(X11HotKeyTest, CtrlAltAIsHeardOncePerPressAlsoWithNumLockOn)
{
    const auto hotKeys = registrar();
    QSignalSpy pressed(hotKeys.get(), &HotKeyRegistering::pressed);
    EXPECT_EQ(hotKeys->status(HotKeyNames::toggleFloatingTranslator), HotKeyRegistering::Status::active);

    pressCtrlAlt(XK_a);
    ASSERT_TRUE(test::waitFor([&] { return pressed.size() == 1; }, 3000));
    EXPECT_EQ(pressed.at(0).at(0).toString(), HotKeyNames::toggleFloatingTranslator);
    // The key's server time, for the window that answers to take the focus.
    EXPECT_TRUE(pressed.at(0).at(1).toString().startsWith(u"_TIME")) << pressed.at(0).at(1).toString().toStdString();
    EXPECT_GT(pressed.at(0).at(1).toString().mid(5).toULong(), 0u);

    client.tap({ XK_Num_Lock });
    pressCtrlAlt(XK_d);
    ASSERT_TRUE(test::waitFor([&] { return pressed.size() == 2; }, 3000));
    EXPECT_EQ(pressed.at(1).at(0).toString(), HotKeyNames::translateSelection);
    client.tap({ XK_Num_Lock });

    // Other combinations are not ours.
    client.tap({ XK_Control_L, XK_a });
    client.tap({ XK_Control_L, XK_Alt_L, XK_Shift_L, XK_a });
    settle();
    EXPECT_EQ(pressed.size(), 2);
}

TEST_F(X11HotKeyTest, AHeldKeyIsOnePress)
{
    const auto hotKeys = registrar();
    QSignalSpy pressed(hotKeys.get(), &HotKeyRegistering::pressed);
    client.press(XK_Control_L);
    client.press(XK_Alt_L);
    client.press(XK_a);
    // Past the server's auto-repeat delay (660 ms), the key repeats every 40 ms.
    settle(1000);
    client.release(XK_a);
    client.release(XK_Alt_L);
    client.release(XK_Control_L);
    ASSERT_TRUE(test::waitFor([&] { return pressed.size() >= 1; }, 3000));
    settle();
    EXPECT_EQ(pressed.size(), 1);
}

TEST_F(X11HotKeyTest, ACombinationAnotherProgramHoldsIsRefusedAndTheOldChoiceKept)
{
    ASSERT_TRUE(client.grabKey(XK_d, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
    const auto hotKeys = registrar();
    EXPECT_EQ(hotKeys->status(HotKeyNames::translateSelection), HotKeyRegistering::Status::refused);
    EXPECT_EQ(hotKeys->status(HotKeyNames::toggleFloatingTranslator), HotKeyRegistering::Status::active);

    ASSERT_TRUE(client.grabKey(XK_F7, XCB_MOD_MASK_CONTROL));
    EXPECT_FALSE(hotKeys->setShortcut(HotKeyNames::toggleFloatingTranslator, QKeySequence(QStringLiteral("Ctrl+F7"))));
    EXPECT_EQ(hotKeys->shortcut(HotKeyNames::toggleFloatingTranslator), QKeySequence(QStringLiteral("Ctrl+Alt+A")));
    EXPECT_EQ(hotKeys->status(HotKeyNames::toggleFloatingTranslator), HotKeyRegistering::Status::active);
    // The other name's combination is not taken either.
    EXPECT_FALSE(hotKeys->setShortcut(HotKeyNames::translateSelection, QKeySequence(QStringLiteral("Ctrl+Alt+A"))));

    // A free one is taken, kept and heard; the old one is let go.
    QSignalSpy pressed(hotKeys.get(), &HotKeyRegistering::pressed);
    EXPECT_TRUE(
        hotKeys->setShortcut(HotKeyNames::toggleFloatingTranslator, QKeySequence(QStringLiteral("Meta+Shift+F8"))));
    EXPECT_EQ(defaults.value(QStringLiteral("lexo.hotkeys.toggleFloatingTranslator")).toString(),
        QStringLiteral("Meta+Shift+F8"));
    EXPECT_TRUE(client.grabKey(XK_a, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
    client.ungrabKey(XK_a, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
    client.tap({ XK_Super_L, XK_Shift_L, XK_F8 });
    ASSERT_TRUE(test::waitFor([&] { return pressed.size() == 1; }, 3000));
    client.ungrabKey(XK_d, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
    client.ungrabKey(XK_F7, XCB_MOD_MASK_CONTROL);
}

TEST_F(X11HotKeyTest, RecordingLetsGoOfTheGrabsUntilItEnds)
{
    const auto hotKeys = registrar();
    QSignalSpy pressed(hotKeys.get(), &HotKeyRegistering::pressed);
    hotKeys->setRecording(true);
    pressCtrlAlt(XK_a);
    settle();
    EXPECT_EQ(pressed.size(), 0);
    hotKeys->setRecording(false);
    pressCtrlAlt(XK_a);
    ASSERT_TRUE(test::waitFor([&] { return pressed.size() == 1; }, 3000));
}

TEST_F(X11DesktopTest, ThePrimarySelectionIsReadTrimmedAndAHungOwnerGivesUpInTime)
{
    X11SelectionReader reader(*session);
    QSignalSpy owners(&reader, &X11SelectionReader::selectionOwnerChanged);
    SelectionCapture capture(reader, nullptr, nullptr, clock);

    client.own("PRIMARY", { { "UTF8_STRING", "  word\n" } });
    ASSERT_TRUE(test::waitFor([&] { return owners.size() >= 1; }, 3000));
    EXPECT_NE(owners.last().at(0).toUInt(), 0u);
    EXPECT_EQ(test::await(capture.readSelectedText()), QStringLiteral("word"));

    client.own("PRIMARY", { { "UTF8_STRING", "中文 text" } });
    EXPECT_EQ(test::await(capture.readSelectedTextWithRetry()), QStringLiteral("中文 text"));

    // A long selection comes in pieces.
    client.incrementalAbove = 1000;
    const QByteArray longText = QByteArray(4500, 'x') + "end";
    client.own("PRIMARY", { { "UTF8_STRING", longText } });
    EXPECT_EQ(test::await(capture.readSelectedText()), QString::fromLatin1(longText));

    // A program that never answers: the event loop keeps running, and the read ends near 120 ms.
    client.own("PRIMARY", { { "UTF8_STRING", "lost" } }, false);
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(10);
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(test::await(capture.readSelectedText()), std::nullopt);
    EXPECT_GE(elapsed.elapsed(), 115);
    // Slack for a loaded machine; a read blocked on the owner would take seconds and tick never.
    EXPECT_LT(elapsed.elapsed(), 1000);
    EXPECT_GE(ticks, 3);

    // The next owner is read again.
    client.own("PRIMARY", { { "UTF8_STRING", "back" } });
    EXPECT_EQ(test::await(capture.readSelectedText()), QStringLiteral("back"));
}

class X11CopyTest : public X11DesktopTest {
protected:
    void SetUp() override
    {
        X11DesktopTest::SetUp();
        if (IsSkipped())
            return;
        clipboard = std::make_unique<X11Clipboard>(*session);
        copyShortcut = std::make_unique<X11CopyShortcut>(*session, clock);
        reader = std::make_unique<X11SelectionReader>(*session);
        capture = std::make_unique<SelectionCapture>(*reader, clipboard.get(), copyShortcut.get(), clock);
        client.own("CLIPBOARD", before);
        client.copyText = QByteArray("  copied words\n");
        settle();
    }

    const QMap<QByteArray, QByteArray> before { { "UTF8_STRING", "old text" }, { "text/html", "<b>old</b>" },
        { "application/x-lexo-test", QByteArray("\x00\x01\x02", 3) } };
    std::unique_ptr<X11Clipboard> clipboard;
    std::unique_ptr<X11CopyShortcut> copyShortcut;
    std::unique_ptr<X11SelectionReader> reader;
    std::unique_ptr<SelectionCapture> capture;
};

TEST_F(X11CopyTest, AnEditorGetsOneCtrlCAndItsClipboardComesBackWhole)
{
    client.activate("gedit", "Gedit");
    settle();
    EXPECT_EQ(test::await(capture->copySelectionFallback()), QStringLiteral("copied words"));
    const QStringList copies = client.keysReceived.filter(QStringLiteral("+63"));
    EXPECT_EQ(copies, QStringList { QStringLiteral("%1+63").arg(XCB_MOD_MASK_CONTROL) });

    const std::optional<PasteboardSnapshot> restored = test::await(capture->snapshotPasteboard(clock.now() + ms(1000)));
    ASSERT_TRUE(restored);
    ASSERT_EQ(restored->size(), 1);
    EXPECT_EQ(restored->first().value(QStringLiteral("UTF8_STRING")), "old text");
    EXPECT_EQ(restored->first().value(QStringLiteral("text/html")), "<b>old</b>");
    EXPECT_EQ(restored->first().value(QStringLiteral("application/x-lexo-test")), QByteArray("\x00\x01\x02", 3));
}

TEST_F(X11CopyTest, ATerminalGetsNoKeyAndTheClipboardIsLeftAlone)
{
    client.activate("xterm", "XTerm");
    settle();
    const qint64 count = clipboard->changeCount();
    EXPECT_EQ(test::await(capture->copySelectionFallback()), std::nullopt);
    settle();
    EXPECT_TRUE(client.keysReceived.isEmpty());
    EXPECT_EQ(clipboard->changeCount(), count);
}

TEST_F(X11CopyTest, NoCopyIsSentWhileAKeyStaysDown)
{
    client.activate("gedit", "Gedit");
    settle();
    client.press(XK_Alt_L);
    settle();
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(test::await(copyShortcut->readyToCopy()));
    EXPECT_GE(elapsed.elapsed(), 490);
    client.release(XK_Alt_L);
    settle();
    EXPECT_TRUE(test::await(copyShortcut->readyToCopy()));
}

TEST(X11CopyShortcutTest, TerminalsAreToldByTheirWindowClass)
{
    for (const char *name :
        { "XTerm", "xterm", "Gnome-terminal", "konsole", "kitty", "Alacritty", "URxvt", "st-256color" })
        EXPECT_TRUE(X11CopyShortcut::isTerminalClass(QString::fromLatin1(name))) << name;
    for (const char *name : { "Gedit", "firefox", "libreoffice-writer", "code" })
        EXPECT_FALSE(X11CopyShortcut::isTerminalClass(QString::fromLatin1(name))) << name;
}

TEST(X11HotKeyCombinationTest, ShortcutsMapToKeySymbolsAndModifierMasks)
{
    using Combination = X11HotKeyRegistrar::Combination;
    const struct {
        const char *shortcut;
        std::optional<Combination> expected;
    } rows[] = {
        { "Ctrl+Alt+A", Combination { XK_a, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 } },
        { "Meta+Shift+F8", Combination { XK_F8, XCB_MOD_MASK_4 | XCB_MOD_MASK_SHIFT } },
        { "Ctrl+Alt+5", Combination { XK_5, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 } },
        { "Ctrl+PgDown", Combination { XK_Next, XCB_MOD_MASK_CONTROL } },
        { "", std::nullopt },
        { "Ctrl+A, Ctrl+B", std::nullopt },
    };
    for (const auto &row : rows)
        EXPECT_EQ(X11HotKeyRegistrar::combinationFor(QKeySequence(QString::fromLatin1(row.shortcut))), row.expected)
            << row.shortcut;
}

} // namespace
} // namespace lexo
