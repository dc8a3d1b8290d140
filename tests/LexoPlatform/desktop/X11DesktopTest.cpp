#include "LexoPlatform/MonotonicClock.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoPlatform/desktop/HotKeyNames.h"
#include "LexoPlatform/desktop/SelectionCapture.h"
#include "LexoPlatform/desktop/X11Clipboard.h"
#include "LexoPlatform/desktop/X11CopyShortcut.h"
#include "LexoPlatform/desktop/X11HotKeyRegistrar.h"
#include "LexoPlatform/desktop/X11PointerMonitor.h"
#include "LexoPlatform/desktop/X11SelectionReader.h"
#include "LexoPlatform/desktop/X11Session.h"
#include "LexoPlatform/desktop/X11TestClient.h"
#include "support/Await.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest/QTest>

#include <X11/keysym.h>
#include <xcb/xinput.h>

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
    // Returns once the server has handled every request the application sent before: what it
    // selected is then in force for the other client's next request.
    void syncSession() const { test::X11TestClient::roundTrip(session->connection()); }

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
    // A window of ours the window manager focuses, as the main window or the floating panel; focused
    // before the test goes on, so that no focus the manager gives a new window comes late.
    [[nodiscard]] static bool showFocused(QWindow &ours)
    {
        ours.setGeometry(200, 200, 300, 200);
        ours.show();
        ours.requestActivate();
        return QTest::qWaitForWindowActive(&ours, 5000);
    }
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
    client.hold({ XK_Control_L, XK_Alt_L, XK_a }, 1000);
    ASSERT_TRUE(test::waitFor([&] { return pressed.size() >= 1; }, 3000));
    settle();
    EXPECT_EQ(pressed.size(), 1);
}

TEST_F(X11HotKeyTest, EveryPressIsHeardOnceWhicheverWindowHasTheFocusAndOursKeepsIt)
{
    const auto hotKeys = registrar();
    QSignalSpy pressed(hotKeys.get(), &HotKeyRegistering::pressed);
    QWindow ours;
    ASSERT_TRUE(showFocused(ours));
    const struct {
        const char *focus;
        std::function<bool()> enter;
    } rows[] = {
        { "another program",
            [&] {
                client.activate("editor", "Editor");
                return test::waitFor([] { return QGuiApplication::focusWindow() == nullptr; }, 3000);
            } },
        { "ours",
            [&] {
                ours.requestActivate();
                return test::waitFor([&] { return ours.isActive(); }, 3000);
            } },
    };
    for (const auto &row : rows) {
        ASSERT_TRUE(row.enter()) << row.focus;
        settle();
        QSignalSpy focusChanges(qGuiApp, &QGuiApplication::focusWindowChanged);
        const qsizetype before = pressed.size();
        for (int press = 1; press <= 5; ++press) {
            pressCtrlAlt(XK_a);
            ASSERT_TRUE(test::waitFor([&] { return pressed.size() == before + press; }, 3000))
                << row.focus << ", press " << press;
            EXPECT_EQ(pressed.last().at(0).toString(), HotKeyNames::toggleFloatingTranslator);
        }
        // Five more in quick succession, a press often in the same millisecond as the release
        // before it.
        for (int press = 1; press <= 5; ++press)
            pressCtrlAlt(XK_a);
        // Held past the server's auto-repeat delay and Qt's wait for the focus to come back
        // (100 ms): one press, and the focus stays where it was.
        client.hold({ XK_Control_L, XK_Alt_L, XK_a }, 1000);
        // Ctrl+Alt+D, heard after everything sent before it, marks the end.
        pressCtrlAlt(XK_d);
        ASSERT_TRUE(
            test::waitFor([&] { return pressed.last().at(0).toString() == HotKeyNames::translateSelection; }, 3000))
            << row.focus;
        EXPECT_EQ(pressed.size(), before + 12) << row.focus;
        EXPECT_TRUE(focusChanges.isEmpty()) << row.focus;
    }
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

// The key presses a window of ours receives, as "<modifiers>+<key>".
class X11KeyRecorder final : public QObject {
public:
    QStringList presses;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<const QKeyEvent *>(event);
            presses.append(QKeySequence(key->keyCombination()).toString(QKeySequence::PortableText));
        }
        return false;
    }
};

TEST_F(X11HotKeyTest, WhileRecordingACombinationAnotherProgramHoldsReachesOurWindowAndIsToldApart)
{
    const QKeySequence held(QStringLiteral("Ctrl+Alt+J"));
    ASSERT_TRUE(client.grabKey(XK_j, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
    const auto hotKeys = registrar();
    QSignalSpy pressed(hotKeys.get(), &HotKeyRegistering::pressed);
    QWindow ours;
    ASSERT_TRUE(showFocused(ours));
    X11KeyRecorder keys;
    ours.installEventFilter(&keys);
    QSignalSpy focusChanges(qGuiApp, &QGuiApplication::focusWindowChanged);

    hotKeys->setRecording(true);
    pressCtrlAlt(XK_j);
    ASSERT_TRUE(test::waitFor([&] { return keys.presses.contains(u"Ctrl+Alt+J"); }, 3000))
        << keys.presses.join(u' ').toStdString();
    EXPECT_TRUE(hotKeys->isHeldElsewhere(held));
    EXPECT_FALSE(hotKeys->isHeldElsewhere(QKeySequence(QStringLiteral("Ctrl+Alt+K"))));
    // Ours, let go while recording, and after it.
    EXPECT_FALSE(hotKeys->isHeldElsewhere(QKeySequence(QStringLiteral("Ctrl+Alt+A"))));
    hotKeys->setRecording(false);
    EXPECT_FALSE(hotKeys->isHeldElsewhere(QKeySequence(QStringLiteral("Ctrl+Alt+A"))));
    EXPECT_TRUE(ours.isActive());
    EXPECT_TRUE(focusChanges.isEmpty());

    // Each program has its own combination again.
    pressCtrlAlt(XK_a);
    ASSERT_TRUE(test::waitFor([&] { return pressed.size() == 1; }, 3000));
    client.keysReceived.clear();
    pressCtrlAlt(XK_j);
    EXPECT_TRUE(test::waitFor([&] { return !client.keysReceived.filter(QStringLiteral("+6a")).isEmpty(); }, 3000));
    client.ungrabKey(XK_j, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
}

TEST_F(X11DesktopTest, ThePrimarySelectionIsReadTrimmedAndAHungOwnerGivesUpInTime)
{
    X11SelectionReader reader(*session);
    QSignalSpy owners(&reader, &X11SelectionReader::selectionOwnerChanged);
    SelectionCapture capture(reader, nullptr, nullptr, clock);
    syncSession();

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

    // A program that never answers: the event loop keeps running, and the read ends once its time is up.
    client.own("PRIMARY", { { "UTF8_STRING", "lost" } }, false);
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(10);
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(test::await(capture.readSelectedText()), std::nullopt);
    EXPECT_GE(elapsed.elapsed(), X11SelectionReader::readTimeout.count());
    // Slack for a loaded machine; a read blocked on the owner would never end and tick never.
    EXPECT_LT(elapsed.elapsed(), 5 * X11SelectionReader::readTimeout.count());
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

// Counts the XInput 2 events and PRIMARY owner changes that reach the application, ahead of the
// monitor (which keeps the raw button events to itself).
class X11InputCounter final : public X11EventListening {
public:
    explicit X11InputCounter(X11Session &session)
        : m_session(session)
        , m_opcode(xcb_get_extension_data(session.connection(), &xcb_input_id)->major_opcode)
        , m_ownerWatch(session.createHiddenWindow())
    {
        session.watchSelectionOwner(m_ownerWatch, XCB_ATOM_PRIMARY);
        session.addListener(this);
    }
    ~X11InputCounter() override { m_session.removeListener(this); }
    X11InputCounter(const X11InputCounter &) = delete;
    X11InputCounter &operator=(const X11InputCounter &) = delete;

    // Raw and window pointer events: motion and buttons.
    int pointerEvents = 0;
    int rawMotions = 0;
    int rawButtons = 0;
    int ownerChanges = 0;

    bool handleX11Event(const xcb_generic_event_t *event) override
    {
        if (m_session.selectionOwnerEvent(event, m_ownerWatch)) {
            ++ownerChanges;
        } else if ((event->response_type & 0x7f) == XCB_GE_GENERIC) {
            const auto *generic = reinterpret_cast<const xcb_ge_generic_event_t *>(event);
            if (generic->extension == m_opcode) {
                switch (generic->event_type) {
                case XCB_INPUT_RAW_MOTION:
                case XCB_INPUT_RAW_BUTTON_PRESS:
                case XCB_INPUT_RAW_BUTTON_RELEASE:
                case XCB_INPUT_MOTION:
                case XCB_INPUT_BUTTON_PRESS:
                case XCB_INPUT_BUTTON_RELEASE:
                    ++pointerEvents;
                    break;
                default:
                    break;
                }
                rawMotions += generic->event_type == XCB_INPUT_RAW_MOTION;
                rawButtons += generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS
                    || generic->event_type == XCB_INPUT_RAW_BUTTON_RELEASE;
            }
        }
        return false;
    }

private:
    X11Session &m_session;
    quint8 m_opcode;
    xcb_window_t m_ownerWatch;
};

QString describe(const GlobalPointerEvent &event)
{
    using Kind = GlobalPointerEvent::Kind;
    const char *kind = event.kind == Kind::leftDown ? "leftDown"
        : event.kind == Kind::leftUp                ? "leftUp"
        : event.kind == Kind::rightDown             ? "rightDown"
                                                    : "leftDragged";
    return QStringLiteral("%1 %2,%3 x%4")
        .arg(QLatin1String(kind))
        .arg(event.position.x())
        .arg(event.position.y())
        .arg(event.clickCount);
}

constexpr quint8 kLeft = 1;
constexpr quint8 kRight = 3;

// The monitor hearing XTest buttons and moves of the other client.
class X11PointerTest : public X11DesktopTest {
protected:
    using Kind = GlobalPointerEvent::Kind;

    void SetUp() override
    {
        X11DesktopTest::SetUp();
        if (IsSkipped())
            return;
        counter = std::make_unique<X11InputCounter>(*session);
        monitor = std::make_unique<X11PointerMonitor>(*session);
        ASSERT_TRUE(monitor->isAvailable());
        // The marker lies on another program's window: a click on the bare root window may open a
        // window manager's menu, which takes the keyboard and pointer.
        client.showWindow({ marker - QPoint(20, 20), QSize(40, 40) }, 0xffffff);
        client.movePointer(marker);
        client.sync();
    }
    void TearDown() override
    {
        recording.reset();
        monitor.reset();
        counter.reset();
    }
    void record()
    {
        recording = monitor->addMonitor(
            GlobalPointerMonitoring::Kinds(Kind::leftDown) | Kind::leftUp | Kind::leftDragged | Kind::rightDown,
            [this](const GlobalPointerEvent &event) { events.append(describe(event)); });
        // The server hears the other client's buttons for us only once it has taken the selection.
        syncSession();
    }
    // Waits until the application has seen `count` raw button events in all, so that the pointer
    // is asked where it is before it moves on.
    [[nodiscard]] bool heardButtons(int count) const
    {
        return test::waitFor([&] { return counter->rawButtons >= count; }, 3000);
    }
    // The left button pressed at `from`, dragged to `to` and released there; `during` runs while it
    // is down, after the press was heard.
    void drag(QPoint from, QPoint to, const std::function<void()> &during = {})
    {
        const int heard = counter->rawButtons;
        client.movePointer(from);
        client.pressButton(kLeft);
        ASSERT_TRUE(heardButtons(heard + 1));
        for (int step = 1; step <= 4; ++step)
            client.movePointer(from + (to - from) * step / 4);
        if (during)
            during();
        client.releaseButton(kLeft);
        ASSERT_TRUE(heardButtons(heard + 2));
    }
    // `button` clicked `times` at `position`, until the application has heard it.
    void clickAt(QPoint position, quint8 button = kLeft, int times = 1)
    {
        const int heard = counter->rawButtons;
        client.movePointer(position);
        client.click(button, times);
        ASSERT_TRUE(heardButtons(heard + 2 * times));
    }
    // A right click at `marker`: once it is heard, so is everything sent before it.
    void clickMarker() { clickAt(marker, kRight); }
    // A window of ours at 300,300 (200 x 150), placed where asked, as the application's own
    // tooltip-like windows are.
    [[nodiscard]] bool showOurs()
    {
        ours.setFlags(Qt::ToolTip | Qt::FramelessWindowHint);
        ours.setGeometry(300, 300, 200, 150);
        ours.show();
        return QTest::qWaitForWindowExposed(&ours);
    }
    QWindow ours;
    const QPoint marker { 40, 700 };
    std::unique_ptr<X11InputCounter> counter;
    std::unique_ptr<X11PointerMonitor> monitor;
    std::unique_ptr<GlobalPointerMonitoring::Monitor> recording;
    QStringList events;
};

TEST_F(X11PointerTest, ADragIsHeardWithItsEndsAndTheSelectionTakenDuringItIsFresh)
{
    record();
    // An older selection is not this gesture's.
    client.own("PRIMARY", { { "UTF8_STRING", "old" } });
    drag({ 100, 100 }, { 260, 130 });
    EXPECT_EQ(events, (QStringList { "leftDown 100,100 x1", "leftDragged 260,130 x1", "leftUp 260,130 x1" }));
    EXPECT_FALSE(monitor->selectionTakenSinceLastPress());

    events.clear();
    const int owners = counter->ownerChanges;
    drag({ 100, 200 }, { 300, 200 }, [&] { client.own("PRIMARY", { { "UTF8_STRING", "new" } }); });
    EXPECT_EQ(events, (QStringList { "leftDown 100,200 x1", "leftDragged 300,200 x1", "leftUp 300,200 x1" }));
    EXPECT_GT(counter->ownerChanges, owners);
    EXPECT_TRUE(monitor->selectionTakenSinceLastPress());
    EXPECT_EQ(monitor->pointerPosition(), QPoint(300, 200));

    // The next press makes it stale again; the application's own selection is not another's.
    drag({ 100, 300 }, { 300, 300 }, [] { QGuiApplication::clipboard()->setText("ours", QClipboard::Selection); });
    ASSERT_TRUE(test::waitFor([&] { return counter->ownerChanges > owners + 1; }, 3000));
    EXPECT_FALSE(monitor->selectionTakenSinceLastPress());
}

TEST_F(X11PointerTest, ClicksAreCountedWithinTheIntervalAndDistanceOfTheLastPress)
{
    const QPoint at { 200, 200 };
    const struct {
        const char *name;
        std::function<void()> gesture;
        QStringList expected;
    } rows[] = {
        { "single", [&] { clickAt(at); }, { "leftDown 200,200 x1", "leftUp 200,200 x1" } },
        { "double", [&] { clickAt(at, kLeft, 2); },
            { "leftDown 200,200 x1", "leftUp 200,200 x1", "leftDown 200,200 x2", "leftUp 200,200 x2" } },
        { "triple", [&] { clickAt(at, kLeft, 3); },
            { "leftDown 200,200 x1", "leftUp 200,200 x1", "leftDown 200,200 x2", "leftUp 200,200 x2",
                "leftDown 200,200 x3", "leftUp 200,200 x3" } },
        { "within the drag distance",
            [&] {
                clickAt(at);
                clickAt(at + QPoint(4, 4));
            },
            { "leftDown 200,200 x1", "leftUp 200,200 x1", "leftDown 204,204 x2", "leftUp 204,204 x2" } },
        { "beyond it",
            [&] {
                clickAt(at);
                clickAt(at + QPoint(40, 0));
            },
            { "leftDown 200,200 x1", "leftUp 200,200 x1", "leftDown 240,200 x1", "leftUp 240,200 x1" } },
        { "right", [&] { clickAt(at, kRight); }, { "rightDown 200,200 x1" } },
        { "middle", [&] { clickAt(at, 2); }, {} },
    };
    for (const auto &row : rows) {
        // A monitor of its own: no earlier press counts.
        recording.reset();
        monitor = std::make_unique<X11PointerMonitor>(*session);
        events.clear();
        record();
        row.gesture();
        clickMarker();
        ASSERT_FALSE(events.isEmpty()) << row.name;
        events.removeLast();
        EXPECT_EQ(events, row.expected) << row.name;
    }
}

TEST_F(X11PointerTest, AClickAfterADragStartsNoDoubleClick)
{
    record();
    drag({ 200, 200 }, { 200, 260 });
    clickAt({ 200, 260 });
    clickMarker();
    EXPECT_EQ(events.mid(3, 2), (QStringList { "leftDown 200,260 x1", "leftUp 200,260 x1" }));
}

TEST_F(X11PointerTest, AThousandPointerMovesReachNoHandlerAndNoInputEvent)
{
    record();
    const int before = counter->pointerEvents;
    for (int move = 0; move < 1000; ++move)
        client.movePointer({ 100 + move % 400, 100 + move / 4 });
    clickMarker();
    EXPECT_EQ(events, QStringList { "rightDown 40,700 x1" });
    EXPECT_EQ(counter->rawMotions, 0);
    // The marker's press and release only.
    EXPECT_EQ(counter->pointerEvents - before, 2);
}

TEST_F(X11PointerTest, PressesOverOurVisibleWindowsAreDroppedWithTheirReleases)
{
    ASSERT_TRUE(showOurs());
    record();

    clickAt({ 350, 350 }, kLeft, 2);
    clickAt({ 350, 350 }, kRight);
    drag({ 400, 400 }, { 700, 400 });
    clickMarker();
    EXPECT_EQ(events, QStringList { "rightDown 40,700 x1" });

    // Hidden, the same place is another application's.
    ours.hide();
    events.clear();
    clickAt({ 350, 350 });
    clickMarker();
    EXPECT_EQ(events, (QStringList { "leftDown 350,350 x1", "leftUp 350,350 x1", "rightDown 40,700 x1" }));
}

TEST_F(X11PointerTest, PressesOnAnotherProgramsWindowAboveOursAreHeard)
{
    ASSERT_TRUE(showOurs());
    // Over the right half of ours, as a terminal raised over the main window.
    client.showWindow({ 400, 250, 250, 250 }, 0xffffff);
    record();

    clickAt({ 450, 350 }, kLeft, 2);
    clickAt({ 450, 350 }, kRight);
    // Pressed on the half of ours that shows: ours, released over the other window or not.
    drag({ 350, 350 }, { 450, 400 });
    clickMarker();
    EXPECT_EQ(events,
        (QStringList { "leftDown 450,350 x1", "leftUp 450,350 x1", "leftDown 450,350 x2", "leftUp 450,350 x2",
            "rightDown 450,350 x1", "rightDown 40,700 x1" }));
}

TEST_F(X11PointerTest, RawButtonsAreSelectedOnlyWhileAMonitorIsInstalled)
{
    record();
    clickMarker();
    EXPECT_EQ(events.size(), 1);
    recording.reset();
    syncSession();
    const int before = counter->pointerEvents;
    client.click(kLeft);
    client.click(kRight);
    client.sync();

    record();
    clickMarker();
    EXPECT_EQ(events.size(), 2);
    EXPECT_EQ(counter->pointerEvents - before, 2);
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
