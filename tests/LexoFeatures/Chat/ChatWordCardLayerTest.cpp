/*
 * Drives the strip of word cards in the chat screen's QML and compares what it draws with the
 * ChatWordCards behind it. Three harnesses supply that model: one over fakes, one with real
 * clients talking to a loopback server, and one that adds the real library view model with its
 * cache and live sync. Each fixture inherits its harness ahead of the QML test base, so the model
 * is built before the loader and destroyed after it. The tests open a word, let its lookup end,
 * wait for the screen to draw, then read or click items found by object name.
 */
#include "LexoFeatures/Chat/ChatViewModel.h"

#include "LexoCards/CardTagPrefsItem.h"
#include "LexoDesignSystem/DesignSystemQmlFixture.h"
#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoFeatures/Capture/CaptureFakes.h"
#include "LexoFeatures/Capture/CaptureSaveFakes.h"
#include "LexoFeatures/Chat/ChatFakes.h"
#include "LexoFeatures/Library/LibraryViewModel.h"
#include "LexoFeatures/Library/LoopbackLibraryBackend.h"

#include "LexoServices/api/ApiClient.h"
#include "LexoServices/api/ApiClientFixture.h"
#include "LexoServices/cache/LibraryCacheStore.h"
#include "LexoServices/capture/MobileCaptureService.h"
#include "LexoServices/capture/TranslationStreamService.h"
#include "LexoServices/library/LibraryApiClient.h"

#include "support/Await.h"
#include "support/LogCapture.h"
#include "support/LoopbackServer.h"
#include "support/ManualClock.h"
#include "support/Settle.h"
#include "support/TempFolder.h"
#include "support/VisibleItems.h"
#include "support/WaitFor.h"
#include "support/fakes/FakeIdentitySession.h"
#include "support/fakes/FakeSyncEngine.h"
#include "support/fakes/IdentityFakes.h"
#include "support/fakes/LibFakeApi.h"

#include "LexoPlatform/SettingsUserDefaults.h"
#include "domain/errors/NetworkError.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "domain/word/CardTagPrefsByType.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <gtest/gtest.h>

#include <functional>
#include <string_view>
#include <utility>

namespace lexo {
namespace {

using namespace Qt::StringLiterals;

// Builds a word's lookup result with `senses` meanings. The six glosses repeat when more are asked
// for: a seventh sense has index 6, and 6 % 6 takes the first gloss again. The default of two
// stays below the count at which a card can be expanded.
TranslateResult stripResult(const QString &word, int senses = 2)
{
    TranslateResult result;
    result.content = word;
    result.word = word;
    result.translation = QStringLiteral("译文");
    result.partOfSpeech = QStringLiteral("v.");
    result.pronunciationMap = QMap<QString, QString> { { QStringLiteral("en-US"), QStringLiteral("/ɹʌn/") },
        { QStringLiteral("en-GB"), QStringLiteral("/rʌn/") } };
    result.contentType = PreviewContentType::word;
    result.frequency = LongmanFrequency::longmanS1;
    const QStringList glosses { QStringLiteral("跑；奔跑"), QStringLiteral("经营；管理"), QStringLiteral("运转；运行"),
        QStringLiteral("流动"), QStringLiteral("竞选"), QStringLiteral("延续") };
    QList<TranslationMeaning> meanings;
    for (int sense = 0; sense < senses; ++sense)
        meanings.append(TranslationMeaning { QStringLiteral("v."), glosses.at(sense % glosses.size()) });
    result.meanings = meanings;
    return result;
}

// The model over fakes for every service, built before the loader so the screen never outlives it.
struct CardStripHarness {
    test::TempSettings settings;
    SettingsUserDefaults defaults { settings.settings() };
    test::FakeChatStream chat;
    test::FakeTranslation translation;
    test::FakeMobileCapture uploads;
    test::FakeLibrary library;
    // Wraps the same two fakes the tests script, so a save made through the model shows up in
    // `uploads` and a group list set on `library` is the one it works with.
    test::FakeLibraryGroups libraryModel { uploads, &library };
    test::FakeCrashReporter reporter;
    test::ManualClock clock;
    test::LogCapture log;
    test::FakeSessionGate session { true };
    // Stays below the fakes it is given: members are built in the order they are declared and
    // destroyed in reverse, so the model goes before anything it uses.
    ChatViewModel model { chat, session, &translation, &libraryModel, &library, nullptr, nullptr, defaults, reporter,
        clock };
    ChatWordCards &cards = *model.wordCards();
    test::ChatCardPlayback playback { defaults };
};

// The order of the bases matters: they are built left to right and destroyed right to left. With
// the two swapped, the model would be gone while the loaded screen still referred to it.
class ChatWordCardLayerTest : public CardStripHarness, public test::DesignSystemQmlTest {
protected:
    // Refers to this very object, so `h.cards` and `cards` are the same member; the prefix marks
    // the model's side of a test apart from the QML side.
    CardStripHarness &h = *this;
    QQuickItem *screen = nullptr;

    ChatWordCardLayerTest()
    {
        // The picker's rows follow this order, which the tests rely on: groupRow_0 is g1 and
        // groupRow_1 is g2.
        h.library.groups = { test::libraryGroup(QStringLiteral("g1"), QStringLiteral("收集箱")),
            test::libraryGroup(QStringLiteral("g2"), QStringLiteral("雅思核心词")),
            test::libraryGroup(QStringLiteral("g3"), QStringLiteral("美剧台词")) };
        // The library lists the same groups: a save into the group used last finds it there.
        h.libraryModel.setHeld(h.library.groups);
    }

    // Called first in each test of this fixture, after the harness has its groups. The screen gets
    // the model as its `viewModel` property and a size of 900 by 640, on which the pointer
    // positions in the tests depend.
    void load()
    {
        screen = loader.loadItem(QUrl(QStringLiteral("qrc:/Lexo/Features/Chat/AgentRootView.qml")),
            { { QStringLiteral("viewModel"), QVariant::fromValue(&h.model) } }, 900, 640);
        ASSERT_TRUE(screen);
        drawn();
    }
    // Brings the screen up to date with the model: the first settle lets pending work reach the
    // items, the polish wait (at most 2000 ms) lets them be laid out, and the second settle covers
    // what that layout set off. It does not wait for animations to end; rest() is there for those.
    void drawn()
    {
        test::settle();
        QQuickTest::qWaitForPolish(loader.window(), 2000);
        test::settle();
    }
    // T is QObject for the group picker, which the tests read only through its properties; the
    // default suits whatever is drawn as an item.
    template <typename T = QQuickItem> T *item(const QString &name) const { return loader.find<T>(name); }
    // Only starts the lookup, so the card stays loading until answer(). Opening the word that is
    // already shown closes the strip instead.
    void open(const QString &word) { h.cards.openWord(word); }
    // Ends the newest lookup, whichever card is shown. When several words are opened, each has to
    // be answered before the next is opened, or the result goes to the wrong stream.
    void answer(const TranslateResult &result)
    {
        h.translation.streams.last().push(QuickTranslateStreamEvent::done(result));
        drawn();
    }
    void openLoaded(const QString &word, int senses = 2)
    {
        open(word);
        answer(stripResult(word, senses));
    }
    // Settles every running opacity fade and scroll.
    void rest() { QTest::qWait(400); }
    // Hovers the strip and waits for the controls it shows to finish fading in: on a busy machine the
    // frames that drive the fade come slower than the clock, so a fixed wait may end halfway.
    void hoverStrip()
    {
        auto *strip = item(QStringLiteral("cardStrip"));
        ASSERT_TRUE(strip);
        // Aims at the middle of the strip's width, 40 below its top, turned into window
        // coordinates because the mouse event is sent to the window.
        QTest::mouseMove(loader.window(), strip->mapToScene(QPointF(strip->width() / 2, 40)).toPoint());
        ASSERT_TRUE(test::waitFor([&] {
            for (QQuickItem *control : { item(QStringLiteral("cardBack")), item(QStringLiteral("cardForward")),
                     inCard(QStringLiteral("cardClose")) }) {
                // A control that does not exist or is not visible does not hold up the wait. At
                // the last card, for one, the forward button is hidden and would never reach full
                // opacity.
                if (control && control->isVisible() && control->opacity() < 1)
                    return false;
            }
            return true;
        })) << "the strip's controls did not fade in";
        rest();
    }
    // The named item has to exist, since the pointer is used as it is; for parts that may be
    // missing the tests look the item up and check it first.
    [[nodiscard]] qreal opacityOf(const QString &name) const { return item(name)->opacity(); }
    // What the shown card's group chip says.
    [[nodiscard]] QString groupChipLabel() const { return test::chipLabel(inCard(QStringLiteral("savedGroupChip"))); }
    // Follows the model's current index, so the same name leads to another card after selectCard()
    // or a newly opened word: at index 2 it looks for wordCard_2. An item fetched earlier still
    // belongs to its old card.
    [[nodiscard]] QQuickItem *shownCard() const
    {
        return item(QStringLiteral("wordCard_%1").arg(h.cards.wordIndexValue()));
    }
    // The first item named `name` inside the shown card.
    [[nodiscard]] QQuickItem *inCard(const QString &name) const { return findIn(shownCard(), name); }
    // Searches depth first through childItems(), the tree of what is drawn, because items created
    // by a view or a repeater hang below their visual parent there whatever their QObject parent
    // is. The root itself counts as a match, and a null root gives null, so a missing card needs
    // no check by the caller.
    static QQuickItem *findIn(QQuickItem *root, const QString &name)
    {
        if (!root)
            return nullptr;
        if (root->objectName() == name)
            return root;
        for (QQuickItem *child : root->childItems()) {
            if (QQuickItem *found = findIn(child, name))
                return found;
        }
        return nullptr;
    }
};

// Takes one card through its whole lookup: loading, failed, retried and loaded, with the parts
// that belong to each state.
TEST_F(ChatWordCardLayerTest, TheStripShowsEachLookupStateAndRetriesAFailedOne)
{
    load();
    EXPECT_FALSE(item(QStringLiteral("wordCardLayer"))->isVisible());
    // Being invisible is not enough: without a height of 0 the empty layer would still take room
    // on the screen.
    EXPECT_EQ(item(QStringLiteral("wordCardLayer"))->height(), 0);

    open(QStringLiteral("serendipity"));
    drawn();
    ASSERT_TRUE(item(QStringLiteral("wordCardLayer"))->isVisible());
    EXPECT_TRUE(inCard(QStringLiteral("cardSkeleton"))->isVisible());
    // The word is known from the moment it is opened, so it already stands above the skeleton
    // while its result is on the way.
    EXPECT_EQ(inCard(QStringLiteral("heroText")) != nullptr, true);
    capture(QStringLiteral("cardLoading"));

    h.translation.streams.last().push(QuickTranslateStreamEvent::error(QStringLiteral("boom"), std::nullopt));
    drawn();
    EXPECT_TRUE(inCard(QStringLiteral("cardFailure"))->isVisible());
    EXPECT_FALSE(inCard(QStringLiteral("cardClose"))->isVisible()) << "only a loaded card has a close button";
    capture(QStringLiteral("cardFailed"));

    loader.click(inCard(QStringLiteral("cardRetry")));
    drawn();
    // The retry asks for the same word again on a new stream. The answer below therefore reaches
    // the second lookup, as answer() takes the last stream, and not the one that failed.
    EXPECT_EQ(h.translation.queries, (QStringList { "serendipity", "serendipity" }));
    answer(stripResult(QStringLiteral("serendipity"), 4));
    rest();
    EXPECT_TRUE(inCard(QStringLiteral("cardContent"))->isVisible());
    EXPECT_EQ(inCard(QStringLiteral("frequencyBadge"))->property("visible").toBool(), true);
    capture(QStringLiteral("cardLoaded"));
}

// A card saved into a group the library held its word in already cannot be taken out from the card:
// its bookmark says so, click after click, and a click takes nothing out.
TEST_F(ChatWordCardLayerTest, ACardAlreadyInAGroupSaysItCannotBeTakenOutHere)
{
    load();
    // This answer makes the difference: the upload succeeds, but its item comes back marked as a
    // duplicate, and so the card ends as alreadyIn rather than saved. It has to be set before the
    // save.
    h.uploads.answer.savedItems
        = { { QStringLiteral("c"), QStringLiteral("u1"), QStringLiteral("CASE_1_DUPLICATE"), {} } };
    openLoaded(QStringLiteral("run"));
    test::await(h.cards.runLoadGroups());
    // g2 is the second group of the harness, whose name the chip has to show below.
    test::await(h.cards.runSaveCard(QStringLiteral("g2")));
    drawn();
    ASSERT_EQ(h.cards.currentCard()->saveState.kind(), ChatCardSaveState::Kind::alreadyIn);
    QQuickItem *toggle = inCard(QStringLiteral("saveToggle"));
    ASSERT_TRUE(toggle);
    const QString told = LexoTexts::string(QStringLiteral("agent.alreadyInLibrary"));
    EXPECT_EQ(groupChipLabel(), QStringLiteral("雅思核心词"));
    // One click would not be enough: a bookmark that switched back and forth could look right
    // after the first and wrong after the second.
    for (int click = 1; click <= 3; ++click) {
        SCOPED_TRACE(click);
        loader.click(toggle);
        drawn();
        EXPECT_EQ(h.cards.currentCard()->saveState.kind(), ChatCardSaveState::Kind::alreadyIn);
        EXPECT_TRUE(h.library.calls.isEmpty()) << "a click asked the library to take the word out";
        // The property holds the text at once, while the tooltip on the screen needs time to
        // appear; that is why the next check waits and this one does not.
        EXPECT_EQ(toggle->property("tooltip").toString(), told);
        ASSERT_TRUE(test::waitFor([&] { return test::tooltipFullyShown(loader.window()->contentItem(), told); }))
            << "the bookmark's tooltip is not " << told.toStdString();
        // The ordinary saved text would promise that a click takes the word out, which this card
        // cannot do.
        EXPECT_FALSE(test::tooltipFullyShown(
            loader.window()->contentItem(), LexoTexts::string(QStringLiteral("common.savedTapToUnsave"))));
    }
    capture(QStringLiteral("alreadyInAGroup"));
}

// The library's groups change behind a saved card, on the library screen or another device: a group
// renamed is named anew on the card's chip; a group deleted took the word with it, so the card shows
// unsaved when it is shown again, or saved in the group that still holds the word, and its picker no
// longer offers the group.
TEST_F(ChatWordCardLayerTest, ASavedCardFollowsTheLibrarysGroups)
{
    load();
    // A copy of its own: editing it leaves the fake library's list alone, and a change reaches the
    // library model only through setHeld().
    QList<LibraryGroupResponse> groups = h.library.groups;
    h.libraryModel.setHeld(groups);
    openLoaded(QStringLiteral("run"));
    test::await(h.cards.runLoadGroups());
    test::await(h.cards.runSaveCard(QStringLiteral("g2")));
    // Opening a second word moves the strip on, so the rename below happens while the saved card,
    // now at index 0, is not the shown one.
    openLoaded(QStringLiteral("walk"));

    groups[1].name = QStringLiteral("雅思词汇");
    h.libraryModel.setHeld(groups);
    h.cards.selectCard(0);
    drawn();
    EXPECT_EQ(groupChipLabel(), QStringLiteral("雅思词汇"));
    rest();
    capture(QStringLiteral("groupRenamed"));

    // Takes out g2, the group that holds \"run\", and leaves g1 at index 0 and g3 at index 1.
    groups.removeAt(1);
    h.libraryModel.setHeld(groups);
    // Card 0 is the shown one here. Moving to the other card and back makes it shown anew, which
    // is when it has to notice that its group is gone.
    h.cards.selectCard(1);
    drawn();
    h.cards.selectCard(0);
    drawn();
    EXPECT_EQ(h.cards.currentCard()->saveState, ChatCardSaveState::idle());
    EXPECT_FALSE(inCard(QStringLiteral("savedGroupChip"))->isVisible());
    EXPECT_EQ(inCard(QStringLiteral("saveToggle"))->property("tooltip").toString(),
        LexoTexts::string(QStringLiteral("common.saveToLibrary")));
    // Collects the names in the order the picker gets them, so the comparison covers the order of
    // the remaining groups as well as the missing one.
    QStringList offered;
    for (const LibraryGroupResponse &group : h.cards.groups())
        offered.append(group.name);
    EXPECT_EQ(offered, (QStringList { QStringLiteral("收集箱"), QStringLiteral("美剧台词") }));
    rest();
    capture(QStringLiteral("groupDeleted"));

    // A group deleted while the library still holds the word in another group: the card shows it
    // saved there, and the chip names that group.
    h.cards.selectCard(1);
    drawn();
    // Puts \"walk\" into g3, the group that is deleted next.
    test::await(h.cards.runSaveCard(QStringLiteral("g3")));
    LibraryWordResponse walk;
    walk.id = QStringLiteral("u-walk");
    walk.content = QStringLiteral("walk");
    // The library now holds the word in g1, under a unit id that no save in this test returned.
    // This is entered before the groups change, so it can already be found when the card looks for
    // its word.
    h.libraryModel.holdings.insert(QStringLiteral("walk"), { groups[0], walk });
    // The list is down to g1 and g3 by now, so index 1 means g3 here, not g2 as it did above.
    groups.removeAt(1);
    h.libraryModel.setHeld(groups);
    drawn();
    // Unlike the first deletion, this one needs no move to another card and back: the shown card
    // follows by itself. The unit id u-walk proves that the state comes from the library's holding
    // and not from the earlier save.
    EXPECT_EQ(h.cards.currentCard()->saveState,
        ChatCardSaveState::saved(QStringLiteral("收集箱"), QStringLiteral("g1"), QStringLiteral("u-walk")));
    EXPECT_TRUE(inCard(QStringLiteral("savedGroupChip"))->isVisible());
    EXPECT_EQ(groupChipLabel(), QStringLiteral("收集箱"));
    rest();
    capture(QStringLiteral("groupDeletedWordElsewhere"));
}

// Checks the strip's two ways of moving, the forward button and scrolling by hand, and that the
// model's index follows both.
TEST_F(ChatWordCardLayerTest, WithThreeCardsTheButtonsShowOnHoverAndForwardScrollsToTheThird)
{
    load();
    openLoaded(QStringLiteral("run"));
    openLoaded(QStringLiteral("walk"));
    openLoaded(QStringLiteral("sprint"));
    // The last opened word is the shown one, so the strip stands at index 2. The middle card is
    // the only one of the three with a neighbour on both sides, which both buttons need.
    h.cards.selectCard(1);
    drawn();
    rest();
    auto *back = item(QStringLiteral("cardBack"));
    auto *forward = item(QStringLiteral("cardForward"));
    ASSERT_TRUE(back && forward);
    EXPECT_TRUE(back->isVisible());
    EXPECT_TRUE(forward->isVisible());
    EXPECT_EQ(back->opacity(), 0) << "both exist but are invisible until the pointer enters";
    EXPECT_EQ(forward->opacity(), 0);
    EXPECT_EQ(opacityOf(QStringLiteral("cardShell_1")), 1);
    // The cards beside the shown one peek into the strip, dimmed to 0.45, and are disabled as
    // checked next, so a click on them cannot reach their buttons.
    EXPECT_EQ(opacityOf(QStringLiteral("cardShell_0")), 0.45);
    EXPECT_FALSE(item(QStringLiteral("wordCard_0"))->isEnabled()) << "a peeking card takes no clicks";
    EXPECT_TRUE(item(QStringLiteral("wordCard_1"))->isEnabled());

    hoverStrip();
    EXPECT_EQ(back->opacity(), 1);
    EXPECT_EQ(forward->opacity(), 1);
    EXPECT_EQ(inCard(QStringLiteral("cardClose"))->opacity(), 1);
    capture(QStringLiteral("threeCardsHovered"));

    auto *list = item(QStringLiteral("cardStripList"));
    // The scroll position before the click; both waits that follow measure the movement from here.
    const qreal before = list->property("contentX").toReal();
    loader.click(forward);
    // The move has begun once the list has left its place; a busy machine may take longer than a
    // fixed wait to draw its first step.
    ASSERT_TRUE(test::waitFor([&] { return list->property("contentX").toReal() > before; }));
    // Taken while the strip is still on its way. If the list jumped to its end in one step, this
    // would already be the final position and the comparison after rest() would fail.
    const qreal during = list->property("contentX").toReal();
    EXPECT_TRUE(list->property("highlightMoveDuration").toInt() > 0) << "the move is animated";
    // The model's index has to reach 2, the third card, without the test selecting it.
    ASSERT_TRUE(test::waitFor([&] { return h.cards.wordIndex() == 2; }));
    rest();
    EXPECT_GT(list->property("contentX").toReal(), during);
    EXPECT_FALSE(item(QStringLiteral("cardForward"))->isVisible()) << "no forward button at the last card";

    // Scrolling by hand to the first card selects it and takes the back button away.
    list->setProperty("currentIndex", 0);
    // movementEnded is what a list view emits when a drag or flick comes to rest. Emitting it by
    // hand stands in for the user's scroll, as setting the index alone is not a movement.
    QMetaObject::invokeMethod(list, "movementEnded");
    drawn();
    ASSERT_TRUE(test::waitFor([&] { return h.cards.wordIndex() == 0; }));
    EXPECT_FALSE(item(QStringLiteral("cardBack"))->isVisible());
}

// The dimming depends on `scrolledID`, the word the strip rests on, and not on the model's index
// alone.
TEST_F(ChatWordCardLayerTest, EveryCardIsDimmedUntilTheStripRestsOnOne)
{
    load();
    openLoaded(QStringLiteral("run"));
    openLoaded(QStringLiteral("walk"));
    rest();
    // Makes sure that the card was lit before, so the dimming below can only come from clearing
    // the property.
    EXPECT_EQ(opacityOf(QStringLiteral("cardShell_1")), 1);
    auto *layer = item(QStringLiteral("wordCardLayer"));
    // An invalid QVariant arrives in QML as undefined, so no card's word matches and even the
    // shown card loses its full opacity.
    layer->setProperty("scrolledID", QVariant());
    rest();
    EXPECT_EQ(opacityOf(QStringLiteral("cardShell_0")), 0.45);
    EXPECT_EQ(opacityOf(QStringLiteral("cardShell_1")), 0.45);

    // Opening a word of the history moves the strip there; the shown word closes it.
    open(QStringLiteral("run"));
    drawn();
    // The property holds a word, not an index. \"run\" was opened before, so the strip goes back
    // to its card.
    EXPECT_EQ(layer->property("scrolledID").toString(), QStringLiteral("run"));
    open(QStringLiteral("run"));
    drawn();
    // The second opening of the same word acts as a toggle: the layer hides and gives up its
    // height, as it does before any card is opened.
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(layer->height(), 0);
}

// Tests both sides of the limit: three senses fit and leave nothing to expand, while a fourth
// makes the row clickable.
TEST_F(ChatWordCardLayerTest, OnlyAWordWithMoreThanThreeSensesCanBeExpanded)
{
    load();
    openLoaded(QStringLiteral("three"), 3);
    EXPECT_FALSE(inCard(QStringLiteral("cardBottomRow"))->property("toggleable").toBool());
    openLoaded(QStringLiteral("four"), 4);
    // Fetched after the second word was opened, so it is the row of \"four\"; the row checked
    // above belongs to the card of \"three\".
    auto *row = inCard(QStringLiteral("cardBottomRow"));
    ASSERT_TRUE(row->property("toggleable").toBool());
    // Lines are numbered from 0, so senseLine3 is the fourth sense. It does not exist while the
    // card is folded, hence the check for null and not for visibility.
    EXPECT_EQ(inCard(QStringLiteral("senseLine3")), nullptr);
    loader.click(inCard(QStringLiteral("chevron")));
    drawn();
    EXPECT_TRUE(row->property("isExpanded").toBool());
    ASSERT_NE(inCard(QStringLiteral("senseLine3")), nullptr) << "every sense shows";
    EXPECT_TRUE(inCard(QStringLiteral("senseLine3"))->isVisible());
}

TEST_F(ChatWordCardLayerTest, TheCloseButtonShowsOnHoverAndHidesTheStrip)
{
    load();
    openLoaded(QStringLiteral("run"));
    // Puts the pointer at a known place away from the strip, so the close button starts out faded
    // whatever the pointer did before.
    QTest::mouseMove(loader.window(), QPoint(450, 100));
    rest();
    auto *close = inCard(QStringLiteral("cardClose"));
    EXPECT_EQ(close->opacity(), 0);
    hoverStrip();
    EXPECT_EQ(close->opacity(), 1);
    loader.click(close);
    drawn();
    // Closing leaves the strip without a current card, and the layer is hidden because of that.
    EXPECT_EQ(h.cards.wordIndex(), std::nullopt);
    EXPECT_FALSE(item(QStringLiteral("wordCardLayer"))->isVisible());
}

// Follows one card through the picker, a held upload, a failure, a direct save and a change of
// group. The steps build on each other: the same toggle and picker objects are used to the end.
TEST_F(ChatWordCardLayerTest, SavingShowsItsProgressItsFailureAndTheGroupPicker)
{
    load();
    openLoaded(QStringLiteral("run"));
    // The test never asks for the groups here; the count of 3 is reached only because the loaded
    // card's own save area fetches them.
    ASSERT_TRUE(test::waitFor([&] { return h.cards.groups().size() == 3; })) << "the save area loads the groups";

    // No group used yet: the picker offers the groups and the card waits for one.
    auto *toggle = inCard(QStringLiteral("saveToggle"));
    // No group used last is stored yet, so the click has nowhere to save to and opens the picker,
    // leaving the card idle.
    loader.click(toggle);
    drawn();
    EXPECT_EQ(h.cards.currentCard()->saveState.kind(), ChatCardSaveState::Kind::idle);
    auto *picker = item<QObject>(QStringLiteral("groupPicker"));
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->property("visible").toBool());
    capture(QStringLiteral("picker"));
    // Holds the upload open, as otherwise it would be over before the spinner could be looked at.
    h.uploads.holdUploads = true;
    loader.click(item(QStringLiteral("groupRow_1")));
    drawn();
    EXPECT_FALSE(picker->property("visible").toBool());
    ASSERT_EQ(h.uploads.uploads.size(), 1);
    // The second row stands for the second group, so groupRow_1 has to send g2.
    EXPECT_EQ(h.uploads.uploads[0].groupID, QStringLiteral("g2"));
    EXPECT_TRUE(inCard(QStringLiteral("saveSpinner"))->isVisible());
    // The spinner's dots fade in before the picture.
    auto *dots = inCard(QStringLiteral("saveSpinner"))->property("contentItem").value<QQuickItem *>();
    ASSERT_TRUE(dots);
    ASSERT_TRUE(test::waitFor([&] { return dots->opacity() == 1.0; }));
    capture(QStringLiteral("saving"));

    h.uploads.error = std::shared_ptr<const LexoError>(NetworkError::httpStatus(500, QStringLiteral("down")).clone());
    // Only ends the wait: `succeed` releases the held call, and the fake then reports the error
    // set above. The error therefore has to be in place before this line.
    h.uploads.heldUploads.first().succeed(true);
    drawn();
    EXPECT_EQ(h.cards.currentCard()->saveState.kind(), ChatCardSaveState::Kind::failed);
    EXPECT_FALSE(inCard(QStringLiteral("saveSpinner"))->isVisible());
    EXPECT_EQ(toggle->property("tooltip").toString(), LexoTexts::string(QStringLiteral("agent.saveFailed")));
    // Hovering is needed, as the text checked above is only a property until the pointer rests on
    // the toggle and the tooltip opens.
    QTest::mouseMove(loader.window(), toggle->mapToScene(QPointF(14, 14)).toPoint());
    ASSERT_TRUE(test::waitFor([&] {
        return test::tooltipFullyShown(
            loader.window()->contentItem(), LexoTexts::string(QStringLiteral("agent.saveFailed")));
    })) << "the failure never showed as the toggle's tooltip";
    capture(QStringLiteral("saveFailed"));

    // Saved: the group's chip opens the picker, whose row saves into the chosen group.
    h.uploads.error.reset();
    h.uploads.holdUploads = false;
    // With a group used last stored, the same click no longer opens the picker but saves into g3
    // at once. It also shows that a failed save can be tried again from the bookmark.
    h.defaults.setValue(LexoSettingsKeys::captureLastUsedGroupID, QStringLiteral("g3"));
    loader.click(toggle);
    drawn();
    ASSERT_EQ(h.cards.currentCard()->saveState.kind(), ChatCardSaveState::Kind::saved);
    EXPECT_EQ(h.uploads.uploads.last().groupID, QStringLiteral("g3"));
    auto *chip = inCard(QStringLiteral("savedGroupChip"));
    ASSERT_TRUE(chip->isVisible());
    rest();
    capture(QStringLiteral("saved"));
    // On a saved card the bookmark would take the word out, so the way to another group is the
    // chip, which opens the same picker.
    loader.click(chip);
    drawn();
    EXPECT_TRUE(picker->property("visible").toBool());
    loader.click(item(QStringLiteral("groupRow_0")));
    drawn();
    // The first row is g1. The new upload must name it, though g3 is still the group stored by
    // this test above.
    EXPECT_EQ(h.uploads.uploads.last().groupID, QStringLiteral("g1"));
}

// A saved card goes with its save spinner, however it goes (a new conversation, a sign-out), over and
// over, without a warning; the strip then shows the next card's groups, not the account's before.
TEST_F(ChatWordCardLayerTest, ASavedCardGoesQuietlyWithANewConversationOrASignOut)
{
    load();
    // Each way comes twice, in turn, so that something left over from one round would meet the
    // next one.
    const struct {
        const char *name;
        std::function<void()> end;
    } ways[] = {
        { "new conversation", [this] { h.model.newConversation(); } },
        { "sign-out", [this] { test::await(h.model.resetForSignOut()); } },
        { "new conversation again", [this] { h.model.newConversation(); } },
        { "sign-out again", [this] { test::await(h.model.resetForSignOut()); } },
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        openLoaded(QStringLiteral("run"));
        ASSERT_TRUE(test::waitFor([&] { return !h.cards.groups().isEmpty(); }));
        // Keeps the save unfinished, so that the spinner exists at least once before the card
        // goes; that is the item whose removal this test is about.
        h.uploads.holdUploads = true;
        h.cards.saveCardTo(QStringLiteral("g1"));
        drawn();
        ASSERT_TRUE(inCard(QStringLiteral("saveSpinner")));
        // takeLast() also removes the held call from the list, so the next round finds only its
        // own.
        h.uploads.heldUploads.takeLast().succeed(true);
        h.uploads.holdUploads = false;
        drawn();
        ASSERT_EQ(h.cards.currentCard()->saveState.kind(), ChatCardSaveState::Kind::saved);
        way.end();
        drawn();
        rest();
        // Both outcomes count as gone: the strip may have been destroyed, in which case the lookup
        // gives null, or it may still exist and be hidden.
        EXPECT_FALSE(item(QStringLiteral("cardStrip")) && item(QStringLiteral("cardStrip"))->isVisible());
    }
}

// A word the lookup finds in the library shows "已在词库" beside a filled bookmark; a save with the
// pointer resting on the toggle shows the saved state's tooltip, not the one it had before.
TEST_F(ChatWordCardLayerTest, AWordAlreadyInTheLibraryLooksSavedAndASaveNamesTheNewState)
{
    load();
    open(QStringLiteral("harbor"));
    TranslateResult result = stripResult(QStringLiteral("harbor"));
    // No save has happened in this test yet; this field of the lookup's result alone fills the
    // bookmark and shows the tag.
    result.alreadyInLibraryGroupName = QStringLiteral("雅思核心词");
    answer(result);
    QQuickItem *tag = inCard(QStringLiteral("alreadyInLibraryTag"));
    ASSERT_TRUE(tag);
    EXPECT_TRUE(tag->isVisible());
    QQuickItem *toggle = inCard(QStringLiteral("saveToggle"));
    ASSERT_TRUE(toggle);
    // Reads which symbol the toggle draws: the first visible child that has a `symbol` property.
    // isValid() tells a missing property from an empty one, and an empty string means that no such
    // child was found.
    const auto bookmark = [toggle] {
        for (QQuickItem *child : toggle->findChildren<QQuickItem *>()) {
            if (child->isVisible() && child->property("symbol").isValid())
                return child->property("symbol").toString();
        }
        return QString();
    };
    EXPECT_EQ(bookmark(), QStringLiteral("bookmark.fill"));
    rest();
    capture(QStringLiteral("alreadyInLibrary"));

    // Stored so that the click below saves at once; without a group used last it would open the
    // picker.
    h.defaults.setValue(LexoSettingsKeys::captureLastUsedGroupID, QStringLiteral("g3"));
    // The pointer goes there first and stays, so the tooltip belongs to the hovered toggle when
    // its state changes under the pointer.
    QTest::mouseMove(loader.window(), toggle->mapToScene(QPointF(14, 14)).toPoint());
    loader.click(toggle);
    drawn();
    ASSERT_EQ(h.cards.currentCard()->saveState.kind(), ChatCardSaveState::Kind::saved);
    EXPECT_EQ(bookmark(), QStringLiteral("bookmark.fill"));
    EXPECT_TRUE(test::waitFor([&] {
        return test::tooltipFullyShown(loader.window()->contentItem(), QStringLiteral("已保存 · 点击取消保存"));
    })) << "the saved card's toggle still offers to save";
    capture(QStringLiteral("savedTooltip"));
}

// The chips depend on two things, the tags in the lookup's result and the stored preferences for
// that kind of text; the test keeps the first and changes the second.
TEST_F(ChatWordCardLayerTest, ACardsChipsFollowTheStoredPreferencesOfItsKind)
{
    load();
    open(QStringLiteral("take off"));
    EXPECT_TRUE(h.cards.cardFace(QStringLiteral("take off"), CardTagPrefsItem()).isEmpty()) << "loading: no face";
    TranslateResult phrase = stripResult(QStringLiteral("take off"));
    // Makes the result a phrase, so the \"phrase\" list of the preferences applies and not the one
    // for words.
    phrase.contentType = PreviewContentType::phrase;
    LexiconTag coca;
    coca.listKey = QStringLiteral("coca");
    coca.kind = LexiconTag::Kind::membership;
    coca.displayName = LexiconTag::DisplayName { std::nullopt, QStringLiteral("COCA") };
    // Copies the first tag and replaces its key and its name, which keeps the kind of both tags
    // the same.
    LexiconTag cet4 = coca;
    cet4.listKey = QStringLiteral("cet4");
    cet4.displayName = LexiconTag::DisplayName { std::nullopt, QStringLiteral("四级") };
    phrase.tags = QList<LexiconTag> { coca, cet4 };
    answer(phrase);
    // Without stored preferences nothing is filtered, so both tags become chips.
    EXPECT_EQ(h.cards.cardTags()->byType(), CardTagPrefsByType::empty());
    EXPECT_EQ(h.cards.cardFace(QStringLiteral("take off"), h.cards.cardTags()->value())
                  .value(QStringLiteral("tagChips"))
                  .toList()
                  .size(),
        2);
    // Switches coca off and leaves cet4 on for phrases, so of the two chips only 四级 remains. The
    // value is written to the defaults directly, and the card has to notice it without being
    // opened again.
    h.defaults.setValue(LexoSettingsKeys::cardTagPrefs,
        QStringLiteral(
            R"({"phrase":[{"key":"cet4","enabled":true},{"key":"coca","enabled":false}],"sentence":[],"word":[]})"));
    drawn();
    const QVariantList chips = h.cards.cardFace(QStringLiteral("take off"), h.cards.cardTags()->value())
                                   .value(QStringLiteral("tagChips"))
                                   .toList();
    ASSERT_EQ(chips.size(), 1);
    EXPECT_EQ(chips[0].toMap().value(QStringLiteral("label")).toString(), QStringLiteral("四级"));
    ASSERT_NE(inCard(QStringLiteral("tagChip0")), nullptr);
    // The second chip is not just hidden: its item is gone, so the lookup has to give null.
    EXPECT_EQ(inCard(QStringLiteral("tagChip1")), nullptr) << "the strip follows the stored setting";
}

TEST_F(ChatWordCardLayerTest, TheStripsEndsFadeOutToWhatLiesBehindItXcb)
{
    load();
    openLoaded(QStringLiteral("run"));
    rest();
    auto *layer = item(QStringLiteral("wordCardLayer"));
    auto *strip = item(QStringLiteral("cardStrip"));
    // The strip's rectangle in window coordinates. It is used to pick pixels from the grabbed
    // picture, so one unit of the scene has to be one pixel of the image.
    const QRect area = QRectF(strip->mapToScene(QPointF()), strip->size()).toRect();
    // This format has no alpha, so two pixels are equal exactly when their red, green and blue
    // are.
    const QImage image = loader.window()->grabWindow().convertToFormat(QImage::Format_RGB32);
    // Low in the strip, below every card's content.
    const int y = area.bottom() - 4;
    // A pixel near the window's left edge at the same height stands for what lies behind the
    // strip; its faded ends are compared with this colour.
    const QColor behind(image.pixel(4, y));
    const QColor middle(image.pixel(area.center().x(), y));
    EXPECT_NE(middle, behind) << "the strip has a surface of its own";
    // The check above holds with or without the shader, so it runs first; the ones below would
    // fail where no shader runs, and the test is skipped there.
    if (!layer->property("edgeFadeRuns").toBool())
        GTEST_SKIP() << "the edge fade is a shader: run under xvfb-run with QT_QPA_PLATFORM=xcb";
    capture(QStringLiteral("edges"));
    // right() of a QRect is left + width - 1, the last pixel still inside, so both probes lie on
    // the strip itself.
    for (const int x : { area.left(), area.right() })
        EXPECT_EQ(QColor(image.pixel(x, y)), behind) << x;
    // Partly faded a little way in, whole past the first 6 %.
    const QColor partly(image.pixel(area.left() + int(area.width() * 0.03), y));
    EXPECT_NE(partly, behind);
    EXPECT_NE(partly, middle);
    // With a strip 800 wide the fade covers 48 pixels: the probe at 3 % lies 24 pixels in and is a
    // mixture, while this one lies 56 in, past the end of the fade, and has the plain colour.
    EXPECT_EQ(QColor(image.pixel(area.left() + int(area.width() * 0.07), y)), middle);
}

// The strip over the real lookup, capture and library clients, against a server on 127.0.0.1 that
// answers every lookup, lists two groups and stores every capture.
struct ServerStripHarness {
    using Response = test::LoopbackServer::Response;

    test::LoopbackServer server;
    test::FakeHeaderInjector injector;
    test::FakeCrashReporter reporter;
    // Needs the server's address, so the server is declared above it; each service below sends its
    // requests through this one client.
    ApiClient client { server.baseUrl(), injector, ApiClient::makeShortSession() };
    TranslationStreamService lookup { client, reporter };
    MobileCaptureService saving { client };
    LibraryApiClient library { client };
    // Still the fake library model, but over the real capture and library clients, so a save
    // through it becomes a request that savedTo() can see.
    test::FakeLibraryGroups libraryModel { saving, &library };
    test::TempSettings settings;
    SettingsUserDefaults defaults { settings.settings() };
    test::FakeChatStream chat;
    test::ManualClock clock;
    test::LogCapture log;
    test::FakeSessionGate session { true };
    ChatViewModel model { chat, session, &lookup, &libraryModel, &library, nullptr, nullptr, defaults, reporter,
        clock };
    ChatWordCards &cards = *model.wordCards();
    test::ChatCardPlayback playback { defaults };

    ServerStripHarness()
    {
        // Chooses the answer by path alone; a path that none of the branches knows gets a 404.
        server.setHandler([](const test::LoopbackServer::Request &request) {
            if (request.path == "/api/vocabulary/quick-translate/stream") {
                // The queried word is sent back in the result, so any word a test opens gets a
                // card of its own without being listed here.
                const QString word = request.queryValue(QStringLiteral("q"));
                const QJsonObject result { { u"content"_s, word }, { u"word"_s, word }, { u"translation"_s, u"跑"_s },
                    { u"partOfSpeech"_s, u"v."_s }, { u"pronunciation"_s, u"rʌn"_s }, { u"source"_s, u"ai"_s } };
                // The whole stream is one `done` event: a compact JSON object on a single line,
                // closed by the newline.
                return Response::stream(
                    { QJsonDocument(QJsonObject { { u"type"_s, u"done"_s }, { u"result"_s, result } })
                            .toJson(QJsonDocument::Compact)
                        + '\n' });
            }
            if (request.path == "/api/vocabulary/favorites/groups") {
                QJsonArray groups;
                for (const auto &[id, name] :
                    { std::pair { u"g1"_s, u"收集箱"_s }, std::pair { u"g2"_s, u"雅思核心词"_s } })
                    groups.append(test::libraryGroup(id, name).toJson());
                return Response::json(200,
                    QJsonDocument(QJsonObject { { u"success"_s, true }, { u"data"_s, groups } })
                        .toJson(QJsonDocument::Compact));
            }
            // The answer is the same for every group and names none, which is why the test has to
            // look at the request to learn where a word was sent.
            if (request.path == "/api/vocabulary/mobile-capture")
                return Response::json(200, R"({"savedItems":[{"clientId":"c","unitId":"u1"}],"failedItems":[]})");
            return Response::json(404, R"({"success":false})");
        });
    }

    // The groups the capture requests named, in order.
    [[nodiscard]] QStringList savedTo() const
    {
        QStringList groups;
        // Goes through everything the server received and reads the group from the capture
        // requests' bodies, so the result tells what was really sent and leaves out lookups and
        // group lists.
        for (const test::LoopbackServer::Request &request : server.requests()) {
            if (request.path == "/api/vocabulary/mobile-capture")
                groups.append(QJsonDocument::fromJson(request.body).object().value(u"targetGroupId"_s).toString());
        }
        return groups;
    }
};

// The harness comes first among the bases for the same reason as in the fixture above: server,
// clients and model have to outlive the loaded screen.
class ChatWordCardServerLayerTest : public ServerStripHarness, public test::DesignSystemQmlTest {
protected:
    ServerStripHarness &h = *this;

    void drawn()
    {
        test::settle();
        QQuickTest::qWaitForPolish(loader.window(), 2000);
        test::settle();
    }
    template <typename T = QQuickItem> T *item(const QString &name) const { return loader.find<T>(name); }
    [[nodiscard]] QQuickItem *inCard(const QString &name) const
    {
        QQuickItem *card = item(QStringLiteral("wordCard_%1").arg(h.cards.wordIndexValue()));
        // With no card shown there is no item of that name, and the caller gets null instead of a
        // search from a null root.
        return card ? test::itemNamed(card, name) : nullptr;
    }
};

// A user who never saved (or who just signed out) clicks a card's bookmark: the groups are offered
// and the bookmark stays as it was, neither red nor saying the save failed, until a group is picked
// (then saved) or the picker is closed with Escape (still unsaved). Round after round, each after a
// sign-out.
TEST_F(ChatWordCardServerLayerTest, TheFirstSaveOffersTheGroupsWithoutAFailure)
{
    QQuickItem *screen = loader.loadItem(QUrl(QStringLiteral("qrc:/Lexo/Features/Chat/AgentRootView.qml")),
        { { QStringLiteral("viewModel"), QVariant::fromValue(&h.model) } }, 900, 640);
    ASSERT_TRUE(screen);
    drawn();
    const QString saveText = LexoTexts::string(QStringLiteral("common.saveToLibrary"));
    const QString failureText = LexoTexts::string(QStringLiteral("agent.saveFailed"));
    const QStringList words { QStringLiteral("run"), QStringLiteral("walk"), QStringLiteral("jump") };
    // The groups picked so far, in order; it is compared with what the server received, so a
    // request sent too early shows up as one entry too many.
    QStringList picked;
    for (int round = 0; round < words.size(); ++round) {
        SCOPED_TRACE(words[round].toStdString());
        h.cards.openWord(words[round]);
        // The lookup and the group list are two real requests whose order is not fixed, so the
        // wait covers both. A sign-out empties the group list, so later rounds really wait for a
        // new one.
        ASSERT_TRUE(test::waitFor([&] {
            return h.cards.currentCard() && h.cards.currentCard()->state.kind() == OpenWordCard::State::Kind::loaded
                && h.cards.groups().size() == 2;
        })) << "the card or its groups never loaded";
        drawn();
        // Fetched in each round, because the sign-out at the end of the round before took that
        // card away with its items.
        QQuickItem *toggle = inCard(QStringLiteral("saveToggle"));
        auto *picker = item<QObject>(QStringLiteral("groupPicker"));
        ASSERT_TRUE(toggle && picker);
        // The picture of an untouched card, checked at each point where nothing may have happened
        // yet: idle state, no failure mark, the text of an unsaved card and no new capture
        // request. `when` names the point in a failure's message.
        const auto unchanged = [&](const char *when) {
            SCOPED_TRACE(when);
            EXPECT_EQ(h.cards.currentCard()->saveState, ChatCardSaveState::idle());
            EXPECT_FALSE(toggle->property("failed").toBool()) << "the bookmark turned red";
            EXPECT_EQ(toggle->property("tooltip").toString(), saveText);
            EXPECT_EQ(h.savedTo(), picked) << "nothing is sent before a group is picked";
        };

        // The second click proves that closing the picker with Escape leaves the bookmark working
        // and does not count as a choice.
        for (const char *attempt : { "first click", "second click" }) {
            SCOPED_TRACE(attempt);
            loader.click(toggle);
            drawn();
            ASSERT_TRUE(picker->property("visible").toBool()) << "the click offered no groups";
            unchanged("with the picker open");
            // Another property than `tooltip`, which differs only in its capital T: `tooltip`
            // keeps its text all along, while this one has to be empty as long as the picker is
            // open.
            EXPECT_EQ(toggle->property("toolTip").toString(), QString()) << "a tooltip would lie over the picker";
            // Comparing with a string_view compares the characters; two plain char pointers would
            // be compared by address.
            if (round == 0 && attempt == std::string_view("first click"))
                capture(QStringLiteral("pickerOpen"));
            loader.key(Qt::Key_Escape);
            drawn();
            EXPECT_FALSE(picker->property("visible").toBool()) << "Escape left the picker open";
            unchanged("after Escape");
            // The pointer still rests on the bookmark: its tooltip is the one of an unsaved card.
            ASSERT_TRUE(test::waitFor([&] {
                return test::tooltipFullyShown(loader.window()->contentItem(), saveText);
            })) << "the bookmark's tooltip is not "
                << saveText.toStdString();
            EXPECT_FALSE(test::tooltipFullyShown(loader.window()->contentItem(), failureText));
            if (round == 0 && attempt == std::string_view("first click"))
                capture(QStringLiteral("pickerClosed"));
        }

        loader.click(toggle);
        drawn();
        ASSERT_TRUE(picker->property("visible").toBool());
        unchanged("with the picker open again");
        // Rounds 0, 1 and 2 pick rows 0, 1 and 0, so the server has to see g1, g2 and g1.
        const int row = round % 2;
        loader.click(item(QStringLiteral("groupRow_%1").arg(row)));
        picked.append(row == 0 ? u"g1"_s : u"g2"_s);
        // The upload goes through a real connection, so its end has to be waited for and cannot be
        // expected right after the click.
        ASSERT_TRUE(test::waitFor([&] {
            return h.cards.currentCard()->saveState.kind() == ChatCardSaveState::Kind::saved;
        })) << "the picked group never took the card";
        drawn();
        EXPECT_FALSE(picker->property("visible").toBool());
        EXPECT_EQ(h.savedTo(), picked);
        EXPECT_EQ(toggle->property("tooltip").toString(), LexoTexts::string(QStringLiteral("common.savedTapToUnsave")));
        if (round == 0)
            capture(QStringLiteral("saved"));

        // Signed out as the application does it: the next account has no group used last.
        test::await(h.model.resetForSignOut());
        // A group left in the defaults would make the first click of the next round save at once
        // instead of offering the groups.
        h.defaults.removeValue(LexoSettingsKeys::captureLastUsedGroupID);
        drawn();
    }
}

// The chat's cards over the library model as the application builds it: its client and the lookups
// against a loopback server that holds the account's library, its cache in a SQLite file, its live
// sync on a fake event stream; the library's groups are loaded, as the launch does.
struct LibraryStripHarness {
    using Response = test::LoopbackServer::Response;

    test::LoopbackServer server;
    test::LoopbackLibraryBackend backend;
    test::FakeHeaderInjector injector;
    test::FakeCrashReporter reporter;
    ApiClient client { server.baseUrl(), injector, ApiClient::makeShortSession() };
    TranslationStreamService lookup { client, reporter };
    MobileCaptureService saving { client };
    LibraryApiClient api { client };
    test::TempFolder folder;
    // The store may not be available, in which case the pointer is null; the test checks it before
    // it starts. The folder is declared above, so it is removed only after the store in it is
    // closed.
    std::unique_ptr<LibraryCacheStore> cache = LibraryCacheStore::makeIfAvailable({ folder.path(), std::nullopt });
    test::TempSettings settings;
    SettingsUserDefaults defaults { settings.settings() };
    test::FakeSyncEngine sync;
    test::FakeIdentitySession identity;
    test::ManualClock clock;
    // The real view model, unlike in the two harnesses above. It gets the cache as a plain pointer
    // and does not own it, so the cache has to stay declared before it.
    LibraryViewModel library { api, saving, sync, identity, nullptr, nullptr, cache.get(), defaults, clock };
    test::FakeChatStream chat;
    test::LogCapture log;
    test::FakeSessionGate session { true };
    ChatViewModel model { chat, session, &lookup, &library, &api, nullptr, nullptr, defaults, reporter, clock };
    ChatWordCards &cards = *model.wordCards();
    test::ChatCardPlayback playback { defaults };

    LibraryStripHarness()
    {
        server.setHandler([this](const test::LoopbackServer::Request &request) {
            // Only lookups are answered here; groups, words and whatever else the library asks for
            // go to the backend, whose contents the test sets.
            if (request.path != "/api/vocabulary/quick-translate/stream")
                return backend.answer(request);
            const QString word = request.queryValue(QStringLiteral("q"));
            const QJsonObject result { { u"content"_s, word }, { u"word"_s, word }, { u"translation"_s, u"港口"_s },
                { u"partOfSpeech"_s, u"n."_s }, { u"pronunciation"_s, u"ˈhɑːbər"_s }, { u"source"_s, u"ai"_s } };
            return Response::stream({ QJsonDocument(QJsonObject { { u"type"_s, u"done"_s }, { u"result"_s, result } })
                                          .toJson(QJsonDocument::Compact)
                + '\n' });
        });
        // The user is in place before live sync starts, and the event the test delivers later
        // names this same user-a.
        identity.setState(LexoAuthState::anonymous(QStringLiteral("user-a")));
        test::settle();
        library.startLiveSync();
    }
};

// Has the harness as its first base like the other two fixtures, so the library and the chat model
// are still there when the screen goes.
class ChatWordCardLibraryLayerTest : public LibraryStripHarness, public test::DesignSystemQmlTest {
protected:
    LibraryStripHarness &h = *this;

    void drawn()
    {
        test::settle();
        QQuickTest::qWaitForPolish(loader.window(), 2000);
        test::settle();
    }
    [[nodiscard]] QQuickItem *inCard(const QString &name) const
    {
        QQuickItem *card = loader.find<QQuickItem>(QStringLiteral("wordCard_%1").arg(h.cards.wordIndexValue()));
        return card ? test::itemNamed(card, name) : nullptr;
    }
};

// A card says from its opening whether the library holds its word, and in which group, however the
// word got there (the translate screen, the library screen, another device), and follows it as it
// changes on another device afterwards; the bookmark and the group chip say the same.
TEST_F(ChatWordCardLibraryLayerTest, ACardShowsWhereTheLibraryHoldsItsWordFromItsOpeningAndFollowsIt)
{
    const LibraryGroupResponse inbox = test::libGroup(u"g1"_s, u"收集箱"_s, true);
    const LibraryGroupResponse work = test::libGroup(u"g2"_s, u"工作"_s);
    ASSERT_TRUE(h.cache);
    // The backend is filled before the library loads, so the load below already finds harbor in g1
    // and anchor in g2.
    h.backend.setGroups({ inbox, work });
    h.backend.setWords(inbox.id, { test::libWord(u"u1"_s, u"harbor"_s) });
    h.backend.setWords(work.id, { test::libWord(u"u2"_s, u"anchor"_s) });
    // Finishes before the screen exists and before a word is opened, so the cards can tell from
    // the start where a word is held.
    test::await(h.library.loadGroups(true));
    QQuickItem *screen = loader.loadItem(QUrl(QStringLiteral("qrc:/Lexo/Features/Chat/AgentRootView.qml")),
        { { QStringLiteral("viewModel"), QVariant::fromValue(&h.model) } }, 900, 640);
    ASSERT_TRUE(screen);
    drawn();

    const QString unsavedText = LexoTexts::string(QStringLiteral("common.saveToLibrary"));
    const QString savedText = LexoTexts::string(QStringLiteral("common.savedTapToUnsave"));
    // The lookup's answer is the same for all three words apart from the word itself and says
    // nothing of a library, so the difference between the cards can only come from the library
    // model.
    const struct {
        const char *name;
        QString word;
        // Where the library holds the word once the card shows: none, or group and unit.
        std::optional<std::pair<LibraryGroupResponse, QString>> held;
    } cases[] = {
        { "already saved in the inbox", u"harbor"_s, std::pair { inbox, u"u1"_s } },
        { "already saved in another group", u"anchor"_s, std::pair { work, u"u2"_s } },
        { "not saved", u"voyage"_s, std::nullopt },
    };
    // Opens a word and checks the model and the drawn card against `held`. A failed ASSERT in here
    // ends only the lambda, not the test that calls it.
    const auto shows = [&](const QString &word, const std::optional<std::pair<LibraryGroupResponse, QString>> &held) {
        SCOPED_TRACE(word.toStdString());
        h.cards.openWord(word);
        // A held word is expected with its group's name, its group's id and its unit id, so a
        // match in the wrong group or for the wrong unit does not pass; a word not held has to be
        // idle.
        const ChatCardSaveState expected = held
            ? ChatCardSaveState::saved(held->first.name, held->first.id, held->second)
            : ChatCardSaveState::idle();
        // Waits for both facts together, since the lookup's end and the library's answer need not
        // come at the same moment.
        ASSERT_TRUE(test::waitFor([&] {
            return h.cards.currentCard() && h.cards.currentCard()->state.kind() == OpenWordCard::State::Kind::loaded
                && h.cards.currentCard()->saveState == expected;
        })) << "the card never showed where the library holds its word";
        drawn();
        QQuickItem *toggle = inCard(QStringLiteral("saveToggle"));
        QQuickItem *chip = inCard(QStringLiteral("savedGroupChip"));
        ASSERT_TRUE(toggle && chip);
        EXPECT_EQ(toggle->property("tooltip").toString(), held ? savedText : unsavedText);
        // The chip exists on every loaded card and is shown only when there is a group to name, so
        // the check is for visibility and not for null.
        EXPECT_EQ(chip->isVisible(), held.has_value());
        if (held) {
            EXPECT_EQ(test::chipLabel(chip), held->first.name);
        }
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        shows(c.word, c.held);
        capture(QStringLiteral("card_%1").arg(c.word));
    }

    // Saved on another device after its card showed: the live event brings it to the card.
    SCOPED_TRACE("saved on another device after the card showed");
    const QString tide = u"tide"_s;
    // Shows the card unsaved first, which proves that the state expected further down comes from
    // the event.
    shows(tide, std::nullopt);
    // Replaces the whole word list of g2, so anchor has to be given again or it would vanish from
    // the group. The library learns nothing of this until the event arrives.
    h.backend.setWords(work.id, { test::libWord(u"u3"_s, tide), test::libWord(u"u2"_s, u"anchor"_s) });
    VocabularyEvent event;
    event.type = VocabularyEvent::EventType::wordCreated;
    event.userId = u"user-a"_s;
    // The event names the group but neither the word nor its unit. The library therefore has to
    // ask the backend again to learn that u3 is \"tide\".
    event.libraryId = work.id;
    h.sync.deliver(event);
    // The card is not opened again: \"tide\" is still the shown word, and its state has to change
    // from idle to saved where it stands.
    ASSERT_TRUE(test::waitFor([&] {
        return h.cards.currentCard()->saveState == ChatCardSaveState::saved(work.name, work.id, u"u3"_s);
    })) << "the card never showed the word saved on another device";
    drawn();
    EXPECT_EQ(inCard(QStringLiteral("saveToggle"))->property("tooltip").toString(), savedText);
    EXPECT_EQ(test::chipLabel(inCard(QStringLiteral("savedGroupChip"))), work.name);
    capture(QStringLiteral("card_savedElsewhere"));
    // The cards opened before still say what they said.
    EXPECT_EQ(
        test::openedCard(h.cards, u"harbor"_s).saveState, ChatCardSaveState::saved(inbox.name, inbox.id, u"u1"_s));
    // Neither of these two cards is shown any more, so they are read from the model; \"voyage\"
    // must not have become saved through the change made for \"tide\".
    EXPECT_EQ(test::openedCard(h.cards, u"voyage"_s).saveState, ChatCardSaveState::idle());
}

} // namespace
} // namespace lexo
