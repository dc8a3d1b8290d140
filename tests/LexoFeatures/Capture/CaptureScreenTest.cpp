// The capture screen loaded for real over the view model and a real recorder service, driven by
// mouse and key events.
#include "LexoCards/AudioAccentSetting.h"
#include "LexoCards/PlaybackUtterance.h"
#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoDesignSystem/tokens/RootOwnedSingleton.h"
#include "LexoFeatures/Capture/CaptureFollowDriver.h"
#include "LexoFeatures/Capture/CaptureQmlFixture.h"
#include "LexoFeatures/Capture/CaptureSaveFakes.h"
#include "LexoFeatures/Capture/CaptureView.h"
#include "LexoFeatures/Capture/FloatingFocusCoordinator.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoServices/account/ReviewPromptService.h"
#include "LexoServices/api/ApiClientFixture.h"
#include "LexoServices/audio/AudioPlaybackService.h"
#include "LexoServices/capture/TranslationStreamService.h"
#include "LexoServices/capture/VoiceCaptureService.h"
#include "domain/capture/QuickTranslateStreamEvent.h"
#include "domain/capture/TranslatePartial.h"
#include "domain/capture/TranslateResult.h"
#include "domain/errors/AuthError.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "domain/word/CardTagPrefsByType.h"
#include "domain/word/LexiconTag.h"
#include "support/SampleSentence.h"
#include "support/TempFolder.h"
#include "support/VisibleItems.h"
#include "support/WaitFor.h"
#include "support/fakes/FakeIdentitySession.h"
#include "support/fakes/FakeSystemSpeech.h"
#include "support/fakes/FakeVoiceRecorderDevice.h"

#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QSignalSpy>
#include <QWheelEvent>

#include <functional>
#include <string_view>

namespace lexo {
namespace {

using namespace test;
using namespace std::chrono_literals;

QString screenText(const char *key)
{
    return LexoTexts::string(QString::fromLatin1(key));
}

// The id, the time and the translation all derive from `n`: 3 gives "t3", a time 3000 past the
// base and "译文 3". Rising numbers therefore give turns in rising order of time.
CaptureTurnWire screenTurn(int n, const QString &word)
{
    CaptureTurnWire turn = wire(QStringLiteral("t%1").arg(n), 1'700'000'000'000.0 + n * 1000.0, word);
    turn.translation = QStringLiteral("译文 %1").arg(n);
    return turn;
}

// The scene's objects outlive nothing of the test: the loader comes last, so it goes first.
class CaptureScreenTest : public ::testing::Test {
protected:
    // Runs after all members are built, so the engine exists, and before any test loads QML that
    // asks for an icon.
    CaptureScreenTest() { LexoIcon::installProvider(loader.engine()); }
    void SetUp() override { LexoFonts::install(); }

    // For items that have to exist, visible or not. A missing one records a failure and still
    // returns null, so a caller that uses the result at once would crash; `shown` is the one to
    // use where absence is a valid outcome.
    template <typename T = QQuickItem> T *find(const QString &objectName) const
    {
        T *item = loader.find<T>(objectName);
        EXPECT_NE(item, nullptr) << "no item named " << objectName.toStdString();
        return item;
    }
    static QList<QQuickItem *> visibleNamed(QQuickItem *root, const QString &objectName)
    {
        return test::CaptureQmlTest::visibleNamed(root, objectName);
    }
    // Settles and then grabs the window, throwing the picture away. The grab makes the scene lay
    // itself out and draw a frame, so positions and sizes read afterwards are current. Before the
    // first screen is loaded there may be no window, and then it only settles.
    void render() const
    {
        settle();
        if (QQuickWindow *window = loader.window())
            (void)window->grabWindow();
    }
    void capture(const QString &state) { loader.capture(state); }
    // A model of its own for one case of a table; it lives as long as the test.
    CaptureRig &freshRig() { return *rigs.emplace_back(std::make_unique<CaptureRig>()); }

    FakeAccessibilitySettings accessibility;
    LexoMotion motion { accessibility };
    // Each installation is declared after the object it installs, so it is undone before that
    // object goes away. The same holds for the utterance and the accent below.
    SingletonInstallation<LexoMotion> motionInstalled { motion };
    // The rigs are held by pointer so that references handed out earlier stay valid when the
    // vector grows.
    std::vector<std::unique_ptr<CaptureRig>> rigs;
    CaptureRig rig;
    TempSettings temp;
    SettingsUserDefaults defaults { temp.settings() };
    FakeSystemSpeech speech;
    AudioPlaybackService audio { defaults, speech, [](ApiClient &) { return nullptr; } };
    ReviewPromptService review { defaults };
    FakeMobileCapture mobile;
    FakeLibraryGroups library { mobile, &rig.library };
    FakeAudioSettingsSync settingsSync;
    FakeReviewRequester requester;
    PlaybackUtterance utterance { audio };
    SingletonInstallation<PlaybackUtterance> utteranceInstalled { utterance };
    AudioAccentSetting accent { defaults };
    SingletonInstallation<AudioAccentSetting> accentInstalled { accent };
    TempFolder recordings;
    ManualClock voiceClock;
    FakeVoiceRecorderDevice device;
    // The recorder reads the time and waits through `voiceClock` alone, so a recording gets longer
    // only when a test advances that clock, and thirty seconds of it cost no real time. The
    // lambdas refer to the clock through `this`, which is why it is declared first.
    VoiceCaptureService voice { device, recordings.path(),
        [this] { return std::chrono::steady_clock::time_point(std::chrono::hours(1) + voiceClock.now()); },
        [this](std::chrono::milliseconds wait) { return voiceClock.sleepFor(wait); } };
    // The view model over the real translation stream, against a loopback server.
    struct Loopback {
        // The model here is separate from `rig.vm()` and has its own timeline and queue, but it
        // shares the rig's sync, feedback, reporter and clock. The rig must therefore outlive it.
        explicit Loopback(CaptureRig &rig)
            : service(client, rig.reporter)
            , model(service, &rig.sync, nullptr, nullptr, nullptr, nullptr, nullptr, &rig.feedback, nullptr,
                  rig.reporter, rig.clock)
        {
        }
        // The order of these members is the order of construction: the client needs the server's
        // address, the service needs the client, and the model needs the service.
        LoopbackServer server;
        FakeHeaderInjector injector;
        ApiClient client { server.baseUrl(), injector, ApiClient::makeShortSession() };
        TranslationStreamService service;
        CaptureViewModel model;
    };
    std::unique_ptr<Loopback> loopback;
    // Views stay alive for the whole test, since earlier screens are only hidden and remain bound
    // to theirs. They are declared after the models they show, and so are destroyed first.
    std::vector<std::unique_ptr<CaptureView>> views;
    CaptureView *view = nullptr;
    QQuickItem *host = nullptr;
    QQuickItem *screen = nullptr;
    QmlLoader loader;

    // Cancelling alone may leave the recorder waiting on the manual clock, which nobody would
    // advance any more. One further meter interval lets that wait end while all members still
    // exist.
    void TearDown() override
    {
        voice.cancel();
        voiceClock.advance(VoiceCaptureService::meterInterval);
    }

    // Puts a new view over `model` on the window and points `view`, `host` and `screen` at it. A
    // coordinator makes it the floating panel; without one it is the main window. The assertions
    // inside leave only this function, so a test goes on after a failed load.
    void show(CaptureViewModel &model, FloatingFocusCoordinator *coordinator = nullptr, bool withTagSheet = false)
    {
        if (host) {
            // One screen on show at a time: the one before is hidden, not destroyed.
            host->setVisible(false);
            settle();
        }
        // The view has to exist before the QML is loaded, because the host takes it as a required
        // property. A test that needs the first load to fail or to be held must arrange that
        // before calling `show`.
        views.push_back(std::make_unique<CaptureView>(model, library, voice, &settingsSync, coordinator, &requester,
            review, audio, defaults, rig.reporter, rig.clock));
        view = views.back().get();
        host = loader.loadItemText(R"(
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Capture

Rectangle {
    id: host
    required property CaptureView captureView
    property bool withTagSheet: false
    property int tagSheetsMade: 0
    property var lastTagSheet: null
    color: LexoColor.background

    Component {
        id: fakeTagSheet
        Item {
            objectName: "fakeTagSheet"
            property var wordTags
            property string contentType
            signal dismissed
            Component.onCompleted: { host.tagSheetsMade += 1; host.lastTagSheet = this; }
        }
    }

    CaptureScreen {
        objectName: "captureScreen"
        anchors.fill: parent
        view: host.captureView
        tagSystemsSheet: host.withTagSheet ? fakeTagSheet : null
    }
}
)",
            { { QStringLiteral("captureView"), QVariant::fromValue(view) },
                { QStringLiteral("withTagSheet"), withTagSheet } },
            900, 640);
        ASSERT_NE(host, nullptr);
        // The search starts at the new host, so the hidden screens of earlier calls are not found
        // in its place.
        screen = visibleNamed(host, QStringLiteral("captureScreen")).value(0);
        ASSERT_NE(screen, nullptr);
        // Mouse and key events and grabs need a window that is really exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
        render();
    }
    // Fills the timeline of the fixture's own `rig` only. Tests that show a model from `freshRig`
    // or the loopback model have to set the timeline there themselves.
    void restore(int count)
    {
        QList<CaptureTurnWire> turns;
        for (int n = 1; n <= count; ++n)
            turns.append(screenTurn(n, QStringLiteral("word%1").arg(n)));
        rig.sync.timeline = turns;
        await(rig.timeline().restore());
        render();
    }
    // Searches from the window's content item and not just the host, and takes the first visible
    // match. Null means that nothing visible has this name, which many tests check for.
    QQuickItem *shown(const QString &name) const
    {
        const QList<QQuickItem *> items = visibleNamed(loader.window()->contentItem(), name);
        return items.isEmpty() ? nullptr : items.first();
    }
    QObject *list() const { return visibleNamed(host, QStringLiteral("timelineList")).value(0); }
    // How much content lies below the visible part. The list can move its origin when it
    // re-estimates the heights of its rows, so the offset is counted from `originY`. With a
    // content height of 3000, a height of 500, an origin of -100 and an offset of 2300, the result
    // is 3000 - 500 - 2400 = 100.
    double distanceToBottom() const
    {
        QObject *l = list();
        return l->property("contentHeight").toDouble() - l->property("height").toDouble()
            - (l->property("contentY").toDouble() - l->property("originY").toDouble());
    }
    // Null while a recording runs, because the recording row then takes the field's place.
    QQuickItem *input() const { return visibleNamed(host, QStringLiteral("captureInput")).value(0); }
    // What the window shows of the dock between the field's text and its buttons, down to the
    // window's foot: glass and shadow only, whatever the timeline above it holds.
    QImage dockMiddle() const
    {
        QQuickItem *capsule = visibleNamed(host, QStringLiteral("inputDock")).value(0);
        const QRectF box(capsule->mapToScene(QPointF()), capsule->size());
        const QImage window = loader.window()->grabWindow();
        // Cuts 160 off either side of the dock and runs from its top edge to the foot of the
        // window. A dock at 20 with a width of 860 gives the columns from 180 on, 540 wide.
        return window.copy(
            QRect(int(box.left() + 160), int(box.top()), int(box.width() - 320), window.height() - int(box.top())));
    }
    // The click gives the field the focus. Text already in the field is not cleared, so what is
    // typed joins it.
    void typeAndReturn(const QString &text)
    {
        loader.click(input());
        loader.type(text);
        loader.key(Qt::Key_Return);
        render();
    }
    // Kept across calls, so that the event times go on rising when a test turns the wheel a second
    // time.
    ulong wheelTime = 1000;
    // Turns the wheel towards the top until the bottom is more than `distance` away.
    void wheelAway(double distance = 200)
    {
        auto *l = qobject_cast<QQuickItem *>(list());
        const QPointF at = l->mapToScene(QPointF(l->width() / 2, l->height() / 2));
        // Each event is one notch, 120 units, towards the top. The limit of 60 ends the loop if
        // the list does not move; callers check the distance afterwards where it matters.
        for (int i = 0; i < 60 && distanceToBottom() <= distance; ++i) {
            QWheelEvent event(at, loader.window()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
            // The list reads the wheel's speed from the events' times.
            wheelTime += 40;
            event.setTimestamp(wheelTime);
            QGuiApplication::sendEvent(loader.window(), &event);
            settle();
        }
        // The list glides on after the last notch. Without this wait the next step would read an
        // offset that is still changing.
        ASSERT_TRUE(waitFor([&] { return !l->property("moving").toBool(); }));
        render();
    }
    // Drags the content down by hand until the bottom is more than `distance` away.
    void dragAway(double distance = 200)
    {
        auto *l = qobject_cast<QQuickItem *>(list());
        QQuickWindow *window = loader.window();
        // One round moves the pointer 20 times by 15, so 300 down at most, and up to five rounds
        // are made if the distance is not reached.
        for (int round = 0; round < 5 && distanceToBottom() <= distance; ++round) {
            // The press is 60 below the list's top, which leaves room for the whole way down
            // inside the window.
            QPoint at = l->mapToScene(QPointF(l->width() / 2, 60)).toPoint();
            QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
            for (int step = 0; step < 20; ++step) {
                at += QPoint(0, 15);
                QTest::mouseMove(window, at, 16);
            }
            settle();
            // Released 100 ms (event time) after the last move: a drag that pauses does not flick.
            QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at, 100);
            ASSERT_TRUE(waitFor([&] { return !l->property("moving").toBool(); }));
        }
        render();
    }
    // Only the cards visible at the moment: a list view need not create rows far outside its
    // visible part, so a long timeline gives fewer words than it has turns.
    QStringList cardWords() const
    {
        QStringList words;
        for (QQuickItem *card : visibleNamed(loader.window()->contentItem(), QStringLiteral("turnCard")))
            words.append(card->property("word").toString());
        return words;
    }
};

TEST_F(CaptureScreenTest, AnEmptyTimelineShowsTheEmptyStateOrTheLoadErrorWithItsRetry)
{
    struct Case {
        const char *name;
        std::optional<NetworkError> error;
        bool empty;
        bool errorView;
        bool retry;
    };
    // The three outcomes exclude each other: the empty state belongs to a successful load, the
    // error view to a failed one, and the retry button appears only if trying again may help. The
    // failure with status 400 is final, so it has no button.
    const Case cases[] = {
        { "loaded and empty", std::nullopt, true, false, false },
        { "retryable failure", serverDown(), false, true, true },
        { "final failure", NetworkError::httpStatus(400, QStringLiteral("bad")), false, true, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CaptureRig &local = freshRig();
        if (c.error)
            local.sync.fetchError = std::shared_ptr<const LexoError>(c.error->clone());
        // The screen starts the load when it is shown, which is why the error was put in place
        // before.
        show(local.vm());
        ASSERT_TRUE(waitFor([&] { return !local.timeline().isLoading(); }));
        render();
        EXPECT_EQ(shown(QStringLiteral("captureEmptyState")) != nullptr, c.empty);
        EXPECT_EQ(shown(QStringLiteral("timelineError")) != nullptr, c.errorView);
        EXPECT_EQ(shown(QStringLiteral("panelRetry")) != nullptr, c.retry);
        capture(QString::fromLatin1(c.empty ? "empty" : c.retry ? "error" : "error-final"));
        if (c.retry) {
            // The retry loads the timeline again, 50 turns, and the turns replace the error.
            local.sync.fetchError.reset();
            local.sync.timeline = { screenTurn(1, QStringLiteral("hello")) };
            // Only the fetches made after the click are compared, so the first, failed one does
            // not count.
            const qsizetype before = local.sync.fetchLimits.size();
            loader.click(shown(QStringLiteral("panelRetry")));
            ASSERT_TRUE(waitFor([&] { return local.timeline().items().size() == 1; }));
            render();
            EXPECT_EQ(local.sync.fetchLimits.mid(before), (QList<qint64> { 50 }));
            EXPECT_EQ(shown(QStringLiteral("timelineError")), nullptr);
            EXPECT_EQ(cardWords(), QStringList { QStringLiteral("hello") });
        }
    }
}

TEST_F(CaptureScreenTest, AScreenShownWhileTheLaunchRestoresWaitsForThatFetch)
{
    // The launch's fetch is left open, so the screen appears in the middle of it. A screen that
    // started its own load would add a second entry to `fetchLimits`, which must still hold the
    // one 50 at the end.
    rig.sync.holdFetches = true;
    QCoro::Task<> launch = rig.timeline().restore();
    show(rig.vm());
    EXPECT_EQ(rig.sync.fetchLimits, QList<qint64> { 50 });
    rig.sync.heldFetches.takeFirst().succeed({ screenTurn(1, QStringLiteral("hello")) });
    // A coroutine task can only be moved, and it is awaited after its fetch has been answered;
    // awaiting it earlier would block on the held fetch.
    await(std::move(launch));
    render();
    EXPECT_EQ(cardWords(), QStringList { QStringLiteral("hello") });
    EXPECT_EQ(rig.sync.fetchLimits, QList<qint64> { 50 });
}

// A turn saved into a group shows the group's current name: a rename in the library reaches the
// timeline's chip at once.
TEST_F(CaptureScreenTest, SavedTurnsFollowARenameInTheLibrary)
{
    library.setHeld({ libraryGroup(QStringLiteral("g1"), QStringLiteral("出国旅行")) });
    // The turn carries the group's old name with it. The chip can show the new name only by
    // looking up g1 in the library, not by repeating what the turn stored.
    CaptureTurnWire saved = screenTurn(1, QStringLiteral("passport"));
    saved.savedGroupId = QStringLiteral("g1");
    saved.savedGroupName = QStringLiteral("出国旅行");
    rig.sync.timeline = { saved };
    show(rig.vm());
    await(rig.timeline().restore());
    render();
    const auto chipsNamed
        = [this](const QString &name) { return visibleItemsWith(host, "LexoTag", "label", name).size(); };
    EXPECT_EQ(chipsNamed(QStringLiteral("出国旅行")), 1);
    capture(QStringLiteral("beforeRename"));
    // Replaces the held groups while the screen is up. The turn itself is neither changed nor
    // fetched again, so the new label has to come from the library's update.
    library.setHeld({ libraryGroup(QStringLiteral("g1"), QStringLiteral("旅行英语")) });
    render();
    EXPECT_EQ(chipsNamed(QStringLiteral("出国旅行")), 0);
    EXPECT_EQ(chipsNamed(QStringLiteral("旅行英语")), 1);
    capture(QStringLiteral("afterRename"));
}

TEST_F(CaptureScreenTest, TypedTextStreamsFromTheServerAndLandsAsTheLastCardInView)
{
    loopback = std::make_unique<Loopback>(rig);
    LoopbackServer &server = loopback->server;
    CaptureViewModel &model = loopback->model;
    // `restore` would load the rig's own timeline, which this screen does not show. The turns go
    // into the shared sync instead, and the loopback model fetches them when its screen appears.
    QList<CaptureTurnWire> turns;
    for (int n = 1; n <= 20; ++n)
        turns.append(screenTurn(n, QStringLiteral("word%1").arg(n)));
    rig.sync.timeline = turns;
    show(model);
    ASSERT_TRUE(waitFor([&] { return model.timeline().items().size() == 20; }));
    render();
    EXPECT_LE(distanceToBottom(), 1.0);
    capture(QStringLiteral("timeline"));
    // Taken while nothing is being translated, as the picture that the dock must still match once
    // a live turn has passed beneath it.
    const QImage dockBefore = dockMiddle();

    // The first event holds a word but no translation, and the stream is then kept open. That
    // freezes the half-finished state for as long as the checks need it. Each event is one JSON
    // object ended by a line break.
    LoopbackServer::Response held
        = LoopbackServer::Response::stream({ R"({"type":"partial","partial":{"word":"serendipity","translation":""}})"
                                             "\n" });
    held.hold = true;
    server.enqueue(held);
    typeAndReturn(QStringLiteral("serendipity"));
    ASSERT_TRUE(server.waitForHeldStreams(1));
    ASSERT_TRUE(waitFor([&] { return model.state().kind() == CaptureState::Kind::streaming; }));
    render();
    EXPECT_EQ(server.requests().first().queryValue(QStringLiteral("q")), u"serendipity");
    // Sending empties the field and leaves the focus in it, so the next word can be typed straight
    // away.
    EXPECT_EQ(input()->property("text").toString(), QString());
    EXPECT_TRUE(input()->hasActiveFocus());
    EXPECT_EQ(find(QStringLiteral("liveHeadword"))->property("text").toString(), QStringLiteral("serendipity"));
    // No translation yet: two skeleton lines instead of the gloss.
    EXPECT_NE(shown(QStringLiteral("liveSkeleton")), nullptr);
    EXPECT_NE(shown(QStringLiteral("cancelTranslationButton")), nullptr);
    EXPECT_NE(shown(QStringLiteral("streamingDot")), nullptr);
    // The live turn makes the content longer than before; the list was at its foot when the text
    // was sent and has to follow down to the new end.
    ASSERT_TRUE(waitFor([&] { return distanceToBottom() <= 1.0; }));

    // The second partial brings the translation and a frequency, so the gloss replaces the
    // skeleton and a tag appears while the stream is still open.
    server.write(
        R"({"type":"partial","partial":{"word":"serendipity","translation":"意外发现珍奇事物的本领","frequency":"LONGMAN_W3","scenario":"文学"}})"
        "\n");
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("liveGloss")) != nullptr; }));
    render();
    EXPECT_EQ(shown(QStringLiteral("liveSkeleton")), nullptr);
    EXPECT_NE(shown(QStringLiteral("liveFrequencyTag")), nullptr);
    // The submitted turn first appeared under the dock, where the list clips it, before the list
    // moved it up: nothing of it may stay drawn there.
    EXPECT_TRUE(dockMiddle() == dockBefore);
    capture(QStringLiteral("streaming"));

    // The result turns the live turn into a stored one, and the timeline grows from 20 to 21.
    // `finish` then closes the stream that was held open.
    server.write(
        R"({"type":"done","result":{"content":"serendipity","partOfSpeech":"n.","pronunciation":"","source":"ai","translation":"意外发现珍奇事物的本领","word":"serendipity"}})"
        "\n");
    server.finish();
    ASSERT_TRUE(waitFor([&] { return model.timeline().items().size() == 21; }));
    render();
    ASSERT_TRUE(waitFor([&] { return distanceToBottom() <= 1.0; }));
    const QList<QQuickItem *> cards = visibleNamed(loader.window()->contentItem(), QStringLiteral("turnCard"));
    ASSERT_FALSE(cards.isEmpty());
    EXPECT_EQ(cards.last()->property("word").toString(), QStringLiteral("serendipity"));
    EXPECT_EQ(shown(QStringLiteral("cancelTranslationButton")), nullptr);
}

TEST_F(CaptureScreenTest, ScrollingAwayStopsFollowingAndTheButtonOrANewSubmissionBringsTheBottomBack)
{
    show(rig.vm());
    restore(30);
    ASSERT_TRUE(waitFor([&] { return distanceToBottom() <= 1.0; }));
    EXPECT_EQ(shown(QStringLiteral("jumpToLatestButton")), nullptr);

    // Moving away with the wheel stops the following and brings up the button. The same is done by
    // dragging further down, because the two reach the list by different events.
    wheelAway();
    ASSERT_GT(distanceToBottom(), 120.0);
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("jumpToLatestButton")) != nullptr; }));
    capture(QStringLiteral("scrolled-away"));

    // A partial grows the live turn; the view stays where the user left it.
    const double offset = list()->property("contentY").toDouble();
    rig.queue().setInputText(QStringLiteral("linger"));
    rig.queue().submit(CaptureEntryPoint::main);
    // The submission itself turns following on and jumps.
    ASSERT_TRUE(waitFor([&] { return distanceToBottom() <= 1.0; }));
    EXPECT_NE(list()->property("contentY").toDouble(), offset);
    // Ends the live turn, so the second half starts from stored turns alone.
    rig.queue().cancelTranslation();
    render();

    dragAway();
    QQuickItem *button = nullptr;
    ASSERT_TRUE(waitFor([&] { return (button = shown(QStringLiteral("jumpToLatestButton"))) != nullptr; }));
    // The button fades in; the click waits until it is fully opaque.
    ASSERT_TRUE(waitFor([&] { return button->opacity() == 1.0; }));
    loader.click(button);
    ASSERT_TRUE(waitFor([&] { return distanceToBottom() <= 1.0; }));
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("jumpToLatestButton")) == nullptr; }));
}

// Wherever the user stops once the jump-to-latest button shows, it covers no card's save mark: the
// newest turn's is just above the foot the moment the button comes.
TEST_F(CaptureScreenTest, TheJumpToLatestButtonLeavesEverySaveMarkFree)
{
    show(rig.vm());
    restore(30);
    ASSERT_TRUE(waitFor([&] { return distanceToBottom() <= 1.0; }));
    // Gets the list away from the foot by a real wheel movement, which is what brings up the
    // button. The loop below then sets the offset directly.
    wheelAway(130);
    auto *l = qobject_cast<QQuickItem *>(list());
    const auto rect
        = [](QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
    // Tries 21 resting places, from 125 to 425 away from the bottom in steps of 15, so that marks
    // of several cards pass the button's height.
    for (double away = 125; away <= 425; away += 15) {
        // The reverse of `distanceToBottom`: with an origin of 0, a content height of 3000 and a
        // height of 500, a distance of 125 needs an offset of 2375.
        l->setProperty("contentY",
            l->property("originY").toDouble() + l->property("contentHeight").toDouble() - l->height() - away);
        QQuickItem *button = nullptr;
        ASSERT_TRUE(waitFor([&] { return (button = shown(QStringLiteral("jumpToLatestButton"))) != nullptr; })) << away;
        render();
        const QRectF jump = rect(button);
        const QRectF seen = rect(l);
        for (QQuickItem *mark : visibleNamed(l, QStringLiteral("saveToggle"))) {
            // Rows the list keeps just outside its visible part are clipped, so their marks cannot
            // be covered and are left out.
            if (rect(mark).intersects(seen)) {
                EXPECT_FALSE(rect(mark).intersects(jump)) << away;
            }
        }
    }
    capture(QStringLiteral("jump-button"));
}

TEST_F(CaptureScreenTest, TheTimelineEdgesShowTheWindowBackgroundUnchangedXcb)
{
    show(rig.vm());
    restore(30);
    ASSERT_TRUE(waitFor([&] { return distanceToBottom() <= 1.0; }));
    // A backdrop unlike the screen's own background colour, as the ambient rain is.
    const QColor backdrop(0x24, 0x48, 0x6b);
    // The screen has no background of its own over this rectangle, so wherever the list draws
    // nothing the grabbed picture must show exactly this colour.
    host->setProperty("color", backdrop);
    render();
    auto *timeline = qobject_cast<QQuickItem *>(list());
    const QRect area = QRectF(timeline->mapToScene(QPointF()), timeline->size()).toRect();
    // A format without alpha, so that a pixel can be compared directly with the opaque backdrop.
    const QImage image = loader.window()->grabWindow().convertToFormat(QImage::Format_RGB32);
    // Left of the scroll bar.
    const auto rowIsBackdrop = [&](int y) {
        // A row counts as backdrop only if every pixel of it matches; the last 24 columns are left
        // out.
        for (int x = area.left(); x < area.right() - 24; ++x) {
            if (QColor(image.pixel(x, y)) != backdrop)
                return false;
        }
        return true;
    };
    // The list's bottom inset holds nothing: no band of another colour lies over it.
    for (int y = area.bottom() - 8; y <= area.bottom(); ++y)
        EXPECT_TRUE(rowIsBackdrop(y)) << y;
    // The check of the foot above needs no shader and has already run. What follows depends on the
    // fade, so it is skipped where the scene is drawn without shaders.
    if (!screen->property("edgeFadeRuns").toBool())
        GTEST_SKIP() << "the edge fade is a shader: run under xvfb-run with QT_QPA_PLATFORM=xcb";
    capture(QStringLiteral("edges"));
    // Cards reach up to the top edge, where they fade out to nothing.
    EXPECT_TRUE(rowIsBackdrop(area.top()));
    // Looks for at least one row with something drawn in it, between 12 and 300 below the top.
    // Without this, a list that drew nothing at all would pass the check of the top edge.
    bool content = false;
    for (int y = area.top() + 12; y < area.top() + 300 && !content; ++y)
        content = !rowIsBackdrop(y);
    EXPECT_TRUE(content);
}

TEST_F(CaptureScreenTest, AnEmptyTimelineKeepsNoFadeLayerUntilItHoldsTurnsXcb)
{
    show(rig.vm());
    render();
    if (!screen->property("edgeFadeRuns").toBool())
        GTEST_SKIP() << "the edge fade is a shader: run under xvfb-run with QT_QPA_PLATFORM=xcb";
    // `layer` is a grouped property, an object of its own, so its `enabled` has to be read in two
    // steps.
    const auto layered = [&] { return list()->property("layer").value<QObject *>()->property("enabled").toBool(); };
    // Nothing in the list to fade: no texture the size of the list is drawn into.
    EXPECT_FALSE(layered());
    // Three turns are enough to switch the layer on; whether the list can scroll plays no part.
    restore(3);
    render();
    EXPECT_TRUE(layered());
}

TEST_F(CaptureScreenTest, AFailedTurnShowsItsBannerWithoutCancelAndRetriesOnlyWhenItMayXcb)
{
    struct Case {
        const char *name;
        bool retryable;
    };
    for (const Case &c : { Case { "retryable", true }, Case { "final", false } }) {
        SCOPED_TRACE(c.name);
        CaptureRig &local = freshRig();
        // Both failures strike when the stream is opened, before any event. Only the first may be
        // tried again, which decides about the button and about the shortcut.
        local.translation.openError = c.retryable
            ? std::shared_ptr<const LexoError>(serverDown().clone())
            : std::shared_ptr<const LexoError>(NetworkError::httpStatus(400, QStringLiteral("bad")).clone());
        show(local.vm());
        typeAndReturn(QStringLiteral("tide"));
        // The request fails by itself after the key press, so the state has to be waited for
        // before the banner is looked at.
        ASSERT_TRUE(waitFor([&] { return local.queue().state().kind() == CaptureState::Kind::failed; }));
        render();
        EXPECT_NE(shown(QStringLiteral("liveError")), nullptr);
        EXPECT_EQ(shown(QStringLiteral("cancelTranslationButton")), nullptr);
        EXPECT_EQ(shown(QStringLiteral("bannerRetry")) != nullptr, c.retryable);
        if (c.retryable)
            capture(QStringLiteral("failed"));
        // The cause is removed before Ctrl+R, so a retry that is allowed can succeed in opening a
        // stream. The final failure must not ask again even now, when asking would work.
        local.translation.openError.reset();
        const qsizetype before = local.translation.queries.size();
        loader.key(Qt::Key_R, Qt::ControlModifier);
        settle();
        EXPECT_EQ(local.translation.queries.size() - before, c.retryable ? 1 : 0);
    }
}

// China, the anonymous sign-in refused: Return keeps the text in the field, sends nothing and shows
// that the service cannot be reached and that no sign-in is needed, never that a sign-in expired
// (what a request without a token meets). Return again and the notice's retry each ask for the
// session again; the session's arrival sends the text.
TEST_F(CaptureScreenTest, TextSubmittedWithoutASessionStaysUnderTheNoSignInNoticeUntilTheSessionComes)
{
    FakeSessionGate gate;
    rig.queue().setSessionGate(&gate);
    // A trap: had the text been sent without a session, this error would put the words about an
    // expired sign-in on the screen. Their absence below, along with the empty list of queries,
    // shows that nothing went out.
    rig.translation.openError = std::shared_ptr<const LexoError>(AuthError::tokenExpired().clone());
    show(rig.vm());
    const auto texts = [&](const QString &needle) { return visibleTextsContaining(host, needle); };

    typeAndReturn(QStringLiteral("hello"));
    EXPECT_EQ(input()->property("text").toString(), QStringLiteral("hello"));
    EXPECT_TRUE(rig.translation.queries.isEmpty());
    // The gate counts how often a session was asked for. It rises by one for each of the three
    // attempts: the first Return, the second one and the retry button.
    EXPECT_EQ(gate.needs, 1);
    ASSERT_NE(shown(QStringLiteral("liveSessionNotice")), nullptr);
    EXPECT_EQ(texts(QStringLiteral("暂时无法连接")), QStringList { QStringLiteral("暂时无法连接") });
    EXPECT_EQ(texts(QStringLiteral("不需要登录")), QStringList { QStringLiteral("检查网络后重试即可 · 不需要登录") });
    EXPECT_TRUE(texts(QStringLiteral("登录已过期")).isEmpty());
    EXPECT_TRUE(texts(QStringLiteral("请重新登录")).isEmpty());
    // The notice stands in the empty screen's place.
    EXPECT_EQ(shown(QStringLiteral("captureEmptyState")), nullptr);
    capture(QStringLiteral("awaiting-session"));

    loader.key(Qt::Key_Return);
    render();
    EXPECT_EQ(gate.needs, 2);
    loader.click(find(QStringLiteral("bannerRetry")));
    render();
    EXPECT_EQ(gate.needs, 3);
    EXPECT_TRUE(rig.translation.queries.isEmpty());
    EXPECT_EQ(input()->property("text").toString(), QStringLiteral("hello"));

    // The trap is removed first, because the arrival of the session sends the waiting text at
    // once.
    rig.translation.openError.reset();
    gate.session = true;
    rig.queue().sessionChanged();
    render();
    // The text goes out exactly once although it was submitted three times, and only now does the
    // field become empty.
    EXPECT_EQ(rig.translation.queries, QStringList { QStringLiteral("hello") });
    EXPECT_EQ(input()->property("text").toString(), QString());
    EXPECT_EQ(shown(QStringLiteral("liveSessionNotice")), nullptr);
    EXPECT_NE(shown(QStringLiteral("liveSubmitting")), nullptr);
}

// China, the anonymous sign-in refused at a first start: the timeline's restore met no session, and the
// screen says in its place that the service cannot be reached and no sign-in is needed, never that a
// sign-in expired. Its retry asks for the session, since a restore without one could only fail again;
// the session's arrival restores the timeline, and the empty screen replaces the notice.
TEST_F(CaptureScreenTest, WithoutASessionTheTimelinesNoticeAsksForTheSessionWhoseArrivalRestoresIt)
{
    FakeSessionGate gate;
    FakeIdentitySession identity;
    rig.queue().setSessionGate(&gate);
    // The restore fails before the screen exists, as at a launch. The screen then has to show an
    // error that it did not see happen.
    rig.sync.fetchError = std::shared_ptr<const LexoError>(AuthError::sessionUnavailable().clone());
    await(rig.timeline().restore());
    show(rig.vm());
    view->setIdentity(&identity);
    const auto texts = [&](const QString &needle) { return visibleTextsContaining(host, needle); };
    ASSERT_NE(shown(QStringLiteral("timelineError")), nullptr);
    EXPECT_EQ(texts(QStringLiteral("暂时无法连接")), QStringList { QStringLiteral("暂时无法连接") });
    EXPECT_EQ(texts(QStringLiteral("不需要登录")), QStringList { QStringLiteral("检查网络后重试即可 · 不需要登录") });
    EXPECT_TRUE(texts(QStringLiteral("登录已过期")).isEmpty());
    EXPECT_EQ(shown(QStringLiteral("captureEmptyState")), nullptr);
    capture(QStringLiteral("timeline-without-session"));

    const qsizetype fetches = rig.sync.fetchLimits.size();
    loader.click(shown(QStringLiteral("panelRetry")));
    render();
    EXPECT_EQ(gate.needs, 1);
    // The retry asks for the session only. An unchanged number of fetches shows that it did not
    // also start a restore that could not succeed.
    EXPECT_EQ(rig.sync.fetchLimits.size(), fetches);

    rig.sync.fetchError.reset();
    gate.session = true;
    identity.setState(LexoAuthState::anonymous(QStringLiteral("anon-1")));
    // Comes last: the fetch must work, the gate must be open and the identity must be known before
    // the model is told, because this call sets off the restore.
    rig.vm().sessionChanged();
    // Waits for exactly one more fetch and for its end. The loading flag alone would not do, as it
    // is also down before the restore starts.
    ASSERT_TRUE(waitFor([&] { return rig.sync.fetchLimits.size() == fetches + 1 && !rig.timeline().isLoading(); }));
    render();
    EXPECT_EQ(shown(QStringLiteral("timelineError")), nullptr);
    EXPECT_NE(shown(QStringLiteral("captureEmptyState")), nullptr);
}

TEST_F(CaptureScreenTest, TheDockShowsTheMicForBlankTextAndReturnQueuesWhileStreaming)
{
    show(rig.vm());
    restore(2);
    loader.click(input());
    // Three blanks count as no text: the dock goes on offering the microphone, and Return neither
    // sends them nor removes them from the field.
    loader.type(QStringLiteral("   "));
    render();
    EXPECT_NE(shown(QStringLiteral("micButton")), nullptr);
    EXPECT_EQ(shown(QStringLiteral("sendButton")), nullptr);
    loader.key(Qt::Key_Return);
    settle();
    EXPECT_EQ(input()->property("text").toString(), QStringLiteral("   "));
    EXPECT_TRUE(rig.translation.queries.isEmpty());

    // Clears the field and the model's text, so the blanks do not stand before the word typed
    // next.
    input()->setProperty("text", QString());
    rig.queue().setInputText(QString());
    typeAndReturn(QStringLiteral("first"));
    ASSERT_EQ(rig.translation.queries, QStringList { QStringLiteral("first") });
    loader.type(QStringLiteral("second"));
    render();
    QQuickItem *send = shown(QStringLiteral("sendButton"));
    // While a job runs, the button is shown disabled next to the busy mark, yet Return can still
    // put a second job behind it. The two ways of sending differ only in this state.
    ASSERT_NE(send, nullptr);
    EXPECT_FALSE(send->isEnabled());
    EXPECT_NE(shown(QStringLiteral("dockBusy")), nullptr);
    // Ctrl+Return is the disabled send button's key: nothing happens.
    loader.key(Qt::Key_Return, Qt::ControlModifier);
    settle();
    EXPECT_EQ(input()->property("text").toString(), QStringLiteral("second"));
    // Return queues behind the running job and clears the field.
    loader.key(Qt::Key_Return);
    settle();
    EXPECT_EQ(input()->property("text").toString(), QString());
    // One job waited, and it starts when the first ends; both turns were asked in the main window.
    rig.translation.streams.first().push(Event::done(result(QStringLiteral("first"))));
    settle();
    EXPECT_EQ(rig.translation.queries, (QStringList { "first", "second" }));
    // The second job has opened its own stream by now, so `last()` is a different stream from the
    // `first()` ended above.
    rig.translation.streams.last().push(Event::done(result(QStringLiteral("second"))));
    settle();
    EXPECT_EQ(rig.translation.queries.size(), 2);
    // Each finished turn is stored once. The entry point belongs to the job, so the queued one
    // keeps it although it started later, without a key press.
    ASSERT_EQ(rig.sync.upserts.size(), 2);
    EXPECT_EQ(rig.sync.upserts.at(0).entryPoint, CaptureEntryPoint::main);
    EXPECT_EQ(rig.sync.upserts.at(1).entryPoint, CaptureEntryPoint::main);
}

// A pasted text longer than the backend takes says so beside the field before anything is sent:
// its length against the limit, the send button off, and Return keeps the text in the field. Cut to
// the limit, it goes as any text. The floating panel shows the same dock.
TEST_F(CaptureScreenTest, APastedTextTooLongShowsItsLengthAndStaysInTheFieldUntilShortened)
{
    FloatingFocusCoordinator coordinator;
    // Null stands for the main window. The cast gives both entries of the list the same type,
    // without which the loop's type could not be worked out.
    for (FloatingFocusCoordinator *panel : { static_cast<FloatingFocusCoordinator *>(nullptr), &coordinator }) {
        SCOPED_TRACE(panel ? "floating panel" : "main window");
        CaptureRig &local = freshRig();
        show(local.vm(), panel);
        // The sentence with its blank has 21 characters, so 30 repeats make 630; taking 629 drops
        // the last blank. The text therefore ends in a full stop and nothing of it is trimmed when
        // it is pasted.
        const QString pasted = QStringLiteral("The quick brown fox. ").repeated(30).left(629);
        QGuiApplication::clipboard()->setText(pasted);
        loader.click(input());
        loader.key(Qt::Key_V, Qt::ControlModifier);
        render();
        ASSERT_EQ(input()->property("text").toString(), pasted);
        QQuickItem *count = shown(QStringLiteral("inputLengthOverLimit"));
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->property("text").toString(), QStringLiteral("629/500"));
        QQuickItem *send = shown(QStringLiteral("sendButton"));
        ASSERT_NE(send, nullptr);
        EXPECT_FALSE(send->isEnabled());
        if (!panel)
            capture(QStringLiteral("tooLong"));

        // Both keys are pressed several times, since a refusal that held only for the first press
        // would let the text through later.
        for (int press = 0; press < 3; ++press) {
            loader.key(Qt::Key_Return);
            loader.key(Qt::Key_Return, Qt::ControlModifier);
            settle();
        }
        loader.click(send);
        settle();
        EXPECT_TRUE(local.translation.queries.isEmpty());
        EXPECT_EQ(input()->property("text").toString(), pasted);
        // The field and the model must agree; if the model had dropped the text, the field alone
        // would not show it.
        EXPECT_EQ(local.vm().inputText(), pasted);
        EXPECT_NE(shown(QStringLiteral("inputLengthOverLimit")), nullptr);
        EXPECT_TRUE(input()->hasActiveFocus());

        // Cut to the limit: the count goes and Return sends it.
        loader.key(Qt::Key_End);
        // 629 less 129 is 500, which is exactly the limit and is accepted.
        for (int i = 0; i < 129; ++i)
            loader.key(Qt::Key_Backspace);
        render();
        EXPECT_EQ(shown(QStringLiteral("inputLengthOverLimit")), nullptr);
        QQuickItem *shortened = shown(QStringLiteral("sendButton"));
        ASSERT_NE(shortened, nullptr);
        EXPECT_TRUE(shortened->isEnabled());
        loader.key(Qt::Key_Return);
        settle();
        EXPECT_EQ(local.translation.queries, QStringList { pasted.left(500).trimmed() });
        EXPECT_EQ(input()->property("text").toString(), QString());
        // Ends the job just started, so that it does not run on behind the next round's screen.
        local.queue().cancelTranslation();
        settle();
    }
}

// Lines that reach the one-line field show as the text sent, joined, with no blank at either end and
// no tab or run of blanks, whichever road brought them: pasted at the end (in the main window and in
// the floating panel, which shows the same dock), pasted between typed words (typing goes on where
// the paste ended), or a selection handed over while the session is missing, which waits in the
// field. What is then sent (by Return, or by the session's arrival) is exactly what the field shows.
TEST_F(CaptureScreenTest, LinesReachingTheFieldShowAsTheTextSent)
{
    // One way for lines to reach the field: `bring` puts them there, `send` lets them go, and
    // `shown` is the text expected both in the field and in the query.
    struct Road {
        const char *name;
        QString lines;
        std::function<void(CaptureRig &, const QString &)> bring;
        std::function<void(CaptureRig &)> send;
        QString shown;
        bool floating = false;
    };
    // Goes through the clipboard and the key, as a user would. The field must already have the
    // focus, which is why the roads click it first.
    const auto paste = [this](const QString &lines) {
        QGuiApplication::clipboard()->setText(lines);
        loader.key(Qt::Key_V, Qt::ControlModifier);
        render();
    };
    const auto pressReturn = [this](CaptureRig &) { loader.key(Qt::Key_Return); };
    FakeSessionGate gate;
    const Road roads[] = {
        { "pasted", QStringLiteral("The dog.\nLine 2\r\n\r\nLine 3"),
            [&](CaptureRig &, const QString &lines) {
                loader.click(input());
                paste(lines);
            },
            pressReturn, QStringLiteral("The dog. Line 2 Line 3") },
        { "pasted blanks and a tab", QStringLiteral("\r\nHello\r\n\r\n  world\tagain\r\n"),
            [&](CaptureRig &, const QString &lines) {
                loader.click(input());
                paste(lines);
            },
            pressReturn, QStringLiteral("Hello world again") },
        { "pasted blanks and a tab in the floating panel", QStringLiteral("\r\nHello\r\n\r\n  world\tagain\r\n"),
            [&](CaptureRig &, const QString &lines) {
                loader.click(input());
                paste(lines);
            },
            pressReturn, QStringLiteral("Hello world again"), true },
        { "pasted between typed words", QStringLiteral(" two\n  three\u2029four"),
            [&](CaptureRig &, const QString &lines) {
                loader.click(input());
                loader.type(QStringLiteral("one six"));
                // Four steps back from the end of "one six" put the cursor right after "one". The
                // pasted lines follow there, the paragraph separator becoming a blank too, and the
                // typed " five" lands between "four" and " six".
                for (int i = 0; i < 4; ++i)
                    loader.key(Qt::Key_Left);
                paste(lines);
                loader.type(QStringLiteral(" five"));
                render();
            },
            pressReturn, QStringLiteral("one two three four five six") },
        { "a selection waiting for the session", QStringLiteral("A selected\nparagraph"),
            [&](CaptureRig &local, const QString &lines) {
                // The gate is set before the text is submitted, so the job has to wait and its
                // lines stay in the field.
                local.queue().setSessionGate(&gate);
                local.vm().setInputText(lines);
                local.queue().submit(CaptureEntryPoint::selection);
                render();
                // An assertion in a lambda leaves only the lambda. The check around `bring`
                // further down is what stops the test.
                ASSERT_TRUE(local.queue().isAwaitingSession());
            },
            [&](CaptureRig &local) {
                gate.session = true;
                local.queue().sessionChanged();
            },
            QStringLiteral("A selected paragraph") },
    };
    FloatingFocusCoordinator coordinator;
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        CaptureRig &local = freshRig();
        show(local.vm(), road.floating ? &coordinator : nullptr);
        ASSERT_NO_FATAL_FAILURE(road.bring(local, road.lines));
        // Text, displayed text and model are compared before anything is sent, so the tidying has
        // to happen when the lines arrive and not on the way out.
        EXPECT_EQ(input()->property("text").toString(), road.shown);
        EXPECT_EQ(input()->property("displayText").toString(), road.shown);
        EXPECT_EQ(local.vm().inputText(), road.shown);
        EXPECT_TRUE(local.translation.queries.isEmpty());
        // Compared as a string view, by content; comparing the two pointers would say nothing
        // about the names.
        if (road.name == std::string_view("pasted"))
            capture(QStringLiteral("pastedLines"));
        if (road.name == std::string_view("pasted blanks and a tab"))
            capture(QStringLiteral("pastedBlanks"));
        road.send(local);
        render();
        EXPECT_EQ(local.translation.queries, QStringList { road.shown });
        EXPECT_EQ(input()->property("text").toString(), QString());
        local.queue().cancelTranslation();
        settle();
    }
}

TEST_F(CaptureScreenTest, TheFloatingPanelSubmitsAsFloatingAndItsFocusTickFocusesAndJumps)
{
    FloatingFocusCoordinator coordinator;
    show(rig.vm(), &coordinator);
    restore(30);
    // With a coordinator the same field submits as `floating`; nothing else in the typing differs
    // from the main window.
    typeAndReturn(QStringLiteral("float"));
    rig.translation.streams.last().push(Event::done(result(QStringLiteral("float"))));
    settle();
    ASSERT_FALSE(rig.sync.upserts.isEmpty());
    EXPECT_EQ(rig.sync.upserts.last().entryPoint, CaptureEntryPoint::floating);
    rig.queue().cancelTranslation();
    render();

    dragAway();
    ASSERT_GT(distanceToBottom(), 120.0);
    QQuickItem *jump = find(QStringLiteral("jumpToLatestButton"));
    // Takes the focus away from the field, so that its return can only be the work of the
    // coordinator's tick.
    jump->forceActiveFocus();
    ASSERT_FALSE(input()->hasActiveFocus());
    // One tick has two effects: the field gets the focus and the list goes back to its foot,
    // although the user had dragged it away.
    coordinator.advance();
    ASSERT_TRUE(waitFor([&] { return distanceToBottom() <= 1.0; }));
    EXPECT_TRUE(input()->hasActiveFocus());
}

TEST_F(CaptureScreenTest, TheContextMenuCopiesTheTranslationAndTheChipsOpenTheGivenTagSheet)
{
    CaptureTurnWire turn = screenTurn(1, QStringLiteral("bank"));
    turn.translation = QStringLiteral("银行；河岸");
    // The main translation is shorter than the whole one. The copy has to take the whole text, so
    // the two must differ for the check to mean anything.
    turn.primaryTranslation = QStringLiteral("银行");
    LexiconTag tag;
    tag.listKey = QStringLiteral("cefr");
    tag.kind = LexiconTag::Kind::band;
    tag.bands = QStringList { QStringLiteral("B1") };
    turn.tags = QList<LexiconTag> { tag };
    rig.sync.timeline = { turn };
    show(rig.vm(), nullptr, true);
    ASSERT_TRUE(waitFor([&] { return rig.timeline().items().size() == 1; }));
    render();

    QQuickItem *card = shown(QStringLiteral("turnCard"));
    ASSERT_NE(card, nullptr);
    // A known old content, so that the comparison cannot pass on something left behind by an
    // earlier test.
    QGuiApplication::clipboard()->setText(QStringLiteral("old"));
    loader.click(card, QPointF(card->width() / 2, 20), Qt::RightButton);
    QObject *menu = loader.find(QStringLiteral("turnContextMenu"));
    ASSERT_TRUE(loader.waitForProperty(menu, "opened", true));
    render();
    // Play, copy, a divider, delete: top to bottom.
    QList<double> tops;
    for (const char *key : { "common.playPronunciation", "capture.copyTranslation", "common.delete" }) {
        // Menu entries are named after their visible text, so the lookup also checks that each key
        // is shown under its own label.
        auto *item = qobject_cast<QQuickItem *>(loader.find(QStringLiteral("nativeMenuItem:") + screenText(key)));
        ASSERT_NE(item, nullptr) << key;
        tops.append(item->mapToScene(QPointF()).y());
    }
    auto *divider = qobject_cast<QQuickItem *>(loader.find(QStringLiteral("nativeMenuSeparator")));
    ASSERT_NE(divider, nullptr);
    // The heights in the scene must rise from play to copy, to the divider and to delete, which
    // fixes the order as it is seen and not merely as it is declared.
    EXPECT_LT(tops.at(0), tops.at(1));
    EXPECT_LT(tops.at(1), divider->mapToScene(QPointF()).y());
    EXPECT_LT(divider->mapToScene(QPointF()).y(), tops.at(2));
    loader.click(qobject_cast<QQuickItem *>(
        loader.find(QStringLiteral("nativeMenuItem:") + screenText("capture.copyTranslation"))));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("银行；河岸"));

    // A chip opens the sheet the screen was given, with the turn's tags and type.
    QQuickItem *chip = shown(QStringLiteral("tagChip0"));
    ASSERT_NE(chip, nullptr);
    loader.click(chip);
    QObject *sheet = loader.find(QStringLiteral("fakeTagSheet"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->property("contentType").toString(), QStringLiteral("word"));
    EXPECT_EQ(sheet->property("wordTags").toList().size(), 1);
    EXPECT_TRUE(view->tagSheet()->shown());
    // Raises the sheet's own signal, as closing it would. The view's state has to follow, or the
    // sheet would still count as shown.
    QMetaObject::invokeMethod(sheet, "dismissed");
    settle();
    EXPECT_FALSE(view->tagSheet()->shown());
}

// A long sentence's phonetics wrap inside its turn, in the main window and at the floating panel's
// width: in the turn streaming in, whose headword keeps clear of the cancel button, and in the
// finished card, whose senses and chips stay below the capsule.
TEST_F(CaptureScreenTest, ASentencesPhoneticsWrapInsideItsTurnAtEveryWidth)
{
    // Maps the item's whole rectangle, so positions from different parents can be compared with
    // each other.
    const auto sceneRect
        = [](const QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
    // The capsule below `turn` lies inside `bounds` and holds its phonetics on several lines.
    const auto wrapsInside = [&](QQuickItem *turn, const QRectF &bounds) {
        QQuickItem *capsule = visibleNamed(turn, QStringLiteral("pronunciationCapsule")).value(0);
        QQuickItem *phonetics = visibleNamed(turn, QStringLiteral("phonetics")).value(0);
        QQuickItem *badge = visibleNamed(turn, QStringLiteral("accentBadge")).value(0);
        ASSERT_TRUE(capsule && phonetics && badge);
        const QRectF pill = sceneRect(capsule);
        EXPECT_GE(pill.left(), bounds.left());
        EXPECT_LE(pill.right(), bounds.right());
        EXPECT_LT(sceneRect(phonetics).right(), pill.right());
        // The badge is one line high, so the ratio gives the number of lines: 60 to 20 is 3, which
        // passes, while 28 to 20 rounds to 1 and fails.
        EXPECT_GT(qRound(phonetics->height() / badge->height()), 1) << "lines of the phonetics";
    };
    for (const int width : { 900, 390 }) {
        SCOPED_TRACE(width);
        CaptureRig &fresh = freshRig();
        show(fresh.vm());
        // The host was loaded 900 wide and does not follow the window by itself, so both get the
        // new width.
        loader.window()->resize(width, 640);
        host->setWidth(width);
        render();

        fresh.queue().setInputText(sampleSentence(60));
        fresh.queue().submit(CaptureEntryPoint::main);
        ASSERT_TRUE(waitFor([&] { return fresh.translation.streams.size() == 1; }));
        // A partial with the sentence and its phonetics but no translation, so the capsule has to
        // wrap while the rest of the turn is still missing.
        TranslatePartial partial;
        partial.word = sampleSentence(60);
        partial.contentType = PreviewContentType::sentence;
        partial.pronunciation = sampleSentenceIpa(60);
        fresh.translation.streams.first().push(QuickTranslateStreamEvent::partial(partial));
        QQuickItem *live = nullptr;
        ASSERT_TRUE(waitFor([&] { return (live = shown(QStringLiteral("livePronunciation"))) != nullptr; }));
        render();
        // While streaming, the bounds are those of the whole live turn; in the finished card they
        // are those of its upper part, the hero, which is narrower or equal.
        wrapsInside(live, sceneRect(shown(QStringLiteral("liveTurn"))));
        // The long headword leaves the cancel button beside its first line free.
        EXPECT_FALSE(sceneRect(shown(QStringLiteral("liveHeadword")))
                         .intersects(sceneRect(shown(QStringLiteral("cancelTranslationButton")))));
        capture(QStringLiteral("streaming-%1").arg(width));

        TranslateResult done
            = result(sampleSentence(60), QStringLiteral("我真的很想知道你是否去过我祖母出生的那个小镇。"));
        done.contentType = PreviewContentType::sentence;
        done.pronunciation = sampleSentenceIpa(60);
        done.sentenceTokens = sampleSentenceTokens(60);
        done.tags = twoChipTags();
        // The result goes into the same stream as the partial, and the live turn is replaced by a
        // card that has to pass the same check again.
        fresh.translation.streams.first().push(QuickTranslateStreamEvent::done(done));
        ASSERT_TRUE(waitFor([&] { return fresh.timeline().items().size() == 1; }));
        render();
        QQuickItem *card = visibleNamed(host, QStringLiteral("turnCard")).value(0);
        ASSERT_NE(card, nullptr);
        QQuickItem *hero = visibleNamed(card, QStringLiteral("turnHero")).value(0);
        ASSERT_NE(hero, nullptr);
        wrapsInside(card, sceneRect(hero));
        const QRectF pill = sceneRect(visibleNamed(card, QStringLiteral("pronunciationCapsule")).value(0));
        const QRectF gloss = sceneRect(visibleNamed(card, QStringLiteral("clusterGloss")).value(0));
        // Capsule, gloss and chips must follow one another downwards without overlap. Phonetics
        // that wrapped without making their row taller would run into the gloss.
        EXPECT_GE(gloss.top(), pill.bottom());
        QQuickItem *chip = visibleNamed(card, QStringLiteral("tagChip0")).value(0);
        ASSERT_NE(chip, nullptr);
        EXPECT_GE(sceneRect(chip).top(), gloss.bottom());
        capture(QStringLiteral("finished-%1").arg(width));
    }
}

// A settings pull writes the card-tag preferences while the screen is up: the cards' chips follow at
// once, with no tag sheet opened or closed.
TEST_F(CaptureScreenTest, TheChipsFollowTheStoredPreferencesOfTheTurnsKind)
{
    CaptureTurnWire turn = screenTurn(1, QStringLiteral("bank"));
    // Two tags of different kinds, in this order, give `tagChip0` for cefr and `tagChip1` for
    // cet4.
    LexiconTag cefr;
    cefr.listKey = QStringLiteral("cefr");
    cefr.kind = LexiconTag::Kind::band;
    cefr.bands = QStringList { QStringLiteral("B1") };
    LexiconTag cet4;
    cet4.listKey = QStringLiteral("cet4");
    cet4.kind = LexiconTag::Kind::membership;
    cet4.displayName = LexiconTag::DisplayName { std::nullopt, QStringLiteral("四级") };
    turn.tags = QList<LexiconTag> { cefr, cet4 };
    rig.sync.timeline = { turn };
    show(rig.vm());
    ASSERT_TRUE(waitFor([&] { return rig.timeline().items().size() == 1; }));
    render();
    ASSERT_NE(shown(QStringLiteral("tagChip0")), nullptr);
    ASSERT_NE(shown(QStringLiteral("tagChip1")), nullptr);

    // The phrase list says nothing about a word's card.
    defaults.setValue(LexoSettingsKeys::cardTagPrefs,
        QStringLiteral(R"({"phrase":[{"key":"cet4","enabled":false}],"sentence":[],"word":[]})"));
    render();
    // cet4 is switched off for phrases only, and the turn is a word, so its chip has to stay.
    EXPECT_NE(shown(QStringLiteral("tagChip1")), nullptr);

    // Now cefr is switched off for words. Chips are numbered by position, so the remaining one
    // moves up to `tagChip0`, and its label has to be read to tell that it is cet4.
    defaults.setValue(LexoSettingsKeys::cardTagPrefs,
        QStringLiteral(R"({"phrase":[],"sentence":[],"word":[{"key":"cefr","enabled":false}]})"));
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("tagChip1")) == nullptr; }));
    QQuickItem *chip = shown(QStringLiteral("tagChip0"));
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->property("modelData").toMap().value(QStringLiteral("label")).toString(), QStringLiteral("四级"));
    // The sheet was not opened at any point, so the change came from the stored preferences alone.
    EXPECT_FALSE(view->tagSheet()->shown());
}

TEST_F(CaptureScreenTest, TheMicrophoneRecordsSendsLongEnoughRecordingsAndAlertsWithoutADeviceXcb)
{
    show(rig.vm());
    restore(2);
    loader.click(find(QStringLiteral("micButton")));
    ASSERT_TRUE(waitFor([&] { return voice.isRecording(); }));
    render();
    EXPECT_NE(shown(QStringLiteral("recordingRow")), nullptr);
    // The recording row replaces the text field, so only one of the two is on show.
    EXPECT_EQ(shown(QStringLiteral("captureInput")), nullptr);
    QList<double> bars;
    for (QQuickItem *bar : visibleNamed(loader.window()->contentItem(), QStringLiteral("meterBar")))
        bars.append(bar->height());
    // The voice clock has not moved yet and no level has been read, so all five bars stand at
    // their resting height.
    EXPECT_EQ(bars, (QList<double> { 4, 4, 4, 4, 4 }));
    capture(QStringLiteral("recording"));

    struct Case {
        const char *name;
        std::chrono::milliseconds held;
        bool pressStop;
        int sent;
    };
    // A recording of 0.4 s is dropped as too short and one of 0.7 s is sent. The third is not
    // stopped by anyone: it runs past 30 s, where the recorder ends and sends it by itself.
    const Case cases[] = {
        { "0.4 s", 400ms, true, 0 },
        { "0.7 s", 700ms, true, 1 },
        { "30 s, by itself", 30'080ms, false, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The first row goes on with the recording started above, whose clock still stands at
        // zero; the others start their own.
        if (!voice.isRecording()) {
            loader.click(find(QStringLiteral("micButton")));
            ASSERT_TRUE(waitFor([&] { return voice.isRecording(); }));
            render();
        }
        const qsizetype before = rig.voice.files.size();
        // Advances in steps of the meter interval, the last one cut so that the sum is exactly
        // `held`. Were the interval 80 ms, 700 ms would be eight full steps and one of 60 ms.
        for (auto done = 0ms; done < c.held; done += VoiceCaptureService::meterInterval)
            voiceClock.advance(std::min(VoiceCaptureService::meterInterval, c.held - done));
        if (c.pressStop)
            loader.click(shown(QStringLiteral("stopAndSendButton")));
        ASSERT_TRUE(waitFor([&] { return !voice.isRecording(); }));
        settle();
        EXPECT_EQ(rig.voice.files.size() - before, c.sent);
        // A sent recording opens a job, which would keep the queue busy during the next row.
        if (c.sent)
            rig.queue().cancelTranslation();
        render();
    }

    // Without permission no recording can start, and the alert offers the way to the system
    // settings.
    device.status = MicrophoneAuthorization::denied;
    loader.click(find(QStringLiteral("micButton")));
    QObject *alert = loader.find(QStringLiteral("micAlert"));
    ASSERT_TRUE(loader.waitForProperty(alert, "opened", true));
    // Its two buttons: the way to the settings at the trailing edge, "取消" before it.
    const QString openSettings = QStringLiteral("micAlert:") + screenText("capture.openSystemSettings");
    const QString cancel = QStringLiteral("micAlert:") + screenText("common.cancel");
    ASSERT_TRUE(shown(openSettings) && shown(cancel));
    render();
    EXPECT_LT(shown(cancel)->mapToScene({}).x(), shown(openSettings)->mapToScene({}).x());
    capture(QStringLiteral("alert"));
    loader.click(shown(openSettings));
    // The button opens the settings once and clears the error with it; otherwise the alert would
    // still have its reason to show.
    EXPECT_EQ(device.settingsOpened, 1);
    EXPECT_EQ(view->voiceInput()->error(), VoiceInputController::Error::none);
    ASSERT_TRUE(loader.waitForProperty(alert, "visible", false));

    device.status = MicrophoneAuthorization::granted;
    // Permission is there, but the device does not start. The settings could not help with that,
    // so this alert has a single OK button.
    device.recordStarts = false;
    loader.click(find(QStringLiteral("micButton")));
    ASSERT_TRUE(loader.waitForProperty(alert, "opened", true));
    EXPECT_TRUE(shown(QStringLiteral("micAlert:") + screenText("common.ok")));
    EXPECT_FALSE(shown(openSettings));
    EXPECT_FALSE(shown(cancel));
    // Escape closes the alert without any button, and it has to clear the error just as a button
    // does.
    loader.key(Qt::Key_Escape);
    ASSERT_TRUE(loader.waitForProperty(alert, "visible", false));
    EXPECT_EQ(view->voiceInput()->error(), VoiceInputController::Error::none);
}

TEST_F(CaptureScreenTest, HidingTheScreenCancelsItsRecordingAndDeletesTheFile)
{
    show(rig.vm());
    loader.click(find(QStringLiteral("micButton")));
    ASSERT_TRUE(waitFor([&] { return voice.isRecording(); }));
    // Lets the recording run for one interval, so it is a recording in progress that gets
    // cancelled.
    voiceClock.advance(VoiceCaptureService::meterInterval);
    screen->setVisible(false);
    settle();
    EXPECT_FALSE(voice.isRecording());
    // Cancelling must not count as stopping: nothing may be handed over for transcription.
    EXPECT_TRUE(rig.voice.files.isEmpty());
    QStringList files;
    // Looks through subfolders as well, so it does not matter where below the given folder the
    // recorder puts its files.
    QDirIterator it(recordings.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    EXPECT_TRUE(files.isEmpty()) << files.join(u' ').toStdString();
}

TEST_F(CaptureScreenTest, AnExpandedTurnShowsItsDetailUnderTheCard)
{
    // Opened, the detail fades in while it moves down into place; under reduce motion it is there
    // at once.
    for (const bool reduceMotion : { false, true }) {
        SCOPED_TRACE(reduceMotion ? "reduce motion" : "motion");
        // Set before the screen is shown and the turn opened, so the opening already finds the
        // right setting.
        accessibility.setReduceMotion(reduceMotion);
        CaptureRig &local = freshRig();
        show(local.vm());
        QList<CaptureTurnWire> turns;
        for (int n = 1; n <= 3; ++n)
            turns.append(screenTurn(n, QStringLiteral("word%1").arg(n)));
        local.sync.timeline = turns;
        await(local.timeline().restore());
        render();
        // The last visible row belongs to the newest of the three turns, t3, which is the one
        // expected to open.
        QQuickItem *last = visibleNamed(loader.window()->contentItem(), QStringLiteral("turnBottomRow")).last();
        loader.click(last);
        ASSERT_TRUE(waitFor([&] { return local.vm().expandedItemID().has_value(); }));
        EXPECT_EQ(local.vm().expandedItemID(), std::optional<QString>(QStringLiteral("t3")));
        QQuickItem *detail = shown(QStringLiteral("turnDetail"));
        ASSERT_NE(detail, nullptr);
        // How far above its place the detail is drawn.
        const auto raised = [detail] {
            // The first term is where the layout puts the detail, the second where it is drawn
            // with its transform. Placed at 300 but drawn at 292, it is raised by 8.
            return detail->parentItem()->mapToScene(detail->position()).y() - detail->mapToScene(QPointF()).y();
        };
        if (reduceMotion) {
            EXPECT_EQ(detail->opacity(), 1.0);
            EXPECT_EQ(raised(), 0.0);
        } else {
            // Read right after the opening, while the animation is still on its way; a longer wait
            // before these two checks would let it finish.
            EXPECT_LT(detail->opacity(), 1.0);
            EXPECT_GT(raised(), 0.0);
        }
        ASSERT_TRUE(waitFor([&] { return detail->opacity() == 1.0 && raised() == 0.0; }));
        render();
        if (!reduceMotion)
            capture(QStringLiteral("expanded"));
    }
}

TEST_F(CaptureScreenTest, AFailedSaveFromTheBookmarkShowsItsMessageInTheAlertUntilOK)
{
    library.held = { libraryGroup(QStringLiteral("g1"), QStringLiteral("雅思")) };
    show(rig.vm());
    restore(1);
    struct Case {
        const char *name;
        bool ours;
        QString message;
    };
    const Case cases[] = {
        { "ours", true, serverDown().userMessage() },
        { "foreign", false, screenText("capture.saveFailedRetry") },
    };
    // The alert exists before it opens, so it is looked up once and then watched through its
    // properties.
    QObject *alert = loader.find(QStringLiteral("saveErrorAlert"));
    ASSERT_NE(alert, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The flag and the error exclude each other. An error of our own kind shows its own
        // message, a foreign one the general text asking to try again.
        mobile.foreignError = !c.ours;
        mobile.error.reset();
        if (c.ours)
            mobile.error = std::shared_ptr<const LexoError>(serverDown().clone());
        loader.click(shown(QStringLiteral("saveToggle")));
        ASSERT_TRUE(loader.waitForProperty(alert, "opened", true));
        EXPECT_TRUE(shown(QStringLiteral("saveErrorAlert:title")));
        QQuickItem *message = shown(QStringLiteral("saveErrorAlert:message"));
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->property("text").toString(), c.message);
        render();
        capture(QStringLiteral("save-failed-") + QString::fromLatin1(c.name));
        loader.click(shown(QStringLiteral("saveErrorAlert:") + screenText("common.ok")));
        // The next row clicks a mark that the open alert would cover, so it has to be gone first.
        ASSERT_TRUE(loader.waitForProperty(alert, "visible", false));
        EXPECT_FALSE(view->saveFlow()->hasSaveError());
        EXPECT_FALSE(rig.timeline().items().first().isSaved());
    }
    // One upload for each row: the second click was not held back by the first failure.
    EXPECT_EQ(mobile.uploads.size(), 2);
}

TEST_F(CaptureScreenTest, TheCardsTimeLabelsCountFromTheViewsClock)
{
    CaptureTurnWire turn = screenTurn(1, QStringLiteral("moment"));
    // Set 30 s before the rig's clock and not the real one, so the age does not depend on when the
    // test runs.
    turn.clientCreatedAt = double(rig.clock.wallNow().toMSecsSinceEpoch() - 30'000);
    rig.sync.timeline = { turn };
    show(rig.vm());
    await(rig.timeline().restore());
    render();
    const auto label = [&] {
        QQuickItem *time = shown(QStringLiteral("metaTime"));
        return time ? time->property("text").toString() : QString();
    };
    EXPECT_EQ(label(), screenText("capture.timeJustNow"));
    // The clock moves on; the label follows only when the screen reads the time again.
    rig.clock.advance(5min);
    render();
    EXPECT_EQ(label(), screenText("capture.timeJustNow"));
    // The age is now 5 min 30 s, and the label shows the full minutes, 5.
    view->refreshNow();
    render();
    EXPECT_EQ(label(), LexoTexts::formatted(QStringLiteral("capture.timeMinutesAgo"), { QStringLiteral("5") }));
}

TEST_F(CaptureScreenTest, AFirstStartReadsTheDefaultPreferences)
{
    // Built directly, without a screen, over settings that nothing has written to; each value read
    // here is therefore a default.
    const CaptureView fresh(
        rig.vm(), library, voice, &settingsSync, nullptr, &requester, review, audio, defaults, rig.reporter, rig.clock);
    EXPECT_FALSE(fresh.saveFlow()->autoSave());
    EXPECT_FALSE(fresh.autoPlayAfterTranslation());
    EXPECT_EQ(fresh.saveFlow()->lastUsedGroupID(), QString());
    EXPECT_EQ(fresh.cardTags()->byType(), CardTagPrefsByType::empty());
    // An empty JSON object means the same as no stored preference, so either form reads as the
    // default.
    EXPECT_EQ(fresh.cardTags()->byType(), CardTagPrefsByType::decode(QStringLiteral("{}")));
    EXPECT_EQ(fresh.entryPoint(), CaptureEntryPoint::main);
}

TEST(CaptureViewTest, TheMeterBarsGrowWithTheLevelByTheirWeights)
{
    // Silence leaves each bar at 4, so the meter does not vanish. At full level they gain 10, 16,
    // 20, 14 and 9, the middle one the most.
    EXPECT_EQ(VoiceInputController::meterHeights(0), (QList<double> { 4, 4, 4, 4, 4 }));
    const QList<double> loud = VoiceInputController::meterHeights(1);
    const QList<double> expected { 14, 20, 24, 18, 13 };
    // Asserted first, because the loop reads five places and a shorter list has no valid `at(4)`.
    // The heights are compared as doubles with a small tolerance, since a computed weight need not
    // match a literal to the last bit.
    ASSERT_EQ(loud.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(loud.at(i), expected.at(i));
}

} // namespace
} // namespace lexo
