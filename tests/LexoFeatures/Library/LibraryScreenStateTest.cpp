/*
 * Drives LibraryScreenState through the calls a screen would make and checks which overlay,
 * message and signals come out. A fake api behind the harness's model records each request as a
 * string and can be told to fail by call name, so the tests compare what was sent with what the
 * state shows. The run… methods are awaited to their end, while work started without a task to
 * await, such as selectGroup or confirmDeleteGroup, needs settle() before its result is read. Most
 * properties are set or read by name, through the meta-object system, as a QML binding would.
 */
#include "LexoFeatures/Library/LibraryScreenState.h"
#include "LexoFeatures/Library/LibraryFakes.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lexo::test {
namespace {

// Member order matters: state is declared after h, so it is destroyed first and never points at a
// model that is gone. The constructor body runs once all three members exist, so group is ready to
// be handed to the api.
struct ScreenFixture {
    ScreenFixture()
    {
        // The groups are loaded before the state gets its model, so each test starts with "g1"
        // already in the list.
        h.api.groups = { group };
        await(h.model.refreshGroups());
        state.setViewModel(&h.model);
    }
    LibraryHarness h;
    LibraryGroupResponse group = libGroup("g1", "Travel");
    LibraryScreenState state;
};

// The typed text is trimmed before it is compared: "  Travel " becomes "Travel", equal to the
// current name, and "  \n" becomes empty, so neither sends anything. "  Road trip  " differs after
// trimming and sends one update. In all three cases the sheet closes and its group is forgotten.
TEST(LibraryScreenState, RenameSendsOnlyAChangedTrimmedNameAndAlwaysCloses)
{
    struct Case {
        const char *name;
        QString typed;
        QStringList calls;
    };
    const QList<Case> cases = {
        { "same name", QStringLiteral("  Travel "), {} },
        { "blank", QStringLiteral("  \n"), {} },
        { "padded new name", QStringLiteral("  Road trip  "), { "updateGroup:g1" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScreenFixture f;
        f.state.beginRename(LibraryViewModel::groupValue(f.group));
        EXPECT_EQ(f.state.property("renameName").toString(), QStringLiteral("Travel"));
        f.state.setProperty("renameName", c.typed);
        // Drops what the fixture's own refresh recorded, so the comparison below sees only the
        // requests made by the submit.
        f.h.api.calls.clear();
        await(f.state.runSubmitRename());
        EXPECT_EQ(f.h.api.calls, c.calls);
        EXPECT_EQ(f.state.overlay(), LibraryScreenState::Overlay::none);
        EXPECT_FALSE(f.state.overlayGroup().isValid());
    }
    // The recorded call carries the group's id but not its new name, so a second run reads the
    // name back from the model to show that it was trimmed.
    ScreenFixture f;
    f.state.beginRename(LibraryViewModel::groupValue(f.group));
    f.state.setProperty("renameName", QStringLiteral(" Road trip "));
    await(f.state.runSubmitRename());
    EXPECT_EQ(f.h.model.groups().first().name, QStringLiteral("Road trip"));
}

// A failed create keeps the sheet open, so the typed name can be sent again, and ends the busy
// flag. The message is the error's own userMessage() for a NetworkError and a fixed fallback text
// for any other failure.
TEST(LibraryScreenState, CreateFailuresStayInTheSheetWithTheirMessage)
{
    struct Case {
        const char *name;
        std::function<void(LibFakeApi &)> fail;
        QString expected;
    };
    const QList<Case> cases = {
        { "lexo error",
            [](LibFakeApi &api) { api.failures.insert("createGroup", NetworkError::httpStatus(503).clone()); },
            NetworkError::httpStatus(503).userMessage() },
        { "foreign failure", [](LibFakeApi &api) { api.foreignFailures.append("createGroup"); },
            QStringLiteral("创建失败，请重试") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScreenFixture f;
        c.fail(f.h.api);
        f.state.openCreateSheet();
        f.state.setProperty("newGroupName", QStringLiteral(" New "));
        await(f.state.runSubmitCreate());
        EXPECT_EQ(f.state.createError().message, c.expected);
        EXPECT_EQ(f.state.overlay(), LibraryScreenState::Overlay::createSheet);
        EXPECT_FALSE(f.state.creatingGroup());
        // The fake records the call although it fails. One entry shows that nothing was retried,
        // and " New " arrives as "New".
        EXPECT_EQ(f.h.api.calls.filter("createGroup"), QStringList { "createGroup:New" });
    }
}

// runMutation turns a thrown error into the result false plus a stored message, so nothing escapes
// to the awaiting caller. A plain exception gives the fallback text, a NetworkError its own
// message.
TEST(LibraryScreenState, MutationFailuresBecomeOneMessage)
{
    ScreenFixture f;
    // The co_return after the throw is never reached, but it makes the lambda a coroutine. Without
    // it the exception would leave the plain call instead of travelling through the awaited task.
    EXPECT_FALSE(await(f.state.runMutation([]() -> QCoro::Task<> {
        throw std::runtime_error("boom");
        co_return;
    })));
    EXPECT_EQ(f.state.property("mutationError").value<ErrorState>().message, QStringLiteral("操作没有完成，请重试"));
    EXPECT_FALSE(await(f.state.runMutation([]() -> QCoro::Task<> {
        NetworkError::timeout().raise();
        co_return;
    })));
    // The second failure's message replaces the first one's; the two are not collected.
    EXPECT_EQ(f.state.property("mutationError").value<ErrorState>().message, NetworkError::timeout().userMessage());
    EXPECT_TRUE(await(f.state.runMutation([]() -> QCoro::Task<> { co_return; })));
}

TEST(LibraryScreenState, TheBatchRemoveTitleNamesTheGroupOrTheFallbackAndTheCount)
{
    ScreenFixture f;
    f.h.model.selectGroup("g1");
    ASSERT_TRUE(settle());
    f.h.model.enterSelection(QStringLiteral("w1"));
    f.h.model.toggleSelection(QStringLiteral("w2"));
    EXPECT_EQ(f.state.batchRemoveTitle(), QStringLiteral("从「Travel」移除 2 个词？"));
    // No group has the id "gone", so the title falls back to 词库. The count is 1 and not 2: the
    // earlier choice of "w1" and "w2" does not carry over.
    f.h.model.selectGroup("gone");
    f.h.model.enterSelection(QStringLiteral("w1"));
    EXPECT_EQ(f.state.batchRemoveTitle(), QStringLiteral("从「词库」移除 1 个词？"));
    // Lets the work started by selecting "gone" end while the fixture still lives.
    ASSERT_TRUE(settle());
}

// Both pickers follow the model's selected group: with "g1" shown they offer "g-in" and "g2", and
// with the inbox shown "g1" returns and the inbox drops out.
TEST(LibraryScreenState, MovePickersOfferEveryGroupButTheShownOneAndCloseOnCancel)
{
    ScreenFixture f;
    const LibraryGroupResponse inbox = libGroup("g-in", "收集箱", true);
    const LibraryGroupResponse other = libGroup("g2", "Work");
    f.h.api.groups = { f.group, inbox, other };
    await(f.h.model.refreshGroups());
    // Reads the ids in the order the picker holds them, so the comparisons check order as well as
    // membership.
    const auto offered = [&f](GroupPickerSheetState *picker) { return libGroupIDs(picker->groups()); };
    f.h.model.selectGroup("g1");
    ASSERT_TRUE(settle());
    EXPECT_EQ(offered(f.state.movePicker()), (QStringList { "g-in", "g2" }));
    EXPECT_EQ(offered(f.state.batchMovePicker()), (QStringList { "g-in", "g2" }));
    EXPECT_FALSE(f.state.movePicker()->createOffered());
    f.h.model.selectGroup("g-in");
    ASSERT_TRUE(settle());
    EXPECT_EQ(offered(f.state.movePicker()), (QStringList { "g1", "g2" }));

    f.state.beginMoveWord(QStringLiteral("w1"));
    f.state.movePicker()->cancel();
    EXPECT_EQ(f.state.overlayWordContent(), QString());
    EXPECT_EQ(f.state.overlay(), LibraryScreenState::Overlay::none);
    f.state.openBatchMove();
    f.state.batchMovePicker()->cancel();
    EXPECT_NE(f.state.overlay(), LibraryScreenState::Overlay::batchMove);
    // The filter matches any recorded call containing "move", so it covers the single and the
    // batch move together.
    EXPECT_TRUE(f.h.api.calls.filter("move").isEmpty());
}

// One overlay at a time: a failed mutation's alert takes the place of the sheet or confirmation that
// started it, and that sheet's own closing afterwards leaves the alert up.
TEST(LibraryScreenState, AFailedMutationsAlertReplacesItsSheetAndStaysUp)
{
    // start opens the overlay named by started; finish submits it, which runs into the prepared
    // failure.
    struct Case {
        const char *name;
        std::function<void(ScreenFixture &)> start;
        LibraryScreenState::Overlay started;
        std::function<void(ScreenFixture &)> finish;
    };
    const QList<Case> cases = {
        { "rename",
            [](ScreenFixture &f) {
                f.state.beginRename(LibraryViewModel::groupValue(f.group));
                f.state.setProperty("renameName", QStringLiteral("Road trip"));
            },
            LibraryScreenState::Overlay::rename, [](ScreenFixture &f) { await(f.state.runSubmitRename()); } },
        { "delete group", [](ScreenFixture &f) { f.state.askDeleteGroup(LibraryViewModel::groupValue(f.group)); },
            LibraryScreenState::Overlay::deleteGroup,
            [](ScreenFixture &f) {
                // Confirming returns no task to await, so settle() runs the deletion to its end. A
                // failed ASSERT here leaves only this lambda, not the test.
                f.state.confirmDeleteGroup();
                ASSERT_TRUE(settle());
            } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScreenFixture f;
        // Both calls are set to fail in every case; each case reaches only its own.
        f.h.api.failures.insert("updateGroup", NetworkError::timeout().clone());
        f.h.api.failures.insert("deleteGroup", NetworkError::timeout().clone());
        c.start(f);
        EXPECT_EQ(f.state.overlay(), c.started);
        c.finish(f);
        EXPECT_EQ(f.state.overlay(), LibraryScreenState::Overlay::mutationFailed);
        EXPECT_EQ(f.state.mutationError().message, NetworkError::timeout().userMessage());
        EXPECT_FALSE(f.state.overlayGroup().isValid());
        // closeOverlay closes only the overlay it is given: a late close for the rename sheet
        // finds mutationFailed showing and does nothing. Closing mutationFailed itself then also
        // clears the stored error.
        f.state.closeOverlay(c.started);
        EXPECT_EQ(f.state.overlay(), LibraryScreenState::Overlay::mutationFailed);
        f.state.closeOverlay(LibraryScreenState::Overlay::mutationFailed);
        EXPECT_EQ(f.state.overlay(), LibraryScreenState::Overlay::none);
        EXPECT_EQ(f.state.mutationError(), ErrorState {});
    }
}

// The chip over the list: the one group's name, a dropdown once there are two or more, nothing
// before there are groups.
TEST(LibraryScreenState, TheGroupChipFollowsTheNumberOfGroups)
{
    using Chip = LibraryScreenState::GroupChip;
    struct Case {
        const char *name;
        QList<LibraryGroupResponse> groups;
        Chip chip;
    };
    const QList<Case> cases = {
        { "no groups", {}, Chip::none },
        { "one group", { libGroup("g1", "Travel") }, Chip::single },
        { "two groups", { libGroup("g1", "Travel"), libGroup("g2", "Work") }, Chip::dropdown },
        { "with the inbox", { libGroup("g-in", "收集箱", true), libGroup("g1", "Travel"), libGroup("g2", "Work") },
            Chip::dropdown },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScreenFixture f;
        // The fixture has already loaded one group, so the chip starts as single. A signal is
        // therefore expected for every case except the one that ends as single again.
        QSignalSpy changed(&f.state, &LibraryScreenState::groupChipChanged);
        f.h.api.groups = c.groups;
        await(f.h.model.refreshGroups());
        ASSERT_TRUE(settle());
        EXPECT_EQ(f.state.groupChip(), c.chip);
        EXPECT_EQ(f.state.property("groupChip").value<Chip>(), c.chip);
        EXPECT_EQ(changed.isEmpty(), c.chip == Chip::single);
    }
    // A state that was never given a model has no groups to show and must still answer.
    EXPECT_EQ(LibraryScreenState().groupChip(), Chip::none);
}

// A list of groups that no longer holds the chosen group (another account's, as many groups as
// before) moves the choice into the new list, the inbox first, and shows its words; a list that
// still holds it keeps it.
TEST(LibraryScreenState, TheChosenGroupMovesOnlyWhenTheGroupsNoLongerHoldIt)
{
    struct Case {
        const char *name;
        QList<LibraryGroupResponse> before; // besides the chosen "g1"
        QList<LibraryGroupResponse> after;
        QString chosen;
    };
    // In the first two cases the number of groups stays the same (1 to 1, then 2 to 2), so
    // comparing counts would miss the change. In the second, "g-in" is chosen although "g8" stands
    // before it.
    const QList<Case> cases = {
        { "another account's, as many", {}, { libGroup("g9", "Work") }, "g9" },
        { "another account's with its inbox, as many", { libGroup("g0", "Old") },
            { libGroup("g8", "Work"), libGroup("g-in", QStringLiteral("收集箱")) }, "g-in" },
        { "the chosen one renamed", {}, { libGroup("g1", "Road trip") }, "g1" },
        { "another one besides it, as many", { libGroup("g0", "Old") },
            { libGroup("g2", "Work"), libGroup("g1", "Travel") }, "g1" },
        { "one more", {}, { libGroup("g1", "Travel"), libGroup("g2", "Work") }, "g1" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScreenFixture f;
        f.h.api.groups.append(c.before);
        await(f.h.model.refreshGroups());
        f.h.model.selectGroup(f.group.id);
        ASSERT_TRUE(settle());
        // The words are added only after the first selection has settled, so a moved choice can
        // show them only by loading its new group.
        f.h.api.words.insert(c.chosen, { libWord(QStringLiteral("w-") + c.chosen) });
        f.h.api.groups = c.after;
        await(f.h.model.refreshGroups());
        ASSERT_TRUE(settle());
        EXPECT_EQ(f.h.model.selectedGroupID(), c.chosen);
        // Only a moved choice has to load another group, so the words are checked for those cases
        // alone.
        if (c.chosen != f.group.id) {
            EXPECT_TRUE(f.h.model.isCurrentGroupLoaded());
            EXPECT_EQ(libIDs(f.h.model.store()->shownWords(c.chosen)), QStringList { QStringLiteral("w-") + c.chosen });
        }
    }
}

// Each rule announces itself only when its own value changed.
TEST(LibraryScreenState, EachShownRuleIsAnnouncedOnlyWhenItChanges)
{
    ScreenFixture f;
    f.h.api.words.insert(f.group.id, { libWord(QStringLiteral("w1")), libWord(QStringLiteral("w2")) });
    f.h.model.selectGroup(f.group.id);
    ASSERT_TRUE(settle());
    ASSERT_EQ(f.state.content(), LibraryScreenState::Content::words);
    ASSERT_EQ(f.state.wordArea(), LibraryScreenState::WordArea::list);
    // The spies start once the list is settled, so they count only what the two selection steps
    // below cause.
    QSignalSpy content(&f.state, &LibraryScreenState::contentChanged);
    QSignalSpy wordArea(&f.state, &LibraryScreenState::wordAreaChanged);
    QSignalSpy offersSelect(&f.state, &LibraryScreenState::offersSelectChanged);
    QSignalSpy count(&f.state, &LibraryScreenState::selectedCountChanged);
    QSignalSpy all(&f.state, &LibraryScreenState::allSelectedChanged);
    QSignalSpy overlay(&f.state, &LibraryScreenState::overlayChanged);

    // One of two words is selected: the count goes from 0 to 1 and the select offer changes, but
    // not all words are selected yet. Adding "w2" brings the count to 2 and turns allSelected
    // true.
    f.h.model.enterSelection(QStringLiteral("w1"));
    EXPECT_EQ(offersSelect.count(), 1);
    EXPECT_EQ(count.count(), 1);
    EXPECT_EQ(all.count(), 0);
    f.h.model.toggleSelection(QStringLiteral("w2"));
    EXPECT_EQ(count.count(), 2);
    EXPECT_EQ(all.count(), 1);
    EXPECT_TRUE(f.state.allSelected());
    EXPECT_EQ(content.count() + wordArea.count() + overlay.count(), 0);
}

// A retry that finds the library empty ends the spinner: the empty state shows once the list
// landed, though the list itself did not change.
TEST(LibraryScreenState, ARetryThatFindsNoGroupsAnnouncesTheEmptyLibrary)
{
    LibraryHarness h(false);
    h.api.failures.insert(QStringLiteral("fetchGroups"), NetworkError::timeout().clone());
    LibraryScreenState state;
    state.setViewModel(&h.model);
    QList<LibraryScreenState::Content> announced;
    // Reads the property inside the handler, so the list holds the value visible at each
    // announcement, in order. A signal sent before the value changed would record the old one.
    QObject::connect(&state, &LibraryScreenState::contentChanged, &state,
        [&announced, &state] { announced.append(state.property("content").value<LibraryScreenState::Content>()); });
    await(state.runAppear());
    ASSERT_EQ(announced, QList<LibraryScreenState::Content> { LibraryScreenState::Content::error });

    h.api.failures.clear();
    announced.clear();
    state.retryGroups();
    ASSERT_TRUE(settle());
    // The order counts: the spinner shows first, then the empty state. The fake was given no
    // groups, so the list is as empty after the retry as before it.
    EXPECT_EQ(announced,
        (QList<LibraryScreenState::Content> {
            LibraryScreenState::Content::loading, LibraryScreenState::Content::empty }));
}

} // namespace
} // namespace lexo::test
