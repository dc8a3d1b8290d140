/*
 * Runs the library's word and group changes against a fake API and checks what the lists show at
 * once, what a failure puts back and what the user is told. All tests but the last start from a
 * MutationFixture and drive its view model or the mutations object behind it. A call is made to
 * fail by an error stored in the fake's failures under the call's name, and held open by a gate
 * under the same name. Failures come out of await as exceptions. The last test drives
 * LibraryMutations::attempt alone, which turns such exceptions into a value.
 */
#include "LexoFeatures/Library/LibraryFakes.h"

#include <gtest/gtest.h>

namespace lexo::test {
namespace {

const LibraryGroupResponse mutInbox = libGroup(QStringLiteral("g-inbox"), QStringLiteral("收集箱"), true);
const LibraryGroupResponse mutSource = libGroup(QStringLiteral("g-src"), QStringLiteral("Source"));
// Chained QString::arg calls can fill a %2 that came in with an earlier argument, so this name
// shows whether the message keeps it as typed.
const LibraryGroupResponse mutTarget = libGroup(QStringLiteral("g-dst"), QStringLiteral("50%2 目标"));

QList<LibraryWordResponse> mutWords(const QStringList &ids)
{
    QList<LibraryWordResponse> words;
    for (const QString &id : ids)
        words.append(libWord(id));
    return words;
}

// Source a, b, c, d selected; target x loaded.
struct MutationFixture {
    MutationFixture()
    {
        // The order matters to the tests that look groups up by index or compare whole id lists.
        h.api.groups = { mutInbox, mutSource, mutTarget };
        h.api.words.insert(mutSource.id, mutWords({ "a", "b", "c", "d" }));
        h.api.words.insert(mutTarget.id, mutWords({ "x" }));
        await(h.model.refreshGroups());
        // The target's list is loaded by hand so that a move has a held list to put words on top
        // of, here just x.
        await(h.model.store()->refreshWords(mutTarget.id));
        h.model.selectGroup(mutSource.id);
        // Selecting is not awaited, so the pending work has to finish before a test reads the
        // source list. ASSERT_TRUE cannot be used in a constructor, as it returns from the
        // function.
        EXPECT_TRUE(settle());
    }
    LibraryHarness h;
};

TEST(LibraryMutations, AFailedBatchMoveLeavesListsAndSelectionAsBefore)
{
    // With a live refresh that brings a moved word back meanwhile, nothing is doubled.
    for (const bool liveRefresh : { false, true }) {
        SCOPED_TRACE(liveRefresh ? "live refresh meanwhile" : "alone");
        // Built anew for each pass, so the failure, gate and changed word lists of the first pass
        // don't reach the second.
        MutationFixture f;
        LibraryHarness &h = f.h;
        h.model.enterSelection(QStringLiteral("b"));
        // d is touched last and so becomes the anchor that the Shift-click check at the end of the
        // loop relies on.
        h.model.toggleSelection(QStringLiteral("d"));
        h.api.failures.insert(QStringLiteral("moveWords"), NetworkError::httpStatus(500).clone());
        // Has to be in place before the move starts: it keeps the call unanswered, so the lists
        // can be read while the outcome is still open.
        h.api.gates.insert(QStringLiteral("moveWords"), LibraryGate {});

        // Kept rather than awaited, because await would wait for a call the gate is holding; the
        // exception is collected from this task further down.
        QCoro::Task<> moving
            = h.model.moveSelectedWords({ QStringLiteral("b"), QStringLiteral("d") }, mutSource.id, mutTarget.id);
        ASSERT_TRUE(settle());
        // At once: gone from the source, on top of the target, selection mode over.
        EXPECT_EQ(libIDs(h.model.store()->wordsByGroup().value(mutSource.id)), (QStringList { "a", "c" }));
        EXPECT_EQ(libIDs(h.model.store()->wordsByGroup().value(mutTarget.id)), (QStringList { "b", "d", "x" }));
        EXPECT_FALSE(h.model.isSelecting());
        if (liveRefresh) {
            // The server still has b in the source, so the list becomes a, b, c while the move is
            // open. The rollback then has only d to add; putting back both words would show b
            // twice.
            h.api.words.insert(mutSource.id, mutWords({ "a", "b", "c" }));
            await(h.model.store()->refreshWords(mutSource.id));
        }

        h.api.gates[QStringLiteral("moveWords")].release();
        EXPECT_THROW(await(std::move(moving)), NetworkError);
        QStringList sourceIDs = libIDs(h.model.store()->wordsByGroup().value(mutSource.id));
        // After the refresh only membership is checked, not position. A doubled word would still
        // show, as sorting keeps duplicates.
        if (liveRefresh)
            sourceIDs.sort();
        EXPECT_EQ(sourceIDs, (QStringList { "a", "b", "c", "d" }));
        EXPECT_EQ(libIDs(h.model.store()->wordsByGroup().value(mutTarget.id)), (QStringList { "x" }));
        EXPECT_TRUE(h.model.isSelecting());
        EXPECT_EQ(h.model.selectedWordIDs(), (QSet<QString> { "b", "d" }));
        // A failed move posts no message of its own; the caller learns of it from the exception
        // alone.
        EXPECT_TRUE(h.feedback.active().isEmpty());
        if (!liveRefresh) {
            // The anchor came back too: a Shift-click on "a" extends from "d".
            h.model.extendSelection(QStringLiteral("a"));
            // c tells the anchors apart: a range from d to a takes it in, while one from b to a
            // would leave it out.
            EXPECT_EQ(h.model.selectedWordIDs(), (QSet<QString> { "a", "b", "c", "d" }));
        }
        // Waits for pending cache writes, so the count below is that of the restored list (4) and
        // not of the shortened one (2).
        await(h.model.store()->flush());
        EXPECT_EQ(h.cache.wordRows.value(mutSource.id).size(), 4);
    }
}

TEST(LibraryMutations, ABatchMoveConfirmsWithTheTargetNameKeptLiterally)
{
    // The second case moves to an id no group has, and the message falls back to a general word
    // for the name.
    struct Case {
        const char *name;
        QString to;
        QString expected;
    };
    const QList<Case> cases = {
        { "named target", mutTarget.id, QStringLiteral("已将 2 个词移到「50%2 目标」") },
        { "target not among the groups", QStringLiteral("g-gone"), QStringLiteral("已将 2 个词移到「词库」") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MutationFixture f;
        LibraryHarness &h = f.h;
        // The fake already answers with the list as it is after the move, so a refresh of the
        // source would not bring b and d back.
        h.api.words.insert(mutSource.id, mutWords({ "a", "c" }));
        await(h.model.moveSelectedWords({ QStringLiteral("b"), QStringLiteral("d") }, mutSource.id, c.to));
        EXPECT_EQ(libFeedbackMessages(h.feedback), QStringList { c.expected });
        EXPECT_EQ(libIDs(h.model.store()->wordsByGroup().value(mutSource.id)), (QStringList { "a", "c" }));
    }
}

// A real move ends selection mode at once, so still being in it shows that these calls return
// before touching any state.
TEST(LibraryMutations, EmptyOrSelfMovesChangeNothing)
{
    MutationFixture f;
    LibraryHarness &h = f.h;
    h.model.enterSelection(QStringLiteral("a"));
    await(h.model.moveSelectedWords({}, mutSource.id, mutTarget.id));
    await(h.model.moveSelectedWords({ QStringLiteral("a") }, mutSource.id, mutSource.id));
    await(h.model.removeSelectedWords({}, mutSource.id));
    EXPECT_TRUE(h.model.isSelecting());
    EXPECT_EQ(libIDs(h.model.currentWords()), (QStringList { "a", "b", "c", "d" }));
    // Counts can't be negative, so a sum of 0 means neither request was sent.
    EXPECT_EQ(h.api.count(QStringLiteral("moveWords:g-dst")) + h.api.count(QStringLiteral("removeWords:g-src")), 0);
}

TEST(LibraryMutations, FailedGroupOperationsChangeNothing)
{
    MutationFixture f;
    LibraryHarness &h = f.h;
    const QList<LibraryGroupResponse> before = h.model.groups();
    const auto wordsBefore = h.model.store()->wordsByGroup();
    const QList<LibraryGroupResponse> orderBefore = h.model.orderedGroups();
    // Read through a store of its own over the same settings, which checks the kept opening times
    // and not just the order the model shows.
    const GroupLastOpenedStore::Map keptBefore = GroupLastOpenedStore(h.defaults).loadGroupLastOpened();
    for (const QString &op :
        { QStringLiteral("createGroup"), QStringLiteral("updateGroup"), QStringLiteral("deleteGroup") })
        h.api.failures.insert(op, NetworkError::httpStatus(409).clone());
    // The three failures run one after another on the same state, so a leftover from any of them
    // shows in the comparisons below.
    EXPECT_THROW(await(h.model.createGroup(QStringLiteral("New"))), NetworkError);
    EXPECT_THROW(await(h.model.mutations()->renameGroup(mutSource, QStringLiteral("Renamed"))), NetworkError);
    EXPECT_THROW(await(h.model.deleteGroup(mutSource)), NetworkError);
    EXPECT_EQ(h.model.groups(), before);
    EXPECT_EQ(h.model.store()->wordsByGroup(), wordsBefore);
    EXPECT_EQ(h.model.orderedGroups(), orderBefore);
    EXPECT_EQ(GroupLastOpenedStore(h.defaults).loadGroupLastOpened(), keptBefore);
    // The failed delete was of the selected group; had it gone through, the selection would have
    // moved on, as in the next test.
    EXPECT_EQ(h.model.selectedGroupID(), mutSource.id);
}

TEST(LibraryMutations, DeletingTheSelectedGroupSelectsTheSystemGroupAndForgetsItsOrder)
{
    MutationFixture f;
    LibraryHarness &h = f.h;
    await(h.model.deleteGroup(mutSource));
    EXPECT_EQ(libGroupIDs(h.model.groups()), (QStringList { mutInbox.id, mutTarget.id }));
    EXPECT_FALSE(h.model.store()->wordsByGroup().contains(mutSource.id));
    EXPECT_FALSE(GroupLastOpenedStore(h.defaults).loadGroupLastOpened().contains(mutSource.id));
    EXPECT_EQ(h.model.selectedGroupID(), mutInbox.id);
}

TEST(LibraryMutations, CreateAddsAtTheFrontOnceAndRenameReplacesInPlace)
{
    MutationFixture f;
    LibraryHarness &h = f.h;
    const LibraryGroupResponse created = await(h.model.createGroup(QStringLiteral("New")));
    EXPECT_EQ(h.model.groups().first(), created);
    // The server's list now has the new group too, so the refresh keeps it and the second create
    // meets a group already held.
    h.api.groups.prepend(created);
    await(h.model.refreshGroups());
    (void)await(h.model.createGroup(QStringLiteral("New"))); // already held
    EXPECT_EQ(h.model.groups().count(created), 1);

    await(h.model.mutations()->renameGroup(mutTarget, QStringLiteral("Renamed")));
    // Index 3 follows from the new group at 0, the inbox at 1, the source at 2 and the target at
    // 3; a rename leaves the place as it is.
    EXPECT_EQ(h.model.groups().at(3).name, QStringLiteral("Renamed"));
    await(
        h.model.mutations()->renameGroup(libGroup(QStringLiteral("g-gone"), QStringLiteral("?")), QStringLiteral("Z")));
    // Renaming a group that isn't held adds nothing and doesn't throw. The 4 are the fixture's
    // three and the created one.
    EXPECT_EQ(h.model.groups().size(), 4);
}

TEST(LibraryMutations, AFailedDeletePutsTheWordBackAtItsIndexAndClosesItsDetailFirst)
{
    MutationFixture f;
    LibraryHarness &h = f.h;
    h.model.toggleExpand(libWord(QStringLiteral("c")));
    h.api.failures.insert(QStringLiteral("deleteWord"), NetworkError::timeout().clone());
    EXPECT_THROW(await(h.model.deleteWord(libWord(QStringLiteral("c")), mutSource.id)), NetworkError);
    // The rollback brings the word back, but its detail stays closed.
    EXPECT_FALSE(h.model.expandedWordID());
    EXPECT_EQ(libIDs(h.model.currentWords()), (QStringList { "a", "b", "c", "d" }));
}

TEST(LibraryMutations, AFailedSingleMoveTakesTheWordOutOfTheTargetAndBack)
{
    MutationFixture f;
    LibraryHarness &h = f.h;
    // A single move is failed through addWord, whereas the batch move above goes through
    // moveWords.
    h.api.failures.insert(QStringLiteral("addWord"), NetworkError::timeout().clone());
    EXPECT_THROW(
        await(h.model.mutations()->moveWord(libWord(QStringLiteral("b")), mutSource.id, mutTarget.id)), NetworkError);
    EXPECT_EQ(libIDs(h.model.store()->wordsByGroup().value(mutSource.id)), (QStringList { "a", "b", "c", "d" }));
    EXPECT_EQ(libIDs(h.model.store()->wordsByGroup().value(mutTarget.id)), (QStringList { "x" }));
}

// A change the screen asked for ends in nothing or in the failure the screen shows: ours as it is,
// anything else told with the change's own "try again" text (the library's unless given).
TEST(LibraryMutations, AnAttemptTellsItsFailureAsTheScreenShowsIt)
{
    const QString libraryRetry = QStringLiteral("操作没有完成，请重试");
    const QString ownRetry = QStringLiteral("创建失败，请重试");
    const auto failing = [](std::exception_ptr failure) {
        return [failure]() -> QCoro::Task<> {
            std::rethrow_exception(failure);
            // Never reached, but it makes the lambda a coroutine; without it the exception would
            // be thrown by the call itself, before there is a task to await. The coroutine reads
            // the failure from the closure, which must therefore outlive it.
            co_return;
        };
    };
    struct Case {
        const char *name;
        std::function<QCoro::Task<>()> change;
        std::optional<QString> otherwise;
        // Empty when the change succeeds and no failure is expected.
        std::optional<QString> shown;
    };
    // The last case throws an int, which a handler for std::exception alone would let through.
    const QList<Case> cases = {
        { "succeeds", []() -> QCoro::Task<> { co_return; }, std::nullopt, std::nullopt },
        { "ours", failing(std::make_exception_ptr(NetworkError::timeout())), std::nullopt,
            NetworkError::timeout().userMessage() },
        { "ours with its own text", failing(std::make_exception_ptr(NetworkError::timeout())), ownRetry,
            NetworkError::timeout().userMessage() },
        { "foreign", failing(std::make_exception_ptr(std::runtime_error("boom"))), std::nullopt, libraryRetry },
        { "foreign with its own text", failing(std::make_exception_ptr(std::runtime_error("boom"))), ownRetry,
            ownRetry },
        { "not an exception", failing(std::make_exception_ptr(7)), std::nullopt, libraryRetry },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ErrorState> failure = c.otherwise ? await(LibraryMutations::attempt(c.change, *c.otherwise))
                                                              : await(LibraryMutations::attempt(c.change));
        // Stops the test on a mismatch, since the message check below dereferences the expected
        // text.
        ASSERT_EQ(failure.has_value(), c.shown.has_value());
        if (failure) {
            EXPECT_EQ(failure->message, *c.shown);
        }
    }
    // A failure that is ours keeps its code and hint.
    const std::optional<ErrorState> timeout
        = await(LibraryMutations::attempt(failing(std::make_exception_ptr(NetworkError::timeout()))));
    ASSERT_TRUE(timeout);
    EXPECT_EQ(*timeout, ErrorState::of(NetworkError::timeout()));
}

} // namespace
} // namespace lexo::test
