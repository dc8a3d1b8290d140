/*
 * Drives the path of one capture turn from a finished translation to a saved library entry, with
 * fakes in place of the server, the speech output and the settings sync. The fixture holds one
 * model in `rig` and builds views over it; a test puts a turn into the timeline, either by
 * restoring it or by finishing a translation, and then calls the view's save flow or lets the view
 * react by itself. The results are read back from the fakes: uploads, pushed settings, feedback
 * messages, log lines and error reports. Preferences live in a temporary settings store shared by
 * the views, and a test sets them before the step that should read them.
 */
#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoFeatures/Capture/CaptureSaveFakes.h"
#include "LexoFeatures/Capture/CaptureView.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoServices/account/ReviewPromptService.h"
#include "LexoServices/audio/AudioPlaybackService.h"
#include "LexoServices/audio/RemoteTTSServicing.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "domain/word/CardTagPrefsByType.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/fakes/FakeSystemSpeech.h"
#include "support/fakes/FakeVoiceCapture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using namespace test;

// Expected messages come from the same text table as the shown ones, so a change of wording breaks
// no test, while the use of a wrong key does.
QString captureText(const char *key)
{
    return LexoTexts::string(QString::fromLatin1(key));
}

// The order of the members matters: each is built from those above it and destroyed before them.
// `view` comes last because it refers to nearly everything else in the fixture.
class CaptureSaveTest : public ::testing::Test {
protected:
    CaptureRig rig;
    TempSettings temp;
    SettingsUserDefaults defaults { temp.settings() };
    FakeSystemSpeech speech;
    // The factory returns null, so no remote speech service comes from it; the tests look for what
    // was spoken in `speech.said`.
    AudioPlaybackService audio { defaults, speech, [](ApiClient &) { return nullptr; } };
    ReviewPromptService review { defaults };
    FakeMobileCapture mobile;
    FakeLibraryGroups library { mobile, &rig.library };
    FakeAudioSettingsSync settingsSync;
    FakeVoiceCapture voice;
    FakeReviewRequester requester;
    std::unique_ptr<CaptureView> view = makeView();

    // Each call builds another view over the same model, library and settings, which is how a test
    // puts one turn on two screens. It reads the members declared above `view`, so it must not run
    // before they exist.
    std::unique_ptr<CaptureView> makeView()
    {
        return std::make_unique<CaptureView>(rig.vm(), library, voice, &settingsSync, nullptr, &requester, review,
            audio, defaults, rig.reporter, rig.clock);
    }
    // Replaces the server's timeline and loads it. The number handed to `wire` counts up from 1,
    // so `{A, B}` becomes turn A with 1 and "word-A", then turn B with 2 and "word-B". Turns of an
    // earlier call are not in the new list.
    void restore(const QStringList &ids)
    {
        QList<CaptureTurnWire> turns;
        for (const QString &id : ids)
            turns.append(wire(id, double(turns.size() + 1), QStringLiteral("word-") + id));
        rig.sync.timeline = turns;
        await(rig.timeline().restore());
        settle();
    }
    // Returns a copy, which does not follow the model: ask again after each step whose effect is
    // to be checked. An unknown id records a failure without stopping the test and gives a default
    // item.
    CaptureTimelineItem turn(const QString &id) const
    {
        for (const CaptureTimelineItem &item : rig.model->timeline().items()) {
            if (item.id == id)
                return item;
        }
        ADD_FAILURE() << "no turn " << id.toStdString();
        return {};
    }
    // Needs an idle queue. A submission behind a running job would only wait, and `streams.last()`
    // would then be the stream of the older job. The first settle lets the submission open its
    // stream; without one, `last()` would have nothing to return.
    void finishTranslation(const QString &text)
    {
        rig.queue().setInputText(text);
        rig.queue().submit(CaptureEntryPoint::main);
        settle();
        rig.translation.streams.last().push(Event::done(result(text)));
        settle();
    }
    // Walks a copy of the list, because dismissing an entry changes the active feedback during the
    // loop.
    void clearFeedback()
    {
        const QList<Feedback> shown = rig.feedback.active();
        for (const Feedback &feedback : shown)
            rig.feedback.dismiss(feedback.id);
    }
    // Gives the messages in the order the feedback centre holds them, so a comparison with a list
    // also checks that nothing else is showing.
    QStringList inlineMessages() const
    {
        QStringList messages;
        for (const Feedback &feedback : rig.feedback.active())
            messages.append(feedback.message);
        return messages;
    }
};

TEST_F(CaptureSaveTest, AFinishedTurnShownInTwoScreensIsCountedSavedAndSpokenOnce)
{
    defaults.setValue(CaptureSaveFlow::autoSaveKey, true);
    defaults.setValue(CaptureView::autoPlayAfterTranslationKey, true);
    library.held = { libraryGroup(QStringLiteral("inbox"), QStringLiteral("收集箱"), true) };
    // With two views over one model, the end of the turn reaches both. Were each to act on its own
    // there would be two uploads, a count of 2 and two utterances.
    const std::unique_ptr<CaptureView> floating = makeView();
    QSignalSpy saving(&rig.actions(), &CaptureTurnActions::savingItemIDsChanged);

    finishTranslation(QStringLiteral("apple"));
    ASSERT_EQ(rig.timeline().items().size(), 1);
    const QString id = rig.timeline().items().first().id;
    EXPECT_EQ(mobile.uploads.size(), 1);
    EXPECT_EQ(mobile.uploads.first().item.originalText, QStringLiteral("apple"));
    EXPECT_EQ(defaults.string(ReviewPromptService::translateCountKey), QStringLiteral("1"));
    // The size is asserted, not just expected, because `first()` on an empty list must not be
    // reached.
    ASSERT_EQ(speech.said.size(), 1);
    EXPECT_EQ(speech.said.first().text, QStringLiteral("apple"));
    EXPECT_EQ(turn(id).savedGroupName, QStringLiteral("收集箱"));
    EXPECT_EQ(turn(id).savedUnitID, QStringLiteral("unit-1"));
    // The group written to is refreshed exactly once, so the list comparison would also catch a
    // second refresh by the other view.
    EXPECT_EQ(library.refreshedAfterWrite, QStringList { "inbox" });
    EXPECT_EQ(saving.size(), 2) << "marked as saving once, then no longer";
}

// Counting towards the review prompt does not depend on the saving and playback preferences: the
// count reaches 1 although nothing is uploaded or spoken. An inbox is held, so a missing group
// cannot be the reason for the missing upload.
TEST_F(CaptureSaveTest, ATurnFinishedWithThePreferencesOffIsOnlyCounted)
{
    library.held = { libraryGroup(QStringLiteral("inbox"), QStringLiteral("收集箱"), true) };
    finishTranslation(QStringLiteral("pear"));
    EXPECT_TRUE(mobile.uploads.isEmpty());
    EXPECT_TRUE(speech.said.isEmpty());
    EXPECT_EQ(defaults.string(ReviewPromptService::translateCountKey), QStringLiteral("1"));
    // First start: the four preferences at their defaults.
    EXPECT_FALSE(view->saveFlow()->autoSave());
    EXPECT_FALSE(view->autoPlayAfterTranslation());
    EXPECT_EQ(view->saveFlow()->lastUsedGroupID(), QString());
    EXPECT_EQ(view->cardTags()->byType(), CardTagPrefsByType::empty());
}

TEST_F(CaptureSaveTest, ADeletedLastUsedGroupIsRefreshedOnceThenTheInboxOrTheFirstGroupIsUsedAndRemembered)
{
    struct Case {
        const char *name;
        QList<LibraryGroupResponse> server;
        QString expected;
    };
    // In the first row the flagged group wins although g1 is listed before it. The second row has
    // no flagged group, so the first in the list, g1, is taken.
    const Case cases[] = {
        { "inbox",
            { libraryGroup("g1", QStringLiteral("雅思")), libraryGroup("inbox", QStringLiteral("收集箱"), true) },
            QStringLiteral("inbox") },
        { "first", { libraryGroup("g1", QStringLiteral("雅思")), libraryGroup("g2", QStringLiteral("托福")) },
            QStringLiteral("g1") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own model, library and settings, because the refresh count and the
        // remembered group of one row would spoil the next. `screen` is declared last since it
        // refers to all of them.
        CaptureRig local;
        FakeMobileCapture uploads;
        FakeLibraryGroups groups { uploads, &local.library };
        FakeAudioSettingsSync sync;
        TempSettings settings;
        SettingsUserDefaults store { settings.settings() };
        ReviewPromptService timing { store };
        AudioPlaybackService player { store, speech, [](ApiClient &) { return nullptr; } };
        CaptureView screen(
            local.vm(), groups, voice, &sync, nullptr, nullptr, timing, player, store, local.reporter, local.clock);
        store.setValue(CaptureSaveFlow::autoSaveKey, true);
        store.setValue(CaptureSaveFlow::lastUsedGroupIDKey, QStringLiteral("deleted"));
        groups.held = { libraryGroup("deleted", QStringLiteral("旧")) };
        groups.held = c.server; // deleted elsewhere: the held list no longer has it
        // The server agrees with the held list, so the refresh cannot bring the stored id
        // "deleted" back and the flow has to fall back.
        groups.serverGroups = c.server;

        local.queue().setInputText(QStringLiteral("apple"));
        local.queue().submit(CaptureEntryPoint::main);
        settle();
        local.translation.streams.last().push(Event::done(result(QStringLiteral("apple"))));
        settle();

        // One refresh is made before the stored choice is given up. The fallback is then used for
        // the upload, stored as the last used group and pushed once as the default library.
        EXPECT_EQ(groups.refreshes, 1);
        ASSERT_EQ(uploads.uploads.size(), 1);
        EXPECT_EQ(uploads.uploads.first().groupID, c.expected);
        EXPECT_EQ(screen.saveFlow()->lastUsedGroupID(), c.expected);
        EXPECT_EQ(sync.defaultLibraries, QStringList { c.expected });
    }
}

TEST_F(CaptureSaveTest, DedupeOutcomesShowOnlyOnManualSaves)
{
    struct Case {
        const char *name;
        std::optional<QString> dedupeCase;
        std::optional<qint64> merged;
        bool interactive;
        QStringList expected;
    };
    // The first two rows differ only in who asked for the save, and only the manual one shows a
    // message. A merge is reported with its count, here 2; with a count of 0, or none at all,
    // there is nothing to tell and no message appears.
    const Case cases[] = {
        { "duplicate by hand", QStringLiteral("CASE_1_DUPLICATE"), std::nullopt, true,
            { captureText("capture.alreadyInLibrary") } },
        { "duplicate automatically", QStringLiteral("CASE_1_DUPLICATE"), std::nullopt, false, {} },
        { "merged", QStringLiteral("CASE_2_MERGE_SENSES"), 2, true,
            { LexoTexts::formatted(QStringLiteral("capture.mergedMeanings"), { QStringLiteral("2") }) } },
        { "merged none", QStringLiteral("CASE_2_MERGE_SENSES"), 0, true, {} },
        { "merged without a count", QStringLiteral("CASE_2_MERGE_SENSES"), std::nullopt, true, {} },
        { "plain", std::nullopt, std::nullopt, true, {} },
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The rows use the ids T0 to T5, each restored alone, so no row starts from a turn that an
        // earlier one has saved.
        const QString id = QStringLiteral("T%1").arg(index++);
        restore({ id });
        clearFeedback();
        mobile.answer.savedItems = { { QStringLiteral("c"), QStringLiteral("u-") + id, c.dedupeCase, c.merged } };
        await(view->saveFlow()->saveToLibrary(turn(id), libraryGroup("g1", QStringLiteral("雅思")), c.interactive));
        EXPECT_EQ(inlineMessages(), c.expected);
        // The unit id is taken over in every row, whether or not a message was shown.
        EXPECT_EQ(turn(id).savedUnitID, QStringLiteral("u-") + id);
    }
}

// The upload itself succeeds here, but its answer lists no saved item. The flow treats that as a
// failed save: it removes the saved mark, patches the turn on the server with empty values and
// shows the alert.
TEST_F(CaptureSaveTest, AnAnswerWithoutSavedItemsUnsavesTheTurnHereAndOnTheServer)
{
    restore({ QStringLiteral("A") });
    mobile.answer.savedItems.clear();
    mobile.answer.failedItems
        = { { QStringLiteral("c"), QStringLiteral("quota") }, { QStringLiteral("d"), std::nullopt } };
    // Must exist before the save starts, or the line logged during it would be missed. The two
    // failed items above give the `failed=2` in that line.
    const LogCapture log;
    await(view->saveFlow()->saveToLibrary(turn(QStringLiteral("A")), libraryGroup("g1", QStringLiteral("雅思")), true));
    settle();
    EXPECT_FALSE(turn(QStringLiteral("A")).isSaved());
    ASSERT_FALSE(rig.sync.patchesDone.isEmpty());
    EXPECT_EQ(rig.sync.patchesDone.last(),
        (FakeCaptureSync::Patch { QStringLiteral("A"), std::nullopt, std::nullopt, std::nullopt }));
    EXPECT_EQ(view->saveFlow()->saveError().message, captureText("capture.serverSaveFailed"));
    EXPECT_TRUE(log.contains(
        QStringLiteral("Capture save · 200 but savedItems empty · failed=2"), QStringLiteral("lexo.network")));
    // `beginSaving` succeeds only if the turn is not already marked as being saved, so this shows
    // that the failed save released its mark. The call sets the mark itself, hence the `endSaving`
    // after it.
    EXPECT_TRUE(rig.actions().beginSaving(QStringLiteral("A"))) << "the turn can be saved again";
    rig.actions().endSaving(QStringLiteral("A"));
    view->saveFlow()->dismissSaveError();
    EXPECT_FALSE(view->saveFlow()->hasSaveError());
}

TEST_F(CaptureSaveTest, FailedUploadsReachTheUserAsAnAlertByHandAndAToastAutomatically)
{
    struct Case {
        const char *name;
        bool lexoError;
        bool interactive;
        QString message;
    };
    const QString down = serverDown().userMessage();
    // Two choices make four rows: the kind of error decides the text, and who asked decides the
    // place. By hand the text stands in the alert as it is; automatically it is wrapped into the
    // "capture.autoSaveFailed" toast and the alert stays empty.
    const Case cases[] = {
        { "lexo error by hand", true, true, down },
        { "lexo error automatically", true, false, down },
        { "other error by hand", false, true, captureText("capture.saveFailedRetry") },
        { "other error automatically", false, false, captureText("capture.saveFailedRetry") },
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = QStringLiteral("F%1").arg(index++);
        restore({ id });
        clearFeedback();
        view->saveFlow()->dismissSaveError();
        // The reporter, the alert and the feedback are shared by all rows, so they are emptied
        // before each one; otherwise the count of reports below would include earlier rows.
        rig.reporter.captures.clear();
        mobile.error.reset();
        // Exactly one of the two failure sources is on in each row: the foreign error here, or the
        // Lexo error set just below.
        mobile.foreignError = !c.lexoError;
        if (c.lexoError)
            mobile.error = std::shared_ptr<const LexoError>(serverDown().clone());
        await(view->saveFlow()->saveToLibrary(turn(id), libraryGroup("g1", QStringLiteral("雅思")), c.interactive));
        settle();
        EXPECT_FALSE(turn(id).isSaved());
        EXPECT_EQ(view->saveFlow()->hasSaveError(), c.interactive);
        EXPECT_EQ(view->saveFlow()->saveError().message, c.interactive ? c.message : QString());
        EXPECT_EQ(inlineMessages(),
            c.interactive
                ? QStringList()
                : QStringList { LexoTexts::formatted(QStringLiteral("capture.autoSaveFailed"), { c.message }) });
        // Only a Lexo error is reported, once and with the save's hint. A foreign error reaches
        // the user but leaves no capture in this reporter.
        ASSERT_EQ(rig.reporter.captures.size(), c.lexoError ? 1 : 0);
        if (c.lexoError) {
            EXPECT_EQ(rig.reporter.captures.first().hint, QStringLiteral("capture-bookmark-save"));
        }
        EXPECT_TRUE(rig.actions().beginSaving(id)) << "the turn can be saved again";
        rig.actions().endSaving(id);
    }
}

TEST_F(CaptureSaveTest, ASecondClickWhileUploadingStartsNoSecondUpload)
{
    library.held = { libraryGroup("g1", QStringLiteral("雅思")) };
    restore({ QStringLiteral("A") });
    // The upload stays open until the test completes it. The task of the first click is therefore
    // dropped and not awaited, since awaiting it here would wait for an upload that has not been
    // answered.
    mobile.holdUploads = true;
    (void)view->saveFlow()->saveFromCard(turn(QStringLiteral("A")));
    settle();
    // The group name is shown as soon as the save starts, while the unit id stays empty until the
    // upload is answered. That gap is the state in which a second click arrives.
    EXPECT_EQ(turn(QStringLiteral("A")).savedGroupName, QStringLiteral("雅思"));
    EXPECT_EQ(turn(QStringLiteral("A")).savedUnitID, std::nullopt);
    // Two more ways into the save while the first is running: a click that names the turn by id,
    // and the automatic save. Neither may add to the single upload.
    view->saveFlow()->saveFromCardOf(QStringLiteral("A"));
    defaults.setValue(CaptureSaveFlow::autoSaveKey, true);
    view->saveFlow()->autoSaveIfEnabled(turn(QStringLiteral("A")));
    settle();
    ASSERT_EQ(mobile.uploads.size(), 1);
    mobile.heldUploads.first().succeed(true);
    settle();
    EXPECT_EQ(turn(QStringLiteral("A")).savedUnitID, QStringLiteral("unit-1"));
    EXPECT_EQ(mobile.uploads.size(), 1);
}

// No group is held, so there is nothing to choose a default from. The automatic save gives up
// silently, whereas the manual one keeps the turn as pending and opens the picker, where creating
// a group also picks it and finishes the save.
TEST_F(CaptureSaveTest, WithoutGroupsAnAutoSaveDoesNothingAndAManualSavePicksAGroupCreatedInThePicker)
{
    restore({ QStringLiteral("A") });
    defaults.setValue(CaptureSaveFlow::autoSaveKey, true);
    await(view->saveFlow()->autoSaveWithDefaultGroup(turn(QStringLiteral("A"))));
    EXPECT_TRUE(mobile.uploads.isEmpty());
    EXPECT_FALSE(view->saveFlow()->showingGroupPicker());

    await(view->saveFlow()->saveFromCard(turn(QStringLiteral("A"))));
    ASSERT_TRUE(view->saveFlow()->showingGroupPicker());
    ASSERT_NE(view->saveFlow()->groupPicker(), nullptr);
    EXPECT_FALSE(view->saveFlow()->groupPicker()->hasGroups());
    EXPECT_TRUE(view->saveFlow()->groupPicker()->createOffered());
    EXPECT_EQ(view->saveFlow()->pendingSaveItem()->id, QStringLiteral("A"));

    view->saveFlow()->groupPicker()->openCreateForm();
    // The blanks and the line break around the name are cut before the group is created, so the
    // library receives just the two characters.
    view->saveFlow()->groupPicker()->setNewName(QStringLiteral("  雅思  \n"));
    await(view->saveFlow()->groupPicker()->runSubmitCreate());
    settle();
    EXPECT_EQ(library.created, QStringList { QStringLiteral("雅思") });
    EXPECT_FALSE(view->saveFlow()->showingGroupPicker());
    // The picker object exists only while it is showing; code that holds the pointer across a pick
    // or a creation would be left with a stale one.
    EXPECT_EQ(view->saveFlow()->groupPicker(), nullptr);
    EXPECT_EQ(view->saveFlow()->pendingSaveItem(), std::nullopt);
    ASSERT_EQ(mobile.uploads.size(), 1);
    EXPECT_EQ(mobile.uploads.first().groupID, QStringLiteral("new-雅思"));
    EXPECT_EQ(view->saveFlow()->lastUsedGroupID(), QStringLiteral("new-雅思"));
}

TEST_F(CaptureSaveTest, PickingTheLastUsedGroupStoresAndPushesNothing)
{
    library.held = { libraryGroup("g1", QStringLiteral("雅思")) };
    // The stored id equals the one picked below, so the choice does not change and there is
    // nothing to push to the account.
    defaults.setValue(CaptureSaveFlow::lastUsedGroupIDKey, QStringLiteral("g1"));
    restore({ QStringLiteral("A") });
    view->saveFlow()->presentGroupPickerForChange(turn(QStringLiteral("A")));
    settle();
    ASSERT_TRUE(view->saveFlow()->showingGroupPicker());
    view->saveFlow()->groupPicker()->pick(QStringLiteral("g1"));
    settle();
    EXPECT_TRUE(settingsSync.defaultLibraries.isEmpty());
    EXPECT_FALSE(view->saveFlow()->showingGroupPicker());
}

// Pushing the picked group as the account's default library is nobody's wait: when the account
// refuses it the local choice stands, and the failure is logged and reported once, not swallowed.
TEST_F(CaptureSaveTest, ARefusedDefaultLibraryPushKeepsTheChoiceAndIsLoggedAndReportedOnce)
{
    settingsSync.pushFails = true;
    library.held = { libraryGroup("g1", QStringLiteral("雅思")), libraryGroup("g2", QStringLiteral("托福")) };
    // Starting from g1 makes the pick of g2 a real change; picking the stored group again would
    // push nothing and the refusal would not occur.
    defaults.setValue(CaptureSaveFlow::lastUsedGroupIDKey, QStringLiteral("g1"));
    restore({ QStringLiteral("A") });
    LogCapture log;
    view->saveFlow()->presentGroupPickerForChange(turn(QStringLiteral("A")));
    settle();
    view->saveFlow()->groupPicker()->pick(QStringLiteral("g2"));
    settle();
    EXPECT_EQ(settingsSync.defaultLibraries, QStringList { QStringLiteral("g2") });
    EXPECT_EQ(view->saveFlow()->lastUsedGroupID(), QStringLiteral("g2"));
    EXPECT_EQ(
        log.count(QStringLiteral("push defaultLibraryId failed · network.http_503"), QStringLiteral("lexo.sync")), 1);
    ASSERT_EQ(rig.reporter.captures.size(), 1);
    EXPECT_EQ(rig.reporter.captures.first().hint, QStringLiteral("push defaultLibraryId"));
}

// The picker serves two purposes, changing the group of a turn and choosing one for a pending
// save. If the cancelled change of A stayed pending, the later pick could be taken for A instead
// of saving B.
TEST_F(CaptureSaveTest, ACancelledChangeLeavesNothingPendingForTheNextPickerSave)
{
    library.held = { libraryGroup("g1", QStringLiteral("雅思")) };
    restore({ QStringLiteral("A"), QStringLiteral("B") });
    view->saveFlow()->presentGroupPickerForChange(turn(QStringLiteral("A")));
    settle();
    ASSERT_TRUE(view->saveFlow()->showingGroupPicker());
    view->saveFlow()->groupPicker()->cancel();
    EXPECT_FALSE(view->saveFlow()->showingGroupPicker());
    EXPECT_EQ(view->saveFlow()->pendingChangeItem(), std::nullopt);

    // The picker opened for a save picks for that save.
    library.held.clear();
    await(view->saveFlow()->saveFromCard(turn(QStringLiteral("B"))));
    // The groups arrive while the picker is already open, and it has to offer them without being
    // opened again.
    library.setHeld({ libraryGroup("g2", QStringLiteral("托福")) });
    ASSERT_NE(view->saveFlow()->groupPicker(), nullptr);
    EXPECT_TRUE(view->saveFlow()->groupPicker()->hasGroups());
    view->saveFlow()->groupPicker()->pick(QStringLiteral("g2"));
    settle();
    ASSERT_EQ(mobile.uploads.size(), 1);
    EXPECT_EQ(mobile.uploads.first().item.originalText, QStringLiteral("word-B"));
    // A change of group would show up as a call here; the upload of word-B with no such call
    // proves that the pick went to the save.
    EXPECT_TRUE(rig.library.calls.isEmpty());
}

TEST_F(CaptureSaveTest, AChangeWithoutLoadedGroupsLoadsThemFirstAndItsFailureShowsInTheAlert)
{
    CaptureTurnWire saved = wire(QStringLiteral("A"), 1, QStringLiteral("apple"));
    saved.savedGroupId = QStringLiteral("g1");
    saved.savedGroupName = QStringLiteral("雅思");
    saved.savedUnitId = QStringLiteral("u1");
    rig.sync.timeline = { saved };
    await(rig.timeline().restore());
    // Nothing is held yet, so opening the picker has to load the groups first. Both are then
    // offered, the turn's present group g1 included.
    library.loadResult = { libraryGroup("g1", QStringLiteral("雅思")), libraryGroup("g2", QStringLiteral("托福")) };

    view->saveFlow()->presentGroupPickerForChangeOf(QStringLiteral("A"));
    settle();
    EXPECT_EQ(library.loads, 1);
    ASSERT_TRUE(view->saveFlow()->showingGroupPicker());
    EXPECT_EQ(view->saveFlow()->groupPicker()->otherGroups().size(), 2);

    rig.library.addError = std::shared_ptr<const LexoError>(serverDown().clone());
    view->saveFlow()->groupPicker()->pick(QStringLiteral("g2"));
    settle();
    EXPECT_EQ(view->saveFlow()->saveError(), ErrorState::of(serverDown()));
    // The failed change shows in the alert, yet g2 stays remembered as the last used group: the
    // choice is stored whether or not the library accepts the change.
    EXPECT_EQ(view->saveFlow()->lastUsedGroupID(), QStringLiteral("g2"));
}

TEST_F(CaptureSaveTest, AReviewIsRequestedOnlyWhenThePromptIsDue)
{
    defaults.setValue(LexoSettingsKeys::aiConsent, true);
    defaults.setValue(ReviewPromptService::installAtKey, QDateTime::currentDateTimeUtc().addDays(-30));
    // The first translation raises the count from 29 to 30 and the prompt is due. The second
    // raises it further, but a prompt time is stored by then and no second request follows.
    defaults.setValue(ReviewPromptService::translateCountKey, 29);
    finishTranslation(QStringLiteral("apple"));
    EXPECT_EQ(requester.requests, 1);
    EXPECT_TRUE(defaults.contains(ReviewPromptService::lastPromptAtKey));
    finishTranslation(QStringLiteral("pear"));
    EXPECT_EQ(requester.requests, 1);
}

} // namespace
} // namespace lexo
