/*
 * Drives the floating translator's controller with fake hot keys, panels, accessibility tree and
 * clock, and checks in which order the panel shows, takes the focus, reads the selection and
 * submits it. The fixture shares one log: the fake panel's calls land there, and make() adds the
 * focus ticks and the submits, so that a whole sequence compares as one string. A test calls
 * make() first, since the controller and its hot keys exist only after it, then presses a key and
 * runs the event loop or moves the clock. The placement test at the end needs no controller.
 */
#include "LexoFeatures/FloatingTranslator/FloatingTranslatorController.h"

#include "LexoFeatures/Accounts/AccountModel.h"
#include "LexoFeatures/Capture/CaptureFakes.h"
#include "LexoFeatures/Capture/FloatingFocusCoordinator.h"
#include "LexoFeatures/FloatingTranslator/FakeFloatingPanel.h"
#include "LexoFeatures/FloatingTranslator/FloatingPinState.h"
#include "LexoFeatures/FloatingTranslator/GateAccountModel.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoPlatform/desktop/HotKeyNames.h"
#include "LexoPlatform/desktop/SelectionCapture.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"
#include "support/fakes/FakeHotKeyRegistrar.h"
#include "support/fakes/FakeSelectionRoles.h"
#include "support/fakes/FakeVoiceCapture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using Session = DesktopCapabilities::Session;

// Counts the writes of the pin key on top of a real settings file.
class PinCountingDefaults final : public UserDefaults {
public:
    explicit PinCountingDefaults(QSettings &settings)
        : m_inner(settings)
    {
    }
    // Counts calls, not changes: writing the value already stored adds one too.
    int pinWrites = 0;

    [[nodiscard]] QVariant value(const QString &key) const override { return m_inner.value(key); }
    void setValue(const QString &key, const QVariant &value) override
    {
        if (key == FloatingPinState::pinnedKey)
            ++pinWrites;
        // Forwarded after the count, so the pin still reaches the settings file and can be read
        // back from it.
        m_inner.setValue(key, value);
    }
    void removeValue(const QString &key) override { m_inner.removeValue(key); }

private:
    SettingsUserDefaults m_inner;
};

// Lets every queued step run, turn after turn.
void settleTurns()
{
    // A step may queue a further one, so several passes are made for such a chain to finish
    // without waiting on a timer.
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
}

// Where the last translation was asked, as its finished turn tells the server.
CaptureEntryPoint askedFrom(test::CaptureRig &capture)
{
    // last() needs an entry, so a translation must have been asked before this is called.
    const QString query = capture.translation.queries.last();
    capture.translation.streams.last().push(test::Event::done(test::result(query)));
    // The upsert comes some turns after the finished stream. On a timeout main is returned, which
    // is not the selection the callers expect, so their comparison fails and the empty list is
    // never read.
    if (!test::waitFor([&] { return !capture.sync.upserts.isEmpty(); }))
        return CaptureEntryPoint::main;
    return capture.sync.upserts.last().entryPoint;
}

// Members are built from top to bottom and destroyed in reverse: the selection and the defaults
// refer to members declared above them, and the controller stands last so that it goes before
// everything it was given.
class FloatingTranslatorControllerTest : public ::testing::Test {
protected:
    test::TempSettings settings;
    PinCountingDefaults defaults { settings.settings() };
    test::CaptureRig capture;
    test::FakeVoiceCapture voice;
    test::FakeHotKeyRegistrar hotKeys;
    test::ManualClock clock { true };
    test::FakeAccessibilityReading tree;
    test::FakePasteboard pasteboard { clock };
    test::FakeCopyShortcut copy;
    SelectionCapture selection { tree, &pasteboard, &copy, clock };
    test::FakeFloatingPanels panels;
    std::unique_ptr<FloatingTranslatorController> controller;

    void make(Session session = Session::x11, AccountModel *cnAccount = nullptr)
    {
        controller = std::make_unique<FloatingTranslatorController>(capture.vm(), &voice, cnAccount, hotKeys, selection,
            DesktopCapabilities { session }, defaults, clock, panels);
        // A step apart from construction, and needed before a test can press a key through
        // hotKeys.activate().
        controller->registerHotKeys();
        QObject::connect(&controller->focusCoordinator(), &FloatingFocusCoordinator::focusTickChanged, [this] {
            panels.log.append(QStringLiteral("focusTick %1").arg(controller->focusCoordinator().focusTick()));
        });
        // The queue outlives the controller, so a second make() in the same test would connect
        // again and log each submit twice.
        QObject::connect(&capture.queue(), &CaptureTurnQueue::submitTickChanged,
            [this] { panels.log.append(QStringLiteral("submit")); });
    }
    void select(const QString &text)
    {
        // The same id serves as the focus and as the node's key, so that looking up the focused
        // node leads to this text.
        tree.focused = 7;
        tree.nodes.insert(7, { std::nullopt, text });
    }
    // Dereferences the pointer unchecked, so the controller must have opened the panel once
    // before.
    test::FakeFloatingPanel &panel() const { return *panels.panel; }
    [[nodiscard]] std::string log() const { return panels.log.join(QStringLiteral(" | ")).toStdString(); }
};

// The press shows and activates the panel within the call, with the key's token passed on
// unchanged; the focus tick and the submit wait for the event loop.
TEST_F(FloatingTranslatorControllerTest, ASelectionIsShownThenSubmittedOneTurnLater)
{
    make();
    // The blanks and the line break show that the text is trimmed: "word" is what gets asked.
    select(QStringLiteral("  word \n"));
    hotKeys.activate(HotKeyNames::translateSelection, QStringLiteral("_TIME42"));
    EXPECT_EQ(log(), "show | activate _TIME42");
    EXPECT_TRUE(capture.translation.queries.isEmpty());

    settleTurns();
    EXPECT_EQ(log(), "show | activate _TIME42 | focusTick 1 | submit");
    EXPECT_EQ(capture.translation.queries, QStringList { QStringLiteral("word") });
    EXPECT_EQ(askedFrom(capture), CaptureEntryPoint::selection);
    // The input is empty again after the submit, so the asked text does not linger in it.
    EXPECT_EQ(capture.queue().inputText(), QString());
    // The tree supplied the text, so the copy shortcut was not needed.
    EXPECT_EQ(copy.posts, 0);
}

// Nothing is focused in the tree here, so one copy is posted instead. That path takes several
// turns, which is why the test waits for the panel rather than looking right after the press.
TEST_F(FloatingTranslatorControllerTest, WithoutASelectionTheCopyIsTriedAndThePanelOpensEmpty)
{
    make();
    hotKeys.activate(HotKeyNames::translateSelection, QString());
    ASSERT_TRUE(test::waitFor([&] { return panels.made == 1; }));
    settleTurns();
    EXPECT_EQ(copy.posts, 1);
    // The two blanks after "activate" come from the empty token: one ends the entry, the other
    // begins the separator.
    EXPECT_EQ(log(), "show | activate  | focusTick 1");
    EXPECT_TRUE(capture.translation.queries.isEmpty());
}

TEST_F(FloatingTranslatorControllerTest, UnderWaylandThePanelTakesTheFocusBeforeTheSelectionIsRead)
{
    make(Session::wayland);
    select(QStringLiteral("word"));
    hotKeys.activate(HotKeyNames::translateSelection, QStringLiteral("token-1"));
    EXPECT_EQ(log(), "show | activate token-1");
    // The log does not record reads, so this empty list is what proves that the panel was
    // activated before the selection was touched.
    EXPECT_TRUE(tree.selectedTextReads.isEmpty());
    settleTurns();
    EXPECT_EQ(log(), "show | activate token-1 | focusTick 1 | submit");
    EXPECT_EQ(capture.translation.queries, QStringList { QStringLiteral("word") });
    EXPECT_EQ(askedFrom(capture), CaptureEntryPoint::selection);
    EXPECT_EQ(copy.posts, 0);
}

TEST_F(FloatingTranslatorControllerTest, UnderWaylandTheReadWaitsForTheFocusUntilItsDeadline)
{
    using std::chrono::milliseconds;
    // Set before the first press: with the clock still and the panel not activating by itself, the
    // test alone decides whether the focus or the deadline comes first.
    clock.setAutomatic(false);
    panels.activatesAtOnce = false;
    make(Session::wayland);
    select(QStringLiteral("word"));
    // The focus comes 120 ms after the request: the selection is read then, at every press.
    for (int press = 1; press <= 3; ++press) {
        hotKeys.activate(HotKeyNames::translateSelection, QStringLiteral("token-%1").arg(press));
        // Lets the press get as far as its wait before the clock moves, so that the 120 ms count
        // against the deadline.
        settleTurns();
        const milliseconds start = clock.now();
        clock.advance(milliseconds(120));
        EXPECT_TRUE(tree.selectedTextReads.isEmpty()) << press;
        panel().takeFocus();
        settleTurns();
        EXPECT_EQ(tree.selectedTextReads.size(), 1) << press;
        // No time passed beyond the 120 ms, so the focus started the read and not the deadline.
        EXPECT_EQ(clock.now() - start, milliseconds(120)) << press;
        // Cleared, and the focus taken away below, so that the next press has to wait anew and a
        // size of 1 means one read for that press.
        tree.selectedTextReads.clear();
        panel().loseFocus();
        settleTurns();
    }

    // A focus that never comes: the selection is read at the deadline all the same.
    hotKeys.activate(HotKeyNames::translateSelection, QStringLiteral("token-4"));
    settleTurns();
    // The deadline is tried from both sides: one millisecond short of focusWait nothing is read,
    // and the last millisecond brings the read.
    clock.advance(FloatingTranslatorController::focusWait - milliseconds(1));
    EXPECT_TRUE(tree.selectedTextReads.isEmpty());
    clock.advance(milliseconds(1));
    settleTurns();
    EXPECT_EQ(tree.selectedTextReads.size(), 1);
}

TEST_F(FloatingTranslatorControllerTest, TheToggleHidesOnlyAnActivePanelAndReusesIt)
{
    make();
    const struct {
        const char *state;
        bool visible;
        bool active;
        bool visibleAfter;
        bool activated;
    } rows[] = {
        { "visible and active", true, true, false, false },
        { "visible behind another application", true, false, true, true },
        { "hidden", false, false, true, true },
    };
    // The panel must exist before the rows can set its state. This opening also gives the first of
    // the focus ticks counted at the end.
    controller->showPanel();
    for (const auto &row : rows) {
        panel().visible = row.visible;
        panel().active = row.active;
        // Emptied for each row, since an "activate t" left by an earlier row would be found again.
        panels.log.clear();
        hotKeys.activate(HotKeyNames::toggleFloatingTranslator, QStringLiteral("t"));
        EXPECT_EQ(panel().visible, row.visibleAfter) << row.state;
        EXPECT_EQ(panels.log.contains(QStringLiteral("activate t")), row.activated) << row.state;
    }
    settleTurns();
    EXPECT_EQ(panels.made, 1);
    // One tick from the opening and one from each of the two rows that activate: 1 + 2 = 3. The
    // row that hides adds none.
    EXPECT_EQ(controller->focusCoordinator().focusTick(), 3);
}

TEST_F(FloatingTranslatorControllerTest, LosingTheFocusHidesTheUnpinnedPanelOneTurnLater)
{
    make();
    const struct {
        const char *state;
        bool pinned;
        bool focusInChild;
        bool recording;
        bool hidden;
    } rows[] = {
        { "unpinned", false, false, false, true },
        { "pinned", true, false, false, false },
        { "focus in its own dialog", false, true, false, false },
        { "recording", false, false, true, false },
    };
    for (const auto &row : rows) {
        // Brings back a panel that an earlier row hid, and lets its focus steps finish before the
        // focus is lost.
        controller->showPanel();
        settleTurns();
        // The pin, the child focus and the recording are set in every row, so that no row inherits
        // a reason to stay from the one before.
        controller->pinState().setPinned(row.pinned);
        panel().focusInChild = row.focusInChild;
        if (row.recording)
            (void)voice.start();
        else
            voice.cancel();
        panel().loseFocus();
        // The loss itself hides nothing yet; the panel goes in a later turn, and only if nothing
        // holds it.
        EXPECT_TRUE(panel().visible) << row.state;
        settleTurns();
        EXPECT_EQ(!panel().visible, row.hidden) << row.state;
    }
}

TEST_F(FloatingTranslatorControllerTest, ThePinIsWrittenOnEveryAssignmentAndSurvivesARestart)
{
    make();
    controller->pinState().setPinned(true);
    // Assigning the same value still writes, hence a count of 2.
    controller->pinState().setPinned(true);
    EXPECT_EQ(defaults.pinWrites, 2);

    // With the controller gone and the file opened anew, the restored state has only the stored
    // value to start from.
    controller.reset();
    const std::unique_ptr<QSettings> relaunched = settings.reopen();
    SettingsUserDefaults reopened(*relaunched);
    FloatingPinState restored(reopened, DesktopCapabilities {});
    EXPECT_TRUE(restored.isPinned());
}

TEST_F(FloatingTranslatorControllerTest, WithoutAChinaSessionTextIsDroppedUntilASessionComes)
{
    test::GateAccountModel account(clock);
    account.start();
    // The signed-out state arrives through a stream, so the account has to know it before the
    // controller is asked about the session.
    ASSERT_TRUE(test::waitFor([&] { return account.isKnown(); }));
    make(Session::x11, &account);
    EXPECT_TRUE(controller->isSessionUnavailable());
    select(QStringLiteral("word"));
    hotKeys.activate(HotKeyNames::translateSelection, QString());
    settleTurns();
    // The panel opens all the same; only the text is dropped.
    EXPECT_TRUE(panel().visible);
    EXPECT_TRUE(capture.translation.queries.isEmpty());

    account.session.setState(LexoAuthState::anonymous(QStringLiteral("u1")));
    ASSERT_TRUE(test::waitFor([&] { return account.hasSession(); }));
    EXPECT_FALSE(controller->isSessionUnavailable());
    // The selection key is pressed again because the dropped text is not kept: the single query
    // below shows that it was not sent late.
    hotKeys.activate(HotKeyNames::translateSelection, QString());
    settleTurns();
    EXPECT_EQ(capture.translation.queries, QStringList { QStringLiteral("word") });
}

// The notice without a session says to open the panel again once the network is back: each opening
// without a session asks for one, and none is asked for once there is one.
TEST_F(FloatingTranslatorControllerTest, OpeningThePanelWithoutAChinaSessionAsksForOne)
{
    test::GateAccountModel account(clock);
    account.start();
    ASSERT_TRUE(test::waitFor([&] { return account.isKnown(); }));
    make(Session::x11, &account);
    for (int opening = 1; opening <= 3; ++opening) {
        hotKeys.activate(HotKeyNames::toggleFloatingTranslator, QString());
        settleTurns();
        EXPECT_TRUE(panel().visible);
        EXPECT_EQ(account.sessionNeeds, opening);
        // Without closing, the next toggle would find an active panel and hide it instead of
        // opening it.
        controller->closePanel();
    }
    hotKeys.activate(HotKeyNames::translateSelection, QString());
    settleTurns();
    // The selection key opens the panel too and asks for a session as well: 3 + 1 = 4.
    EXPECT_EQ(account.sessionNeeds, 4);

    account.session.setState(LexoAuthState::anonymous(QStringLiteral("u1")));
    ASSERT_TRUE(test::waitFor([&] { return account.hasSession(); }));
    controller->closePanel();
    hotKeys.activate(HotKeyNames::toggleFloatingTranslator, QString());
    settleTurns();
    EXPECT_EQ(account.sessionNeeds, 4);
}

// The corner is the right edge less the width and 20, and the top plus 20. In the first row that
// is 1440 - 390 - 20 = 1030 and 0 + 20 = 20; the second row adds the frame's own offset of 100 and
// 40.
TEST(FloatingPanelPlacementTest, ThePanelStartsTwentyInFromTheTopRightCorner)
{
    const struct {
        QRectF visible;
        QSizeF size;
        QPointF origin;
    } rows[] = {
        { { 0, 0, 1440, 900 }, { 390, 560 }, { 1030, 20 } },
        { { 100, 40, 1440, 900 }, { 390, 560 }, { 1130, 60 } },
        // Larger than the frame: kept 20 in from the left and the bottom.
        { { 0, 0, 400, 500 }, { 390, 560 }, { 20, -80 } },
        // Narrower than 40: the empty range keeps the left and the bottom 20 in.
        { { 0, 0, 30, 30 }, { 390, 560 }, { 20, -550 } },
    };
    for (const auto &row : rows) {
        // When the panel does not fit, the left and the bottom margins win. In the third row x
        // would be 400 - 390 - 20 = -10 and is raised to 20, while y is 500 - 560 - 20 = -80
        // although that lies above the frame.
        EXPECT_EQ(FloatingTranslatorController::placeInitially(row.visible, row.size), row.origin)
            << row.visible.width() << "x" << row.visible.height();
    }
}

} // namespace
} // namespace lexo
