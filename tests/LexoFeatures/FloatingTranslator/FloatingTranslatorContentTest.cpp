// The floating panel's content loaded for real over its own capture view: the translate screen
// under the scrim and the header, the China edition's notice while there is no session.
#include "LexoCards/AudioAccentSetting.h"
#include "LexoCards/PlaybackUtterance.h"
#include "LexoDesignSystem/tokens/RootOwnedSingleton.h"
#include "LexoFeatures/Capture/CaptureFakes.h"
#include "LexoFeatures/Capture/CaptureQmlFixture.h"
#include "LexoFeatures/Capture/CaptureView.h"
#include "LexoFeatures/Capture/CaptureViewServices.h"
#include "LexoFeatures/Capture/FloatingFocusCoordinator.h"
#include "LexoFeatures/FloatingTranslator/FloatingPanel.h"
#include "LexoFeatures/FloatingTranslator/FloatingPinState.h"
#include "LexoFeatures/FloatingTranslator/GateAccountModel.h"
#include "domain/capture/QuickTranslateStreamEvent.h"
#include "domain/capture/TranslateResult.h"
#include "support/Await.h"
#include "support/TempFolder.h"
#include "support/VisibleItems.h"
#include "support/WaitFor.h"
#include "support/fakes/FakeVoiceCapture.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest/QTest>
#include <algorithm>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using test::settle;

// Everything the scene shows, made before the loader so that the scene goes first.
struct FloatingContentHarness : test::CaptureViewServices {
    PlaybackUtterance utterance { audio };
    AudioAccentSetting accent { defaults };
    SingletonInstallation<PlaybackUtterance> utteranceInstalled { utterance };
    SingletonInstallation<AudioAccentSetting> accentInstalled { accent };
    test::FakeVoiceCapture voice;
    test::CaptureRig rig;
    test::ManualClock accountClock { true };
    test::GateAccountModel account { accountClock };
    FloatingFocusCoordinator coordinator;
    FloatingPinState pinState { defaults };
    CaptureView view { rig.vm(), library, voice, &settingsSync, &coordinator, nullptr, review, audio, defaults,
        rig.reporter, rig.clock };
};

class FloatingTranslatorContentTest : public FloatingContentHarness, public test::CaptureQmlTest {
protected:
    void load(AccountModel *cnAccount = nullptr)
    {
        root = loader.loadItem(
            QUrl(QStringLiteral("qrc:/Lexo/Features/FloatingTranslator/FloatingTranslatorContent.qml")),
            { { QStringLiteral("view"), QVariant::fromValue(&view) },
                { QStringLiteral("pinState"), QVariant::fromValue(&pinState) },
                { QStringLiteral("cnAccount"), QVariant::fromValue(static_cast<QObject *>(cnAccount)) } },
            390, 560);
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
        render();
    }
    [[nodiscard]] QQuickItem *shown(const char *name) const
    {
        return visibleNamed(loader.window()->contentItem(), QString::fromLatin1(name)).value(0);
    }
    // Restores `count` turns, each with two tag chips when `tagged`.
    void restore(int count, bool tagged = false)
    {
        for (int n = 1; n <= count; ++n) {
            CaptureTurnWire turn = test::wire(QStringLiteral("t%1").arg(n), 1'700'000'000'000.0 + n * 1000.0,
                QStringList { QStringLiteral("serendipity"), QStringLiteral("take off"), QStringLiteral("resilient") }
                    .value((n - 1) % 3));
            turn.translation = QStringList { QStringLiteral("意外发现珍奇事物的本领"), QStringLiteral("起飞；脱下"),
                QStringLiteral("有韧性的；能迅速恢复的") }
                                   .value((n - 1) % 3);
            if (tagged)
                turn.tags = test::twoChipTags();
            rig.sync.timeline.append(turn);
        }
        test::await(rig.timeline().restore());
        render();
    }
    static QRectF sceneRect(const QQuickItem *item)
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }

    QQuickItem *root = nullptr;
};

TEST_F(FloatingTranslatorContentTest, TheTranslateScreenFillsThePanelUnderTheHeaderAndTakesTheFocusOnEveryShow)
{
    load();
    restore(3);
    QQuickItem *screen = shown("floatingCaptureScreen");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->size(), QSizeF(390, 560));
    EXPECT_EQ(shown("floatingSessionPlaceholder"), nullptr);
    QQuickItem *collapse = shown("floatingCollapseButton");
    ASSERT_NE(collapse, nullptr);
    EXPECT_EQ(collapse->mapToScene(QPointF()), QPointF(12, 12));
    QQuickItem *scrim = shown("floatingScrim");
    ASSERT_NE(scrim, nullptr);
    EXPECT_EQ(scrim->height(), FloatingPanel::headerHeight);
    EXPECT_EQ(visibleNamed(root, QStringLiteral("floatingResizeEdge")).size(), 8);
    capture(QStringLiteral("timeline"));

    // A show moves the keyboard focus into the input, wherever it was.
    QQuickItem *input = shown("captureInput");
    ASSERT_NE(input, nullptr);
    root->forceActiveFocus();
    ASSERT_FALSE(input->hasActiveFocus());
    coordinator.advance();
    settle();
    EXPECT_TRUE(input->hasActiveFocus());

    // What is typed in the panel goes out as typed there.
    loader.type(QStringLiteral("hello"));
    loader.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitFor([&] { return !rig.translation.queries.isEmpty(); }));
    EXPECT_EQ(rig.translation.queries, QStringList { QStringLiteral("hello") });
    EXPECT_EQ(view.entryPoint(), CaptureEntryPoint::floating);

    QSignalSpy collapses(root, SIGNAL(collapse()));
    loader.click(collapse);
    EXPECT_EQ(collapses.count(), 1);
}

// The first turn of a short timeline and the newest one, held near the top after a translation, rest
// below the scrim: their time clear of the header's buttons, their save mark not faded by the scrim.
TEST_F(FloatingTranslatorContentTest, TheFirstAndTheNewestTurnRestBelowTheScrimAndItsButtons)
{
    load();
    restore(1);
    QQuickItem *scrim = shown("floatingScrim");
    ASSERT_NE(scrim, nullptr);
    const double scrimFoot = scrim->mapRectToScene(QRectF(0, 0, scrim->width(), scrim->height())).bottom();
    const auto rect
        = [](QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
    // The topmost or the lowest card on screen.
    const auto card = [&](bool newest) {
        QList<QQuickItem *> cards = visibleNamed(root, QStringLiteral("turnCard"));
        std::sort(
            cards.begin(), cards.end(), [&](QQuickItem *a, QQuickItem *b) { return rect(a).top() < rect(b).top(); });
        return cards.isEmpty() ? nullptr : newest ? cards.last() : cards.first();
    };
    const auto restsBelow = [&](QQuickItem *turn) {
        const QRectF time = rect(visibleNamed(turn, QStringLiteral("metaTime")).value(0));
        const QRectF mark = rect(visibleNamed(turn, QStringLiteral("saveToggle")).value(0));
        for (const char *button : { "floatingCollapseButton", "floatingPinButton" })
            EXPECT_FALSE(time.intersects(rect(shown(button)))) << button;
        EXPECT_GE(time.top(), scrimFoot);
        EXPECT_GE(mark.top(), scrimFoot);
    };
    QQuickItem *first = card(false);
    ASSERT_NE(first, nullptr);
    restsBelow(first);
    EXPECT_EQ(shown("jumpToLatestButton"), nullptr) << "the timeline rests at its foot";
    capture(QStringLiteral("firstTurn"));

    // A finished translation stands near the top, where the next one streams.
    loader.type(QStringLiteral("serendipity"));
    loader.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitFor([&] { return rig.translation.streams.size() == 1; }));
    rig.translation.streams.first().push(QuickTranslateStreamEvent::done(test::result(QStringLiteral("serendipity"))));
    ASSERT_TRUE(test::waitFor([&] { return rig.timeline().items().size() == 2; }));
    ASSERT_TRUE(test::waitFor([&] {
        QQuickItem *newest = card(true);
        return newest && newest->property("word").toString() == u"serendipity"
            && rect(newest).top() < rect(root).center().y();
    }));
    render();
    restsBelow(card(true));
    capture(QStringLiteral("newestTurn"));
}

// After each translation the timeline rests with the newest turn near the top and the turns before
// it above: nothing of them, neither a chip nor a text, lies under the collapse and pin buttons, which
// show on the panel's background alone, as they do over an empty panel.
TEST_F(FloatingTranslatorContentTest, NothingOfTheTimelinePassesUnderTheHeaderButtons)
{
    load();
    restore(3, true);
    QQuickItem *list = shown("timelineList");
    QQuickItem *screen = shown("floatingCaptureScreen");
    ASSERT_TRUE(list && screen);
    QList<QRect> buttons;
    for (const char *name : { "floatingCollapseButton", "floatingPinButton" }) {
        QQuickItem *button = shown(name);
        ASSERT_NE(button, nullptr) << name;
        buttons.append(sceneRect(button).toAlignedRect());
    }
    // What the buttons' squares show over the panel with nothing of the timeline drawn.
    const auto buttonPixels = [&] {
        const QImage window = loader.window()->grabWindow();
        QList<QImage> pixels;
        for (const QRect &button : buttons)
            pixels.append(window.copy(button).convertToFormat(QImage::Format_ARGB32));
        return pixels;
    };
    screen->setOpacity(0);
    const QList<QImage> bare = buttonPixels();
    screen->setOpacity(1);
    render();

    const QStringList words { QStringLiteral("serendipity"), QStringLiteral("take off"), QStringLiteral("resilient") };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        loader.type(words.value(round));
        loader.key(Qt::Key_Return);
        ASSERT_TRUE(test::waitFor([&] { return rig.translation.streams.size() == round + 1; }));
        TranslateResult done = test::result(words.value(round), QStringLiteral("译文"));
        done.tags = test::twoChipTags();
        rig.translation.streams.last().push(QuickTranslateStreamEvent::done(done));
        ASSERT_TRUE(test::waitFor([&] { return rig.timeline().items().size() == 4 + round; }));
        // The newest card stands near the top, where the next translation streams.
        ASSERT_TRUE(test::waitFor([&] {
            const QList<QQuickItem *> cards = visibleNamed(list, QStringLiteral("turnCard"));
            return cards.size() > 1 && sceneRect(cards.last()).top() < sceneRect(root).center().y()
                && !list->property("moving").toBool();
        }));
        render();

        // Every text and chip of the timeline, as far as the list shows it.
        const QRectF shownArea = sceneRect(list);
        QList<QQuickItem *> pending { list };
        int checked = 0;
        while (!pending.isEmpty()) {
            QQuickItem *item = pending.takeFirst();
            pending.append(item->childItems());
            const bool text = QByteArray(item->metaObject()->className()).startsWith("QQuickText");
            if (!item->isVisible() || !(text || item->objectName().startsWith(u"tagChip")))
                continue;
            const QRectF drawn = sceneRect(item).intersected(shownArea);
            if (drawn.isEmpty())
                continue;
            ++checked;
            for (const QRect &button : buttons)
                EXPECT_FALSE(drawn.intersects(button))
                    << item->objectName().toStdString() << " " << item->property("text").toString().toStdString();
        }
        EXPECT_GT(checked, 0);

        const QList<QImage> pixels = buttonPixels();
        for (int index = 0; index < buttons.size(); ++index)
            EXPECT_TRUE(pixels.value(index) == bare.value(index)) << "button " << index;
        capture(QStringLiteral("restingAfter%1").arg(round + 1));
    }
}

TEST_F(FloatingTranslatorContentTest, ThePinnedHeaderShowsItsHelpOverTheTimeline)
{
    load();
    restore(3);
    QQuickItem *pin = shown("floatingPinButton");
    ASSERT_NE(pin, nullptr);
    loader.click(pin);
    settle();
    EXPECT_TRUE(pinState.isPinned());
    QTest::mouseMove(loader.window(), pin->mapToScene(QPointF(12, 12)).toPoint());
    settle();
    EXPECT_TRUE(pin->property("hovered").toBool());
    // The tooltip shows its help after its delay, fully faded in before the picture is taken.
    const QString help = pin->property("help").toString();
    ASSERT_FALSE(help.isEmpty());
    ASSERT_TRUE(test::waitFor([&] { return test::tooltipFullyShown(loader.window()->contentItem(), help); }))
        << "the pin's help never showed as its tooltip";
    render();
    capture(QStringLiteral("pinnedHovered"));
}

// A click on a card's text gives that read-only text the keyboard focus; the panel's own keys act
// all the same, every time: Ctrl+Return sends what the field holds, Ctrl+R retries a failed turn.
TEST_F(FloatingTranslatorContentTest, AfterAClickOnACardsTextThePanelsKeysStillAct)
{
    load();
    restore(3);
    QQuickItem *list = shown("timelineList");
    ASSERT_NE(list, nullptr);
    // Clicks the text of a card where the list shows it below the scrim, turning the wheel towards
    // the older cards first when none shows there.
    ulong wheelTime = 1000;
    const auto clickCardText = [&] {
        const QRectF shownArea = sceneRect(list);
        for (int turn = 0; turn < 20; ++turn) {
            for (QQuickItem *text : visibleNamed(list, QStringLiteral("heroText"))) {
                const QPointF point(4, text->height() / 2);
                const QPointF inScene = text->mapToScene(point);
                if (shownArea.contains(inScene) && inScene.y() > FloatingPanel::headerHeight) {
                    loader.click(text, point);
                    return text->hasActiveFocus();
                }
            }
            const QPointF at = shownArea.center();
            QWheelEvent wheel(at, loader.window()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
            wheelTime += 40;
            wheel.setTimestamp(wheelTime);
            QGuiApplication::sendEvent(loader.window(), &wheel);
            if (!test::waitFor([&] { return !list->property("moving").toBool(); }))
                return false;
            render();
        }
        return false;
    };
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        const QString word = QStringLiteral("word%1").arg(round);
        loader.click(shown("captureInput"));
        loader.type(word);
        ASSERT_TRUE(clickCardText());
        loader.key(Qt::Key_Return, Qt::ControlModifier);
        if (!test::waitFor([&] { return rig.translation.queries.size() == round; })) {
            ADD_FAILURE() << "Ctrl+Return sent nothing";
            break;
        }
        EXPECT_EQ(rig.translation.queries.last(), word);
        rig.translation.streams.last().push(QuickTranslateStreamEvent::done(test::result(word)));
        render();
    }

    rig.translation.openError = std::shared_ptr<const LexoError>(test::serverDown().clone());
    loader.click(shown("captureInput"));
    loader.type(QStringLiteral("tide"));
    loader.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitFor([&] { return shown("liveError") != nullptr; }));
    const QString failed = rig.translation.queries.last();
    render();
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        const qsizetype before = rig.translation.queries.size();
        ASSERT_TRUE(clickCardText());
        loader.key(Qt::Key_R, Qt::ControlModifier);
        if (!test::waitFor([&] { return rig.translation.queries.size() == before + 1; })) {
            ADD_FAILURE() << "Ctrl+R retried nothing";
            break;
        }
        EXPECT_EQ(rig.translation.queries.last(), failed);
        render();
    }
}

TEST_F(FloatingTranslatorContentTest, WithoutAChinaSessionTheNoticeStandsUntilASessionComes)
{
    account.start();
    ASSERT_TRUE(test::waitFor([&] { return account.isKnown(); }));
    load(&account);
    QQuickItem *notice = shown("floatingSessionPlaceholder");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->size(), QSizeF(390, 560));
    EXPECT_EQ(shown("floatingCaptureScreen"), nullptr);
    EXPECT_EQ(
        loader.find(QStringLiteral("placeholderTitle"))->property("text").toString(), QStringLiteral("暂时无法连接"));
    // The header stays: the panel can still be put away or pinned.
    EXPECT_NE(shown("floatingCollapseButton"), nullptr);
    capture(QStringLiteral("chinaPlaceholder"));

    account.session.setState(LexoAuthState::anonymous(QStringLiteral("u1")));
    ASSERT_TRUE(test::waitFor([&] { return shown("floatingCaptureScreen") != nullptr; }));
    EXPECT_EQ(shown("floatingSessionPlaceholder"), nullptr);
}

} // namespace
} // namespace lexo
