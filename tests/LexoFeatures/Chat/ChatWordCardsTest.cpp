/*
 * Exercises the chat's word cards: opening and stepping through them, looking words up, saving and
 * unsaving, following the library's changes and loading the groups. A card starts as loading,
 * takes its state from the events of a lookup stream, and can be saved once loaded. Most tests
 * push stream events or await a run method, settle pending work, and then read the card. Settings,
 * log and crash reporter are shared by model and test, so side effects are read there. The last
 * fixture replaces the fake lookup and capture with real services talking to a loopback server.
 */
#include "LexoFeatures/Chat/ChatWordCards.h"

#include "LexoFeatures/Capture/CaptureFakes.h"
#include "LexoFeatures/Capture/CaptureSaveFakes.h"
#include "LexoFeatures/Chat/ChatFakes.h"

#include "LexoServices/api/ApiClient.h"
#include "LexoServices/api/ApiClientFixture.h"
#include "LexoServices/capture/MobileCaptureService.h"
#include "LexoServices/capture/TranslationStreamService.h"

#include "support/Await.h"
#include "support/LogCapture.h"
#include "support/LoopbackServer.h"
#include "support/ManualClock.h"
#include "support/Settle.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"
#include "support/fakes/IdentityFakes.h"

#include "LexoPlatform/SettingsUserDefaults.h"
#include "domain/errors/NetworkError.h"
#include "domain/settings/LexoSettingsKeys.h"

#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using CardKind = OpenWordCard::State::Kind;
using SaveKind = ChatCardSaveState::Kind;

using test::chatCardResult;

// The library holding `word` in `group` as the unit `id`.
LibraryGroupsProviding::Holding chatHolding(const LibraryGroupResponse &group, const char *id, const QString &word)
{
    // Only the id and the content are filled in. The id is what a card later shows as its unit id:
    // a holding made with "u1" in the work group is expected as saved in that group with unit
    // "u1".
    LibraryWordResponse saved;
    saved.id = QString::fromLatin1(id);
    saved.content = word;
    return LibraryGroupsProviding::Holding { group, saved };
}

// Plays the same prepared events for every lookup. The events have to be set before the word is
// opened, unlike the fake translation, whose streams a test feeds afterwards.
class ScriptedLookup final : public TranslationStreaming {
public:
    QList<QuickTranslateStreamEvent> events;
    QCoro::Task<QuickTranslateEventStream> quickTranslate(QString) override
    {
        co_return test::scriptedEventStream(events);
    }
};

// The fakes both fixtures build on. As a base class it is constructed before the models the
// fixtures declare and destroyed after them, which matters because those models are handed
// references to the settings, the reporter and the clock.
class ChatWordCardsParts {
protected:
    test::TempSettings settings;
    SettingsUserDefaults defaults { settings.settings() };
    test::FakeTranslation translation;
    test::FakeMobileCapture capture;
    test::FakeLibrary library;
    // It takes the capture fake and the address of the library fake, so it has to be declared
    // after both.
    test::FakeLibraryGroups libraryModel { capture, &library };
    test::FakeCrashReporter reporter;
    test::ManualClock clock;
    test::LogCapture log;
};

class ChatWordCardsTest : public ChatWordCardsParts, public ::testing::Test {
protected:
    ChatWordCards model { &translation, &libraryModel, &library, defaults, reporter, clock };

    // The body of a destructor runs before the members go, so work still pending finishes here
    // while the model and its fakes exist.
    ~ChatWordCardsTest() override { test::settle(); }

    [[nodiscard]] QStringList words() { return test::cardWords(model); }
    // This hands out a reference to the card. A test that needs an earlier state after the card
    // has changed copies it first, as the unsave test does with the saved state.
    [[nodiscard]] const OpenWordCard &card(const QString &word) { return test::openedCard(model, word); }
    // Opens a word and answers its lookup with a result.
    void openLoaded(const QString &word)
    {
        // The word must not be in the history yet. Only a new word is sure to start a lookup here,
        // and the event goes to the newest stream, which would otherwise belong to another word.
        model.openWord(word);
        translation.streams.last().push(QuickTranslateStreamEvent::done(chatCardResult(word)));
        test::settle();
    }
};

TEST_F(ChatWordCardsTest, OpenedWordsStayInTheHistory)
{
    for (const char *word : { "A", "B", "C" })
        openLoaded(QString::fromLatin1(word));
    model.selectCard(1);
    EXPECT_EQ(model.currentCard()->word, QStringLiteral("B"));

    // With B on screen, D still goes to the end and not next to B: the index moves from 1 to 3 and
    // the order of the older cards stays.
    model.openWord(QStringLiteral("D"));
    EXPECT_EQ(words(), (QStringList { "A", "B", "C", "D" }));
    EXPECT_EQ(model.wordIndex(), 3);
    EXPECT_EQ(card(QStringLiteral("D")).state.kind(), CardKind::loading);
    EXPECT_EQ(card(QStringLiteral("B")).state.kind(), CardKind::loaded);
    // D is finished here, so no lookup is running any more when the steps below switch between
    // cards.
    translation.streams.last().push(QuickTranslateStreamEvent::done(chatCardResult(QStringLiteral("D"))));
    test::settle();

    // A word in the history shows its card without a lookup; the word on screen closes the strip.
    model.openWord(QStringLiteral("A"));
    EXPECT_EQ(model.wordIndex(), 0);
    model.openWord(QStringLiteral("A"));
    EXPECT_EQ(model.wordIndex(), std::nullopt);
    // A closed strip has no current card, and the value form says so with an invalid QVariant.
    EXPECT_EQ(model.currentCardValue(), QVariant());
    model.openWord(QStringLiteral("A"));
    EXPECT_EQ(model.wordIndex(), 0);
    // Seven openings so far, four of them for new words, gave four queries: showing a loaded card
    // again costs nothing.
    EXPECT_EQ(translation.queries, (QStringList { "A", "B", "C", "D" }));

    // Letter case makes another word.
    model.openWord(QStringLiteral("a"));
    EXPECT_EQ(words().size(), 5);
}

TEST_F(ChatWordCardsTest, SteppingAndSelectingStayInsideTheHistory)
{
    for (const char *word : { "A", "B", "C" })
        openLoaded(QString::fromLatin1(word));
    EXPECT_TRUE(model.canGoBack());
    EXPECT_FALSE(model.canGoForward());
    // The strip steps by selecting the card beside the one on screen.
    model.selectCard(3);
    // With three cards the last index is 2, so selecting 3 is ignored instead of clamped or
    // wrapped around. The same holds for -1 at the other end, which leaves the index at 0.
    EXPECT_EQ(model.wordIndex(), 2);
    model.selectCard(1);
    model.selectCard(0);
    model.selectCard(-1);
    EXPECT_EQ(model.wordIndex(), 0);
    EXPECT_FALSE(model.canGoBack());

    QSignalSpy index(&model, &ChatWordCards::wordIndexChanged);
    model.selectCard(-1);
    model.selectCard(3);
    model.selectCard(0);
    // The first card is on screen, so -1 and 3 are out of range and 0 is no change. None of the
    // three may signal; the step to 2 is the first that does.
    EXPECT_EQ(index.count(), 0);
    model.selectCard(2);
    EXPECT_EQ(index.count(), 1);
    model.closeCard();
    // The value form of the index uses -1 where wordIndex() has no value. Closing only hides the
    // card: all three words stay in the history.
    EXPECT_EQ(model.wordIndexValue(), -1);
    EXPECT_EQ(words().size(), 3);
}

TEST_F(ChatWordCardsTest, ALookupSetsTheCardByItsLastEvent)
{
    struct LookupCase {
        const char *name;
        QList<QuickTranslateStreamEvent> events;
        CardKind state;
    };
    // Order decides the outcome. An error after a done turns a loaded card into a failed one,
    // while a stream that ends after partials alone leaves the card loading, neither loaded nor
    // failed.
    const QList<LookupCase> cases {
        { "partials, then done",
            { QuickTranslateStreamEvent::partial({}),
                QuickTranslateStreamEvent::done(chatCardResult(QStringLiteral("run"))) },
            CardKind::loaded },
        { "done, then an error",
            { QuickTranslateStreamEvent::done(chatCardResult(QStringLiteral("run"))),
                QuickTranslateStreamEvent::error(QStringLiteral("忙")) },
            CardKind::failed },
        { "no final event", { QuickTranslateStreamEvent::partial({}) }, CardKind::loading },
        { "an error event", { QuickTranslateStreamEvent::error(QStringLiteral("忙"), QStringLiteral("BUSY")) },
            CardKind::failed },
    };
    for (const LookupCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The lookup is declared before the model that points to it, so it is destroyed after it.
        ScriptedLookup lookup;
        lookup.events = c.events;
        // Looking a word up needs no library, so both library pointers are null here.
        ChatWordCards scripted { &lookup, nullptr, nullptr, defaults, reporter, clock };
        scripted.openWord(QStringLiteral("run"));
        test::settle();
        // The card helper of the fixture reads the fixture's own model, so this one's cards are
        // read directly.
        EXPECT_EQ(scripted.cardModel()->cards().constFirst().state.kind(), c.state);
    }
    // An error event is an answer within a stream that opened properly. It fails the card but
    // writes no log line, unlike the failed opening in the next test.
    EXPECT_FALSE(log.contains(QStringLiteral("Word lookup failed")));
}

TEST_F(ChatWordCardsTest, AFailedLookupIsLoggedUnlessItWasCancelled)
{
    // The error strikes when the stream is opened, before any event could arrive.
    translation.openError = std::shared_ptr<const LexoError>(test::serverDown().clone());
    model.openWord(QStringLiteral("run"));
    test::settle();
    EXPECT_EQ(card(QStringLiteral("run")).state.kind(), CardKind::failed);
    EXPECT_EQ(log.count(QStringLiteral("Word lookup failed · network.http_503"), QStringLiteral("lexo.sync")), 1);

    // The line of the first failure has to go, or the check below for no such line would find it.
    log.clear();
    translation.openError = std::shared_ptr<const LexoError>(NetworkError::cancelled().clone());
    model.openWord(QStringLiteral("walk"));
    test::settle();
    // A cancelled lookup leaves the card loading and not failed. That is what lets the card be
    // looked up again when it is next shown.
    EXPECT_EQ(card(QStringLiteral("walk")).state.kind(), CardKind::loading);
    EXPECT_FALSE(log.contains(QStringLiteral("Word lookup failed")));
}

TEST_F(ChatWordCardsTest, ACancelledLookupRunsAgainWhenItsCardIsShownAgain)
{
    model.openWord(QStringLiteral("A"));
    model.openWord(QStringLiteral("B"));
    // Opening B cancels the lookup of A, so a done event pushed into the dropped stream must not
    // reach A's card.
    EXPECT_TRUE(translation.streams[0].isDropped());
    translation.streams[0].push(QuickTranslateStreamEvent::done(chatCardResult(QStringLiteral("A"))));
    test::settle();
    EXPECT_EQ(card(QStringLiteral("A")).state.kind(), CardKind::loading);

    // A is still loading but has no lookup running, so showing it by its index is enough to start
    // one. That makes the third query, A, B, A.
    model.selectCard(0);
    EXPECT_EQ(translation.queries, (QStringList { "A", "B", "A" }));
    translation.streams.last().push(QuickTranslateStreamEvent::done(chatCardResult(QStringLiteral("A"))));
    test::settle();
    EXPECT_EQ(card(QStringLiteral("A")).state.kind(), CardKind::loaded);

    // B's lookup went with A's; opening B's word shows it and looks it up again.
    model.openWord(QStringLiteral("B"));
    EXPECT_EQ(translation.queries, (QStringList { "A", "B", "A", "B" }));
    // The running lookup is not started twice.
    model.closeCard();
    model.openWord(QStringLiteral("B"));
    // Closing the strip does not cancel B's lookup. Opening B again finds it still running, so the
    // number of queries stays at four.
    EXPECT_EQ(translation.queries.size(), 4);
}

TEST_F(ChatWordCardsTest, ARetryStartsTheCardOverAtTheEnd)
{
    for (const char *word : { "A", "B", "C", "D" })
        openLoaded(QString::fromLatin1(word));
    // A retry acts on the card on screen. C leaves index 2, D moves up into its place, and the
    // index follows C to 3.
    model.selectCard(2);
    model.retryLookup();
    EXPECT_EQ(words(), (QStringList { "A", "B", "D", "C" }));
    EXPECT_EQ(model.wordIndex(), 3);
    EXPECT_EQ(card(QStringLiteral("C")).state.kind(), CardKind::loading);
    EXPECT_EQ(card(QStringLiteral("C")).saveState, ChatCardSaveState::idle());
    EXPECT_EQ(translation.queries.constLast(), QStringLiteral("C"));
}

// Whether opening a word opens its card; the cards are forgotten again.
bool canLookUpWords(ChatWordCards &cards)
{
    cards.openWord(QStringLiteral("probe"));
    // This has to be read before clear(), which empties the list whatever the answer was.
    const bool opened = !cards.cardModel()->cards().isEmpty();
    cards.clear();
    return opened;
}

TEST_F(ChatWordCardsTest, WithoutATranslatorNoCardOpens)
{
    // Without a translator openWord adds no card at all, rather than one that would stay loading
    // for good.
    ChatWordCards bare { nullptr, nullptr, nullptr, defaults, reporter, clock };
    bare.openWord(QStringLiteral("run"));
    EXPECT_TRUE(bare.cardModel()->cards().isEmpty());
    EXPECT_FALSE(canLookUpWords(bare));
    EXPECT_FALSE(bare.canSaveCards());
}

TEST_F(ChatWordCardsTest, SavingGoesToTheGroupChosenOrUsedLast)
{
    openLoaded(QStringLiteral("run"));
    QSignalSpy choice(&model, &ChatWordCards::groupChoiceNeeded);

    // Nothing stored and nothing chosen: nothing sent, the card unchanged, the picker is asked for.
    test::await(model.runSaveCard(std::nullopt));
    EXPECT_EQ(card(QStringLiteral("run")).saveState, ChatCardSaveState::idle());
    EXPECT_TRUE(capture.uploads.isEmpty());
    EXPECT_EQ(choice.count(), 1);
    // An empty group id counts as no choice. It is not sent as a group, and the picker is asked
    // for a second time.
    test::await(model.runSaveCard(QString()));
    EXPECT_EQ(choice.count(), 2);
    EXPECT_EQ(card(QStringLiteral("run")).saveState, ChatCardSaveState::idle());
    // Needing a group is not a failure, so nothing is logged as one.
    EXPECT_FALSE(log.contains(QStringLiteral("Chat card save failed")));

    library.groups = { LibraryGroupResponse {} };
    library.groups[0].id = QStringLiteral("g1");
    library.groups[0].name = QStringLiteral("生词本");
    // The group is made known in two places: the fetch fills the list for the picker, and setHeld
    // fills the library model, against which a save without a chosen group checks the group used
    // last.
    test::await(model.runLoadGroups());
    libraryModel.setHeld(library.groups);

    struct SaveCase {
        const char *name;
        // No value leaves the choice to the model, which then takes the stored group used last.
        std::optional<QString> group;
        QList<MobileCaptureResponse::SavedItem> saved;
        ChatCardSaveState state;
    };
    // The order of the cases matters, since they share one card and the settings. The second
    // chooses nothing and relies on g1 having been stored by the first; its empty answer gives a
    // saved card without a unit id. In the third, g2 is unknown to the list, so the name is empty.
    // In the fourth, the scenario CASE_1_DUPLICATE gives alreadyIn, where CASE_2_MERGE_SENSES
    // still gave saved.
    const QList<SaveCase> cases {
        { "chosen group", QStringLiteral("g1"), { { QStringLiteral("c"), QStringLiteral("u1"), {}, {} } },
            ChatCardSaveState::saved(QStringLiteral("生词本"), QStringLiteral("g1"), QStringLiteral("u1")) },
        { "group used last, not loaded", std::nullopt, {},
            ChatCardSaveState::saved(QStringLiteral("生词本"), QStringLiteral("g1"), std::nullopt) },
        { "a group not in the list", QStringLiteral("g2"),
            { { QStringLiteral("c"), QStringLiteral("u2"), QStringLiteral("CASE_2_MERGE_SENSES"), 2 } },
            ChatCardSaveState::saved(QString(), QStringLiteral("g2"), QStringLiteral("u2")) },
        { "already in the group", QStringLiteral("g1"),
            { { QStringLiteral("c"), QStringLiteral("u3"), QStringLiteral("CASE_1_DUPLICATE"), {} } },
            ChatCardSaveState::alreadyIn(QStringLiteral("生词本"), QStringLiteral("g1")) },
    };
    for (const SaveCase &c : cases) {
        SCOPED_TRACE(c.name);
        capture.answer.savedItems = c.saved;
        test::await(model.runSaveCard(c.group));
        EXPECT_EQ(card(QStringLiteral("run")).saveState, c.state);
        // A state that carries no group id of its own is taken to have gone to g1.
        EXPECT_EQ(capture.uploads.constLast().groupID,
            c.state.groupID().isEmpty() ? QStringLiteral("g1") : c.state.groupID());
        // The group is stored after each of these saves, also when it is not in the list and when
        // the word was already there.
        EXPECT_EQ(defaults.string(LexoSettingsKeys::captureLastUsedGroupID), capture.uploads.constLast().groupID);
    }
    // Still the two requests from before the cases: a chosen or stored group never brings up the
    // picker here.
    EXPECT_EQ(choice.count(), 2);
}

// The group used last is one the library no longer lists (deleted here or on another device): the
// bookmark reads the groups once more and saves into the inbox, else the first group, which becomes
// the group used last; with no group at all it asks for one. A failed save's retry resolves again:
// the deleted group's id is never sent.
TEST_F(ChatWordCardsTest, ABookmarkWhoseGroupUsedLastIsGoneSavesIntoTheInboxElseTheFirstGroup)
{
    openLoaded(QStringLiteral("run"));
    QSignalSpy choice(&model, &ChatWordCards::groupChoiceNeeded);
    const LibraryGroupResponse work = test::libraryGroup(QStringLiteral("work"), QStringLiteral("工作"));
    const LibraryGroupResponse inbox = test::libraryGroup(QStringLiteral("inbox"), QStringLiteral("收集箱"), true);
    struct GoneCase {
        const char *name;
        QList<LibraryGroupResponse> listed;
        // No value means that nothing may be uploaded and the picker must be asked for.
        std::optional<QString> target;
    };
    // The inbox is listed second in the first case, so choosing it shows that its inbox mark wins
    // over its position. Without an inbox the first group, work, is taken.
    const QList<GoneCase> cases {
        { "the inbox after another group", { work, inbox }, QStringLiteral("inbox") },
        { "no inbox", { work }, QStringLiteral("work") },
        { "no group", {}, std::nullopt },
    };
    for (const GoneCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A successful round stores the group it fell back to, so the missing id has to be put
        // back for every case.
        defaults.setValue(LexoSettingsKeys::captureLastUsedGroupID, QStringLiteral("gone"));
        libraryModel.setHeld(c.listed);
        // The refresh finds the same list as the one held, so reading again confirms that the
        // group is gone.
        libraryModel.serverGroups = c.listed;
        // The counters run on across the cases, so each case compares against the values it
        // started with.
        const int refreshes = libraryModel.refreshes;
        const qsizetype uploads = capture.uploads.size();
        const qsizetype choices = choice.count();
        test::await(model.runSaveCard(std::nullopt));
        EXPECT_EQ(libraryModel.refreshes, refreshes + 1);
        if (!c.target) {
            EXPECT_EQ(capture.uploads.size(), uploads);
            EXPECT_EQ(choice.count(), choices + 1);
            continue;
        }
        // In the second case the card is still saved from the first, and saving it again sends an
        // upload all the same.
        ASSERT_EQ(capture.uploads.size(), uploads + 1);
        EXPECT_EQ(capture.uploads.constLast().groupID, *c.target);
        EXPECT_EQ(card(QStringLiteral("run")).saveState.groupID(), *c.target);
        EXPECT_EQ(defaults.string(LexoSettingsKeys::captureLastUsedGroupID), *c.target);
    }

    // A failed save into the inbox, then its retry.
    defaults.setValue(LexoSettingsKeys::captureLastUsedGroupID, QStringLiteral("gone"));
    libraryModel.setHeld({ work, inbox });
    libraryModel.serverGroups = QList<LibraryGroupResponse> { work, inbox };
    const qsizetype uploads = capture.uploads.size();
    capture.error = std::shared_ptr<const LexoError>(test::serverDown().clone());
    test::await(model.runSaveCard(std::nullopt));
    EXPECT_EQ(card(QStringLiteral("run")).saveState, ChatCardSaveState::failed());
    capture.error.reset();
    // The failed attempt stored no group, so the retry starts from the missing id again and has to
    // find the inbox a second time.
    test::await(model.runSaveCard(std::nullopt));
    EXPECT_EQ(card(QStringLiteral("run")).saveState.groupID(), QStringLiteral("inbox"));
    ASSERT_EQ(capture.uploads.size(), uploads + 2);
    // Both attempts are checked. Looking only at the last upload would miss a first attempt sent
    // to the missing group.
    for (qsizetype sent = uploads; sent < capture.uploads.size(); ++sent)
        EXPECT_EQ(capture.uploads.at(sent).groupID, QStringLiteral("inbox"));

    // The library still lists the group deleted elsewhere (its event has not come): the server's 404
    // has the library read its groups again, and the retry goes to the inbox.
    defaults.setValue(LexoSettingsKeys::captureLastUsedGroupID, QStringLiteral("work"));
    // The library model still holds work and inbox from above, while the server now lists only the
    // inbox. The two lists have to differ for the 404 to make sense.
    libraryModel.serverGroups = QList<LibraryGroupResponse> { inbox };
    capture.error = std::shared_ptr<const LexoError>(NetworkError::httpStatus(404).clone());
    const int refreshes = libraryModel.refreshes;
    test::await(model.runSaveCard(std::nullopt));
    // The held list still has work, so this attempt goes there without a refresh first. The single
    // refresh counted below follows from the 404, and the next attempt then finds work missing and
    // goes to the inbox.
    EXPECT_EQ(capture.uploads.constLast().groupID, QStringLiteral("work"));
    EXPECT_EQ(card(QStringLiteral("run")).saveState, ChatCardSaveState::failed());
    EXPECT_EQ(libraryModel.refreshes, refreshes + 1);
    EXPECT_EQ(libraryModel.groups(), QList<LibraryGroupResponse> { inbox });
    capture.error.reset();
    test::await(model.runSaveCard(std::nullopt));
    EXPECT_EQ(capture.uploads.constLast().groupID, QStringLiteral("inbox"));
}

TEST_F(ChatWordCardsTest, AFailedSaveIsLoggedReportedAndShown)
{
    openLoaded(QStringLiteral("run"));
    capture.error = std::shared_ptr<const LexoError>(test::serverDown().clone());
    test::await(model.runSaveCard(QStringLiteral("g1")));
    EXPECT_EQ(card(QStringLiteral("run")).saveState, ChatCardSaveState::failed());
    EXPECT_EQ(log.count(QStringLiteral("Chat card save failed · network.http_503"), QStringLiteral("lexo.sync")), 1);
    ASSERT_EQ(reporter.captures.size(), 1);
    EXPECT_EQ(reporter.captures[0].hint, QStringLiteral("chat-card-save"));
    // Only a save that succeeded stores its group, so the key is still absent after this first
    // attempt.
    EXPECT_FALSE(defaults.contains(LexoSettingsKeys::captureLastUsedGroupID));

    // A foreign failure is logged but not reported.
    capture.error.reset();
    capture.foreignError = true;
    test::await(model.runSaveCard(QStringLiteral("g1")));
    EXPECT_EQ(reporter.captures.size(), 1);
    // The text searched for leaves out the error code, so it matches the line of the first failure
    // as well as this one: two in all.
    EXPECT_EQ(log.count(QStringLiteral("Chat card save failed"), QStringLiteral("lexo.sync")), 2);

    // Only a loaded card saves.
    model.openWord(QStringLiteral("walk"));
    const int uploads = int(capture.uploads.size());
    test::await(model.runSaveCard(QStringLiteral("g1")));
    EXPECT_EQ(capture.uploads.size(), uploads);
    EXPECT_EQ(card(QStringLiteral("walk")).saveState, ChatCardSaveState::idle());
}

TEST_F(ChatWordCardsTest, ASaveThatEndsAfterANewConversationStillRemembersItsGroup)
{
    openLoaded(QStringLiteral("run"));
    capture.holdUploads = true;
    // saveCardTo starts the save without being awaited. With the upload held, the saving state can
    // be seen and the cards cleared before the answer arrives.
    model.saveCardTo(QStringLiteral("g1"));
    EXPECT_EQ(card(QStringLiteral("run")).saveState, ChatCardSaveState::saving());
    model.clear();
    capture.heldUploads[0].succeed(true);
    test::settle();
    EXPECT_TRUE(model.cardModel()->cards().isEmpty());
    // No card is left to mark as saved, but the chosen group is stored nevertheless, for the next
    // save.
    EXPECT_EQ(defaults.string(LexoSettingsKeys::captureLastUsedGroupID), QStringLiteral("g1"));
}

TEST_F(ChatWordCardsTest, ASaveOrLookupOutlivingItsModelTouchesNothingOfIt)
{
    // The model is owned by a pointer so that it can be destroyed in the middle of its work, while
    // the fakes it uses live on in the fixture.
    auto gone = std::make_unique<ChatWordCards>(&translation, &libraryModel, &library, defaults, reporter, clock);
    gone->openWord(QStringLiteral("run"));
    translation.streams.last().push(QuickTranslateStreamEvent::done(chatCardResult(QStringLiteral("run"))));
    test::settle();
    capture.holdUploads = true;
    gone->saveCardTo(QStringLiteral("g1"));
    gone->openWord(QStringLiteral("walk"));
    // Two things are unfinished at this point: the held upload for run and the lookup for walk.
    gone.reset();

    // Both answers arrive after the model is gone, so whatever resumes here may no longer use it.
    // Storing the group still works, because the settings outlive the model.
    capture.heldUploads[0].succeed(true);
    translation.streams.last().push(QuickTranslateStreamEvent::done(chatCardResult(QStringLiteral("walk"))));
    test::settle();
    EXPECT_EQ(defaults.string(LexoSettingsKeys::captureLastUsedGroupID), QStringLiteral("g1"));
}

TEST_F(ChatWordCardsTest, UnsavingShowsIdleAtOnceAndRestoresTheCardWhenItFails)
{
    openLoaded(QStringLiteral("run"));
    // The answer has to carry a unit id, because unsaving deletes by group and unit; the call
    // checked below names g1 and u1.
    capture.answer.savedItems = { { QStringLiteral("c"), QStringLiteral("u1"), {}, {} } };
    test::await(model.runSaveCard(QStringLiteral("g1")));
    const ChatCardSaveState saved = card(QStringLiteral("run")).saveState;

    library.deleteError = std::shared_ptr<const LexoError>(test::serverDown().clone());
    // Holding the delete keeps its answer back, so the idle state can be seen before the outcome
    // is known.
    library.holdDeletes = true;
    model.unsaveCard();
    EXPECT_EQ(card(QStringLiteral("run")).saveState, ChatCardSaveState::idle());
    library.releaseDeletes();
    test::settle();
    // The whole earlier state comes back, with group name, group id and unit id, so the card could
    // be unsaved again.
    EXPECT_EQ(card(QStringLiteral("run")).saveState, saved);
    EXPECT_EQ(library.calls.constLast(),
        (test::FakeLibrary::Call { QStringLiteral("delete"), QStringLiteral("g1"), QStringLiteral("u1") }));
    // A failed unsave is logged under lexo.network, whereas a failed save is logged under
    // lexo.sync.
    EXPECT_EQ(
        log.count(QStringLiteral("Chat card unsave failed · network.http_503"), QStringLiteral("lexo.network")), 1);
    ASSERT_EQ(reporter.captures.size(), 1);
    EXPECT_EQ(reporter.captures[0].hint, QStringLiteral("chat-card-unsave"));

    library.deleteError.reset();
    library.holdDeletes = false;
    test::await(model.runUnsaveCard());
    EXPECT_EQ(card(QStringLiteral("run")).saveState, ChatCardSaveState::idle());

    // Without a unit id, or already in a group, a card stays as it is.
    for (const ChatCardSaveState &state :
        { ChatCardSaveState::saved(QStringLiteral("n"), QStringLiteral("g1"), std::nullopt),
            ChatCardSaveState::alreadyIn(QStringLiteral("n"), QStringLiteral("g1")) }) {
        // The answer is built to bring about each state: an item with CASE_1_DUPLICATE gives
        // alreadyIn, and an empty list gives saved without a unit id.
        capture.answer.savedItems = state.kind() == SaveKind::alreadyIn
            ? QList<MobileCaptureResponse::SavedItem> { { QStringLiteral("c"), QStringLiteral("u"),
                QStringLiteral("CASE_1_DUPLICATE"), {} } }
            : QList<MobileCaptureResponse::SavedItem> {};
        test::await(model.runSaveCard(QStringLiteral("g1")));
        const qsizetype calls = library.calls.size();
        test::await(model.runUnsaveCard());
        // No further call to the library means that no delete was tried.
        EXPECT_EQ(library.calls.size(), calls);
        // Only the kinds are compared, because the name in the listed states is a filler that no
        // group here carries.
        EXPECT_EQ(card(QStringLiteral("run")).saveState.kind(), state.kind());
    }
}

// The library's words change behind the cards (a removal in the library, another device's change
// through the live events, a list read again): each card the library held the word of shows where
// the library holds it now (already in a group: still so), or unsaved when no group does, and saved
// again, the word's unit its own, once a group does; a card taken out from here, or never saved, is
// left as it is.
TEST_F(ChatWordCardsTest, ASavedCardFollowsTheLibrarysWords)
{
    const LibraryGroupResponse inbox = test::libraryGroup(QStringLiteral("g1"), QStringLiteral("收集箱"), true);
    const LibraryGroupResponse work = test::libraryGroup(QStringLiteral("g2"), QStringLiteral("工作"));
    libraryModel.setHeld({ inbox, work });
    const QString run = QStringLiteral("run");
    const QString walk = QStringLiteral("walk");
    const QString swim = QStringLiteral("swim");
    openLoaded(run);
    capture.answer.savedItems = { { QStringLiteral("c"), QStringLiteral("u1"), {}, {} } };
    test::await(model.runSaveCard(work.id));
    openLoaded(walk);
    capture.answer.savedItems
        = { { QStringLiteral("c"), QStringLiteral("u2"), QStringLiteral("CASE_1_DUPLICATE"), {} } };
    test::await(model.runSaveCard(inbox.id));
    openLoaded(swim);
    // The holdings are filled in after all three cards have opened, and swim is never saved from
    // its card. What the cards then show of them comes from the signal sent in the first step.
    libraryModel.holdings.insert(run, chatHolding(work, "u1", run));
    libraryModel.holdings.insert(walk, chatHolding(inbox, "u2", walk));
    libraryModel.holdings.insert(swim, chatHolding(inbox, "u3", swim));

    struct Step {
        const char *name;
        // Changes to make before the signal: a holding replaces the one for its word, and no value
        // takes the word out of the library.
        QList<std::pair<QString, std::optional<LibraryGroupsProviding::Holding>>> library;
        ChatCardSaveState run;
        ChatCardSaveState walk;
    };
    const ChatCardSaveState runInWork = ChatCardSaveState::saved(work.name, work.id, QStringLiteral("u1"));
    // The steps build on each other, since the holdings are not reset in between. Walk goes from
    // alreadyIn the inbox to alreadyIn work, then to idle when it is taken out. Held again as u6,
    // it shows saved and no longer alreadyIn, and it keeps that in the last step, which only moves
    // run.
    const QList<Step> steps {
        { "nothing changed", {}, runInWork, ChatCardSaveState::alreadyIn(inbox.name, inbox.id) },
        { "moved into another group", { { walk, chatHolding(work, "u5", walk) } }, runInWork,
            ChatCardSaveState::alreadyIn(work.name, work.id) },
        { "taken out of its group", { { run, std::nullopt }, { walk, std::nullopt } }, ChatCardSaveState::idle(),
            ChatCardSaveState::idle() },
        { "saved into another group",
            { { run, chatHolding(inbox, "u4", run) }, { walk, chatHolding(inbox, "u6", walk) } },
            ChatCardSaveState::saved(inbox.name, inbox.id, QStringLiteral("u4")),
            ChatCardSaveState::saved(inbox.name, inbox.id, QStringLiteral("u6")) },
        { "back in its group", { { run, chatHolding(work, "u1", run) } }, runInWork,
            ChatCardSaveState::saved(inbox.name, inbox.id, QStringLiteral("u6")) },
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        for (const auto &[word, holding] : step.library) {
            if (holding)
                libraryModel.holdings.insert(word, *holding);
            else
                libraryModel.holdings.remove(word);
        }
        // The test edits the holdings directly and sends the signal by hand, once for each step
        // and after all of its edits, so the cards see the step as one change.
        Q_EMIT libraryModel.contentChanged();
        test::settle();
        EXPECT_EQ(card(run).saveState, step.run);
        EXPECT_EQ(card(walk).saveState, step.walk);
        // Never saved from its card, it follows the library all the same.
        EXPECT_EQ(card(swim).saveState, ChatCardSaveState::saved(inbox.name, inbox.id, QStringLiteral("u3")));
    }

    // Unsaving acts on the card on screen. That is swim, opened last; run has to be selected by
    // its index 0 before it can be unsaved too.
    test::await(model.runUnsaveCard());
    ASSERT_EQ(card(swim).saveState, ChatCardSaveState::idle());
    model.selectCard(0);
    test::await(model.runUnsaveCard());
    EXPECT_EQ(card(run).saveState, ChatCardSaveState::idle());
    Q_EMIT libraryModel.contentChanged();
    test::settle();
    // The test itself does not take run out of the holdings, so the signal alone must not turn a
    // card unsaved from here back to saved.
    EXPECT_EQ(card(run).saveState, ChatCardSaveState::idle());
}

// Another user came: every card shows unsaved, whatever it showed for the user before, the groups
// loaded for the picker are this user's, and a save still running for the user before changes
// neither its card nor the group saves go to.
TEST_F(ChatWordCardsTest, AnotherUserFindsNoCardSavedAndItsOwnGroupsInThePicker)
{
    library.groups = { LibraryGroupResponse {} };
    library.groups[0].id = QStringLiteral("g1");
    test::await(model.runLoadGroups());
    // Set after the first load, so only the fetch for the next user stays open and the empty list
    // in between can be seen.
    library.holdFetches = true;
    openLoaded(QStringLiteral("run"));
    test::await(model.runSaveCard(QStringLiteral("g1")));
    ASSERT_EQ(card(QStringLiteral("run")).saveState.kind(), SaveKind::saved);
    openLoaded(QStringLiteral("walk"));
    // Uploads are held only from here on: run is already saved, while walk stays saving when the
    // user changes.
    capture.holdUploads = true;
    model.saveCardTo(QStringLiteral("g1"));
    ASSERT_EQ(card(QStringLiteral("walk")).saveState, ChatCardSaveState::saving());
    // Attached this late, the spy counts only what followNewUser causes.
    QSignalSpy shown(&model, &ChatWordCards::currentCardChanged);

    // The answer has to change before followNewUser, which starts the next fetch itself.
    library.groups[0].id = QStringLiteral("g2");
    model.followNewUser();
    EXPECT_EQ(card(QStringLiteral("run")).saveState, ChatCardSaveState::idle());
    EXPECT_EQ(card(QStringLiteral("walk")).saveState, ChatCardSaveState::idle());
    EXPECT_EQ(words(), (QStringList { QStringLiteral("run"), QStringLiteral("walk") }));
    // Both cards went back to idle, but only walk is on screen, so the current card changed once.
    EXPECT_EQ(shown.count(), 1);
    EXPECT_TRUE(model.groupValues().isEmpty());
    // One fetch came from the first load and one from followNewUser. A list once loaded is
    // otherwise kept, so the old one has to be dropped for this to happen.
    EXPECT_EQ(library.groupFetches, 2);
    library.heldFetches[0].succeed(true);
    test::settle();
    EXPECT_EQ(model.groupValues().constFirst().toMap().value(QStringLiteral("id")), QStringLiteral("g2"));

    // The launch forgets the group of the user before; the late save does not bring it back.
    defaults.removeValue(LexoSettingsKeys::captureLastUsedGroupID);
    capture.heldUploads[0].succeed(true);
    test::settle();
    EXPECT_EQ(card(QStringLiteral("walk")).saveState, ChatCardSaveState::idle());
    EXPECT_FALSE(defaults.contains(LexoSettingsKeys::captureLastUsedGroupID));
}

// A card that opened while the library held no groups (not loaded yet, or emptied for another
// user) looks at the library again once its groups come: it shows where the library holds the word
// then, saved from here or not.
TEST_F(ChatWordCardsTest, ACardOpenedWhileTheLibraryHeldNoGroupsShowsWhereItHoldsTheWordOnceTheyCome)
{
    const LibraryGroupResponse inbox = test::libraryGroup(QStringLiteral("g1"), QStringLiteral("收集箱"), true);
    const LibraryGroupResponse work = test::libraryGroup(QStringLiteral("g2"), QStringLiteral("工作"));
    const QString run = QStringLiteral("run");
    const QString walk = QStringLiteral("walk");
    // Two ways to the same starting point: the library model holds no groups, and both cards are
    // loaded and idle.
    const struct {
        const char *name;
        bool anotherUser;
    } cases[] = { { "before the library loaded", false }, { "another user came", true } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own settings, library model and cards, so nothing carries over from
        // the first to the second. The local library hides the fixture's member of the same name,
        // which is therefore reached through this.
        test::TempSettings caseSettings;
        SettingsUserDefaults caseDefaults { caseSettings.settings() };
        test::FakeLibraryGroups library { capture, &this->library };
        ChatWordCards cards { &translation, &library, &this->library, caseDefaults, reporter, clock };
        // Does what openLoaded does, but for the cards of this case. The word has to be new here
        // too, so that the newest stream is its own.
        const auto opened = [&](const QString &word) {
            cards.openWord(word);
            translation.streams.last().push(QuickTranslateStreamEvent::done(chatCardResult(word)));
            test::settle();
        };
        if (c.anotherUser) {
            library.setHeld({ inbox, work });
            opened(run);
            test::await(cards.runSaveCard(inbox.id));
            opened(walk);
            ASSERT_EQ(test::openedCard(cards, run).saveState.kind(), SaveKind::saved);
            // By now run is saved and walk is only loaded. The change of user turns run idle, and
            // only then are the groups emptied, as they would be for a user whose library has yet
            // to load.
            cards.followNewUser();
            library.setHeld({});
        } else {
            opened(run);
            opened(walk);
        }
        test::settle();
        EXPECT_EQ(test::openedCard(cards, run).saveState, ChatCardSaveState::idle());
        EXPECT_EQ(test::openedCard(cards, walk).saveState, ChatCardSaveState::idle());

        // The holding is put in before the groups, because it is the arrival of the groups that
        // makes the cards look at the library again.
        library.holdings.insert(walk, chatHolding(work, "u9", walk));
        library.setHeld({ inbox, work });
        test::settle();
        // The library does not hold run now, so the save made for the user before does not show up
        // again.
        EXPECT_EQ(test::openedCard(cards, run).saveState, ChatCardSaveState::idle());
        EXPECT_EQ(test::openedCard(cards, walk).saveState,
            ChatCardSaveState::saved(work.name, work.id, QStringLiteral("u9")));
    }
}

TEST_F(ChatWordCardsTest, GroupsLoadOnceAndAFailureTriesAgainLater)
{
    library.groupsError = std::shared_ptr<const LexoError>(test::serverDown().clone());
    test::await(model.runLoadGroups());
    EXPECT_EQ(log.count(QStringLiteral("Chat groups load failed · network.http_503"), QStringLiteral("lexo.sync")), 1);
    // A failed load of the groups is logged but not sent to the crash reporter, unlike a failed
    // save.
    EXPECT_TRUE(reporter.captures.isEmpty());

    library.groupsError.reset();
    QSignalSpy groups(&model, &ChatWordCards::groupsChanged);
    test::await(model.runLoadGroups()); // an empty list: nothing changes, the next call asks again
    EXPECT_EQ(groups.count(), 0);
    library.groups = { LibraryGroupResponse {} };
    library.groups[0].id = QStringLiteral("g1");
    test::await(model.runLoadGroups());
    // One fetch failed, one came back empty and one brought g1. Only a list with groups in it ends
    // the asking.
    EXPECT_EQ(library.groupFetches, 3);
    // Once loaded, the list is kept: nothing is sent again.
    test::await(model.runLoadGroups());
    EXPECT_EQ(library.groupFetches, 3);
    // The spy came after the failure, and the empty list signalled nothing, so the one signal
    // belongs to the load that brought g1.
    EXPECT_EQ(groups.count(), 1);
    EXPECT_EQ(model.groupValues().constFirst().toMap().value(QStringLiteral("id")), QStringLiteral("g1"));
}

// Lookup and save against the server: the stream's lines and the capture body.
class ChatWordCardsServerTest : public ChatWordCardsParts, public ::testing::Test {
protected:
    using Response = test::LoopbackServer::Response;

    // The order of the members matters: the client needs the server's address and the injector,
    // both services need the client, and the model needs the services. They are destroyed in
    // reverse, the model first.
    test::LoopbackServer server;
    test::FakeHeaderInjector injector;
    ApiClient client { server.baseUrl(), injector, ApiClient::makeShortSession() };
    TranslationStreamService lookup { client, reporter };
    MobileCaptureService saving { client };
    test::FakeLibraryGroups savingModel { saving };
    // The library pointer is null, since the test here neither loads groups for the picker nor
    // unsaves a card.
    ChatWordCards model { &lookup, &savingModel, nullptr, defaults, reporter, clock };

    // Pending work is finished while the server and the client still exist.
    ~ChatWordCardsServerTest() override { test::settle(); }
};

TEST_F(ChatWordCardsServerTest, ALookedUpCardIsUploadedAsTheCaptureBody)
{
    struct BodyCase {
        const char *name;
        const char *result;
        const char *pronunciation;
        const char *scenario;
    };
    // The cases walk down two fallbacks. The pronunciation is the en-US entry if there is one,
    // else the plain field, so the second case sends the plain value although an en-GB entry
    // exists. The scenario is the result's own, else the part of speech, "v.", else "general"; an
    // empty scenario counts as none.
    const BodyCase cases[] = {
        { "American entry and scenario",
            R"({"content":"run","word":"run","translation":"跑","partOfSpeech":"v.","pronunciation":"rʌn","source":"ai",)"
            R"("pronunciationMap":{"en-GB":"rʌn-gb","en-US":"rʌn-us"},"scenario":"sport"})",
            "rʌn-us", "sport" },
        { "no American entry, empty scenario",
            R"({"content":"run","word":"run","translation":"跑","partOfSpeech":"v.","pronunciation":"rʌn","source":"ai",)"
            R"("pronunciationMap":{"en-GB":"rʌn-gb"},"scenario":""})",
            "rʌn", "v." },
        { "nothing but the word",
            R"({"content":"run","word":"run","translation":"跑","partOfSpeech":"","pronunciation":"","source":"ai"})",
            "", "general" },
    };
    defaults.setValue(LexoSettingsKeys::captureLastUsedGroupID, QStringLiteral("g7"));
    // The library lists the group (unnamed), so the save goes there.
    savingModel.setHeld({ test::libraryGroup(QStringLiteral("g7"), QString()) });
    for (const BodyCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case opens the same word. If its card stayed in the history, opening it would send
        // no lookup and the queued answers would go to the wrong requests.
        model.clear();
        const int sent = server.requestCount();
        // The answers are queued in the order they will be asked for: the lookup's stream first,
        // then the capture. The stream is a single done event, wrapped around the case's result
        // and ended by a newline.
        server.enqueue(Response::stream({ QByteArray(R"({"type":"done","result":)") + c.result + "}\n" }));
        server.enqueue(Response::json(200, R"({"savedItems":[{"clientId":"c","unitId":"u9"}],"failedItems":[]})"));
        model.openWord(QStringLiteral("run"));
        // The lookup goes over a real socket, so the test waits for the card to load before
        // saving; a card that is still loading would not be uploaded.
        ASSERT_TRUE(test::waitFor([&] { return model.currentCard()->state.kind() == CardKind::loaded; }));
        test::await(model.runSaveCard(std::nullopt));
        // The unit id comes from the capture's answer and the group from the settings. The name is
        // empty because the held group has none.
        EXPECT_EQ(model.currentCard()->saveState,
            ChatCardSaveState::saved(QString(), QStringLiteral("g7"), QStringLiteral("u9")));

        const auto requests = server.requests();
        // One lookup and one capture per case. The check stops the test before the two requests
        // are read by position.
        ASSERT_EQ(requests.size(), sent + 2);
        EXPECT_EQ(requests[sent].queryValue(QStringLiteral("q")), QStringLiteral("run"));
        const QJsonObject body = QJsonDocument::fromJson(requests[sent + 1].body).object();
        const QJsonObject item = body.value(QStringLiteral("items")).toArray().at(0).toObject();
        EXPECT_EQ(body.value(QStringLiteral("targetGroupId")).toString(), QStringLiteral("g7"))
            << requests[sent + 1].body.toStdString();
        EXPECT_EQ(item.value(QStringLiteral("originalText")).toString(), QStringLiteral("run"));
        EXPECT_EQ(item.value(QStringLiteral("pronunciation")).toString(), QString::fromUtf8(c.pronunciation));
        EXPECT_EQ(item.value(QStringLiteral("scenario")).toString(), QString::fromUtf8(c.scenario));
    }
}

} // namespace
} // namespace lexo
