/*
 * Follows the library's groups and words from the cache and the server to the screen, and checks
 * what shows at each moment: loading flags, errors, selection, the first rows of a long list, and
 * what is left after a sign-out or a change of user. Most tests fill the harness's fakes and hold
 * a request at a gate to look at the model halfway through a load. settle() runs the work until it
 * is finished or stuck at a gate, await() completes one task, and flush() waits for the queued
 * cache writes, so it has to come before a check of what they stored.
 */
#include "LexoFeatures/Library/LibraryFakes.h"

#include "LexoFeatures/Library/LibraryScreenState.h"
#include "LexoServices/cache/LibraryCacheStore.h"
#include "domain/errors/SyncError.h"
#include "support/WaitFor.h"
#include "support/fakes/FakeIdentitySession.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace lexo::test {
namespace {

// Marked as a system group by the last argument, which keeps it out of orderedGroups(); the
// expected orders below therefore leave it out.
const LibraryGroupResponse loadInbox = libGroup(QStringLiteral("g-inbox"), QStringLiteral("收集箱"), true);
const LibraryGroupResponse loadVerbs = libGroup(QStringLiteral("g-verbs"), QStringLiteral("Verbs"));
const LibraryGroupResponse loadNouns = libGroup(QStringLiteral("g-nouns"), QStringLiteral("Nouns"));

// Uses the real cache store on a temporary folder. The cached list alone completes the load, the
// server's answer replaces it later, and a second load in between must not send another request.
TEST(LibraryLoading, CachedGroupsShowBeforeTheServerAnswersWithOneBackgroundRefresh)
{
    TempFolder folder;
    std::unique_ptr<LibraryCacheStore> store = LibraryCacheStore::makeIfAvailable({ folder.path(), std::nullopt });
    ASSERT_TRUE(store);
    // Seeded before the model exists, so the groups it shows first can only come from the cache.
    await(store->replaceGroups({ loadVerbs }));

    LibFakeApi api;
    api.groups = { loadInbox, loadVerbs, loadNouns };
    api.gates.insert(QStringLiteral("fetchGroups"), LibraryGate {});
    FakeSyncEngine sync;
    ManualClock clock;
    TempSettings settings;
    SettingsUserDefaults defaults(settings.settings());
    LibFakeUploads uploads;
    FakeIdentitySession identity;
    LibraryViewModel model(api, uploads, sync, identity, nullptr, nullptr, store.get(), defaults, clock);
    int loadingChanges = 0;
    // Connected before the load, so even a short flicker of the loading flag would be counted.
    QObject::connect(model.store(), &LibraryStore::isLoadingGroupsChanged, [&] { ++loadingChanges; });

    // Returns although the server's answer is held at the gate, which shows that the load does not
    // wait for the background refresh.
    await(model.loadGroups(false));
    EXPECT_EQ(libGroupIDs(model.groups()), QStringList { loadVerbs.id });
    EXPECT_TRUE(model.store()->groupsLoaded());
    EXPECT_FALSE(model.store()->isLoadingGroups());
    EXPECT_EQ(api.count(QStringLiteral("fetchGroups")), 1); // the background refresh, held at the server
    await(model.loadGroups(false)); // groups held: returns at once, starts nothing more
    EXPECT_EQ(api.count(QStringLiteral("fetchGroups")), 1);

    api.gates[QStringLiteral("fetchGroups")].release();
    ASSERT_TRUE(settle());
    EXPECT_EQ(libGroupIDs(model.groups()), (QStringList { loadInbox.id, loadVerbs.id, loadNouns.id }));
    EXPECT_EQ(api.count(QStringLiteral("fetchGroups")), 1);
    // The refresh ran behind groups already on screen, so no loading state was shown for it.
    EXPECT_EQ(loadingChanges, 0);
    // The server's list goes to the cache through the write queue; without this the next read
    // could still find the old single group.
    await(model.store()->flush());
    EXPECT_EQ(libGroupIDs(await(store->cachedGroups())), (QStringList { loadInbox.id, loadVerbs.id, loadNouns.id }));
}

// With nothing cached there is nothing to show, so the load waits for the server with the loading
// flag on. The failure clears the flag, sets the error and does not count as a loaded library.
TEST(LibraryLoading, EmptyCacheAndFailingServerShowLoadingThenTheError)
{
    LibraryHarness h;
    h.api.failures.insert(QStringLiteral("fetchGroups"), NetworkError::httpStatus(503).clone());
    QList<bool> loading;
    // Records the value at each change, so the expected list checks the order and the number of
    // changes together.
    QObject::connect(h.model.store(), &LibraryStore::isLoadingGroupsChanged,
        [&] { loading.append(h.model.store()->isLoadingGroups()); });

    await(h.model.loadGroups(false));
    EXPECT_EQ(loading, (QList<bool> { true, false }));
    ASSERT_TRUE(h.model.store()->hasGroupsError());
    EXPECT_EQ(h.model.store()->groupsError()->code(), NetworkError::httpStatus(503).code());
    EXPECT_FALSE(h.model.store()->groupsLoaded());
}

// A failed read looks like an empty cache to the model. Were that taken as loaded, the screen
// would claim an empty library while the server has not answered yet.
TEST(LibraryLoading, AFailedCacheReadIsNotALoadedLibraryUntilTheServerAnswers)
{
    LibraryHarness h;
    h.cache.groupRows = { loadVerbs };
    h.cache.failReads = true;
    h.api.groups = {};
    h.api.gates.insert(QStringLiteral("fetchGroups"), LibraryGate {});

    // Kept and not awaited here, because it cannot finish while the gate is closed.
    QCoro::Task<> loading = h.model.loadGroups(false);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(h.model.store()->isLoadingGroups());
    EXPECT_FALSE(h.model.store()->groupsLoaded());
    h.api.gates[QStringLiteral("fetchGroups")].release();
    await(std::move(loading));
    // An empty list from the server is a loaded, empty library.
    EXPECT_TRUE(h.model.store()->groupsLoaded());
    EXPECT_TRUE(h.model.groups().isEmpty());
}

// An error replaces the list only when there is none to show; with groups on screen a failed
// refresh keeps them and stays quiet. A cancelled load is no error for the user even on an empty
// list.
TEST(LibraryLoading, RefreshFailuresShowOnlyOnAnEmptyListAndNeverForCancellations)
{
    struct Case {
        const char *name;
        bool groupsOnScreen;
        std::function<void(LibFakeApi &)> fail;
        std::optional<QString> expectedCode;
    };
    // Failures that are not the app's own errors are reported under this code.
    const QString unknownCode = SyncError::unknown({}).code();
    const QList<Case> cases = {
        { "lexo error, empty list", false,
            [](LibFakeApi &api) {
                api.failures.insert(QStringLiteral("fetchGroups"), NetworkError::timeout().clone());
            },
            NetworkError::timeout().code() },
        { "lexo error, groups shown", true,
            [](LibFakeApi &api) {
                api.failures.insert(QStringLiteral("fetchGroups"), NetworkError::timeout().clone());
            },
            std::nullopt },
        { "cancelled load", false,
            [](LibFakeApi &api) {
                api.failures.insert(QStringLiteral("fetchGroups"), NetworkError::cancelled().clone());
            },
            std::nullopt },
        { "foreign failure, empty list", false,
            [](LibFakeApi &api) { api.foreignFailures.append(QStringLiteral("fetchGroups")); }, unknownCode },
        { "foreign failure, groups shown", true,
            [](LibFakeApi &api) { api.foreignFailures.append(QStringLiteral("fetchGroups")); }, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LibraryHarness h;
        // This first refresh has to succeed, so it runs before the failure is set.
        if (c.groupsOnScreen) {
            h.api.groups = { loadVerbs };
            await(h.model.refreshGroups());
        }
        c.fail(h.api);
        await(h.model.refreshGroups());
        EXPECT_EQ(h.model.groups().isEmpty(), !c.groupsOnScreen);
        EXPECT_EQ(h.model.store()->hasGroupsError(), c.expectedCode.has_value());
        // Guards the pointer, since the EXPECT before it lets the row continue after a failure.
        if (c.expectedCode && h.model.store()->groupsError()) {
            EXPECT_EQ(h.model.store()->groupsError()->code(), *c.expectedCode);
        }
    }
}

// Signing out removes the lists, the selection and the cached rows but keeps the times at which
// groups were opened. The observers hear of it after the cache is empty, so whoever reads the
// cache on that notice finds no rows of the former account.
TEST(LibraryLoading, ResetEmptiesModelAndCacheKeepsOrderAndNotifiesOnceAfterTheClear)
{
    LibraryHarness h;
    h.api.groups = { loadInbox, loadNouns, loadVerbs };
    h.api.words.insert(loadVerbs.id, { libWord(QStringLiteral("w1")) });
    await(h.model.loadGroups(false));
    // Gives the opening a known time. Being opened then moves Verbs ahead of Nouns, although the
    // server lists it behind.
    h.clock.setWallNow(QDateTime::fromSecsSinceEpoch(1000, Qt::UTC));
    h.model.selectGroup(loadVerbs.id);
    ASSERT_TRUE(settle());
    ASSERT_EQ(libIDs(h.model.currentWords()), QStringList { QStringLiteral("w1") });
    ASSERT_EQ(libGroupIDs(h.model.orderedGroups()), (QStringList { loadVerbs.id, loadNouns.id }));
    const GroupLastOpenedStore::Map order = GroupLastOpenedStore(h.defaults).loadGroupLastOpened();
    QStringList seenAtNotify;
    // Notes the last cache operation at each notification. A single "clear" in the list proves
    // both that there was one notification and that the clearing came first.
    h.model.store()->addContentObserver([&] { seenAtNotify.append(h.cache.operations.last()); });

    await(h.model.resetForSignOut());
    EXPECT_TRUE(h.model.groups().isEmpty());
    EXPECT_TRUE(h.model.store()->wordsByGroup().isEmpty());
    EXPECT_FALSE(h.model.selectedGroupID());
    EXPECT_FALSE(h.model.store()->groupsLoaded());
    EXPECT_TRUE(h.cache.groupRows.isEmpty());
    EXPECT_TRUE(h.cache.wordRows.isEmpty());
    EXPECT_EQ(GroupLastOpenedStore(h.defaults).loadGroupLastOpened(), order);
    EXPECT_EQ(seenAtNotify, QStringList { QStringLiteral("clear") });
    // The order by last opening outlives the account's lists.
    await(h.model.refreshGroups());
    // With the groups fetched again, Verbs is first as before: the kept times still apply to the
    // same ids.
    EXPECT_EQ(libGroupIDs(h.model.orderedGroups()), (QStringList { loadVerbs.id, loadNouns.id }));
}

// Both reads are under way when the reset happens. Neither may bring back old lists, show an error
// or write to the cache when it ends.
TEST(LibraryLoading, ARefreshPausedAcrossResetLandsNothing)
{
    LibraryHarness h;
    h.api.groups = { loadVerbs };
    h.api.words.insert(loadVerbs.id, { libWord(QStringLiteral("old")) });
    h.api.gates.insert(QStringLiteral("fetchGroups"), LibraryGate {});
    h.api.gates.insert(QStringLiteral("fetchWords"), LibraryGate {});
    QCoro::Task<> groups = h.model.refreshGroups();
    QCoro::Task<> words = h.model.store()->refreshWords(loadVerbs.id);
    ASSERT_TRUE(settle());

    await(h.model.resetForSignOut());
    // Drops the entries of the reset itself, so anything in the log at the end comes from the two
    // old reads.
    h.cache.operations.clear();
    // Set while the groups read is held, so that a late failure is covered next to the late words:
    // it must not show as an error in the emptied library.
    h.api.failures.insert(QStringLiteral("fetchGroups"), NetworkError::timeout().clone());
    h.api.gates[QStringLiteral("fetchGroups")].release();
    h.api.gates[QStringLiteral("fetchWords")].release();
    await(std::move(groups));
    await(std::move(words));
    // Lets any queued write run before the log is checked for being empty.
    await(h.model.store()->flush());
    EXPECT_TRUE(h.model.groups().isEmpty());
    EXPECT_FALSE(h.model.store()->hasGroupsError());
    EXPECT_TRUE(h.model.store()->wordsByGroup().isEmpty());
    EXPECT_TRUE(h.cache.operations.isEmpty());
}

// A list the server read before an edit made here answers after it (a group created, renamed or
// deleted while the groups were being read): the edit stays on screen, and the groups are read again,
// as the server holds them once the edit reached it.
TEST(LibraryLoading, AnEditMadeWhileTheGroupsAreReadIsNotUndoneByTheirAnswer)
{
    // The id is the one the fake server gives to a group created under this name.
    const LibraryGroupResponse created = libGroup(QStringLiteral("new-工作"), QStringLiteral("工作"));
    LibraryGroupResponse renamed = loadVerbs;
    renamed.name = QStringLiteral("动词");
    struct Case {
        const char *name;
        std::function<void(LibraryViewModel &)> edit;
        // The server's groups once the edit reached it, which the screen shows from then on.
        QList<LibraryGroupResponse> after;
    };
    // A created group goes to the front, a renamed one keeps its place and id, and a deleted one
    // leaves the inbox alone.
    const Case cases[] = {
        { "created", [](LibraryViewModel &model) { (void)await(model.createGroup(QStringLiteral("工作"))); },
            { created, loadInbox, loadVerbs } },
        { "renamed",
            [](LibraryViewModel &model) { await(model.mutations()->renameGroup(loadVerbs, QStringLiteral("动词"))); },
            { loadInbox, renamed } },
        { "deleted", [](LibraryViewModel &model) { await(model.deleteGroup(loadVerbs)); }, { loadInbox } },
    };
    // Joins id and name, because a rename leaves the ids as they were and comparing those would
    // not notice it.
    const auto namesOf = [](const QList<LibraryGroupResponse> &groups) {
        QStringList names;
        for (const LibraryGroupResponse &group : groups)
            names.append(group.id + QLatin1Char('=') + group.name);
        return names;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LibraryHarness h;
        h.api.groups = { loadInbox, loadVerbs };
        // A forced load straight from the server, the first of the three group reads counted
        // below.
        await(h.model.loadGroups(true));
        ASSERT_EQ(namesOf(h.model.groups()), namesOf(h.api.groups));

        // The read goes out and waits at the server, which answers the groups as they were then.
        h.api.gates.insert(QStringLiteral("fetchGroups"), LibraryGate {});
        QCoro::Task<> refreshing = h.model.refreshGroups();
        ASSERT_TRUE(settle());
        ASSERT_EQ(h.api.count(QStringLiteral("fetchGroups")), 2);
        c.edit(h.model);
        ASSERT_EQ(namesOf(h.model.groups()), namesOf(c.after));
        // Lets through only the read that began before the edit. The model must set its answer
        // aside and ask again, and that third read then waits at the same gate.
        h.api.gates[QStringLiteral("fetchGroups")].release();
        ASSERT_TRUE(settle());
        EXPECT_EQ(namesOf(h.model.groups()), namesOf(c.after)) << "the answer read before the edit undid it";
        EXPECT_EQ(h.api.count(QStringLiteral("fetchGroups")), 3) << "the groups were not read again";

        // Read again once the server holds the edit: that list shows, and is kept.
        h.api.groups = c.after;
        // The new groups are set before this release because a held read answers with what the
        // fake holds when it is let through.
        h.api.gates[QStringLiteral("fetchGroups")].release();
        await(std::move(refreshing));
        EXPECT_EQ(namesOf(h.model.groups()), namesOf(c.after));
        await(h.model.store()->flush());
        // The cache must hold the edited list as well, or the next start would show the groups
        // from before the edit.
        EXPECT_EQ(namesOf(await(h.cache.cachedGroups())), namesOf(c.after));
    }
}

// A selection is kept if its group still exists. After that come the preferred group if it is
// known, the inbox, and the first group; an empty library selects nothing.
TEST(LibraryLoading, EnsureSelectionPrefersTheKeptThenThePreferredThenTheInboxThenTheFirst)
{
    // Has the inbox's name without the system mark and stands second in its row, so neither the
    // mark nor the position can be what gets it chosen.
    const LibraryGroupResponse plainInbox = libGroup(QStringLiteral("g-in"), QStringLiteral("收集箱"));
    struct Case {
        const char *name;
        QList<LibraryGroupResponse> groups;
        std::optional<QString> selectedBefore;
        std::optional<QString> preferred;
        std::optional<QString> expected;
    };
    const QList<Case> cases = {
        { "kept", { loadVerbs, loadNouns }, loadNouns.id, loadVerbs.id, loadNouns.id },
        { "preferred", { loadVerbs, loadNouns }, std::nullopt, loadNouns.id, loadNouns.id },
        { "stale selection, unknown preference: the inbox", { loadVerbs, plainInbox, loadNouns },
            QStringLiteral("gone"), QStringLiteral("unknown"), plainInbox.id },
        { "no loadInbox: the first", { loadNouns, loadVerbs }, QStringLiteral("gone"), std::nullopt, loadNouns.id },
        { "no groups", {}, std::nullopt, QStringLiteral("x"), std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LibraryHarness h;
        h.api.groups = c.groups;
        await(h.model.refreshGroups());
        if (c.selectedBefore) {
            // An id that is not in the list is accepted here, which is how the rows with "gone"
            // get a stale selection for ensureSelection to replace.
            h.model.selectGroup(*c.selectedBefore);
            ASSERT_TRUE(settle());
        }
        h.model.ensureSelection(c.preferred);
        EXPECT_EQ(h.model.selectedGroupID(), c.expected);
    }
}

// The group opened last comes first, and groups that were not opened follow in the server's order.
// Selecting the group that is already selected changes nothing, not even its time.
TEST(LibraryLoading, SelectingRecordsTheOpeningOnceAndOrdersMostRecentFirst)
{
    LibraryHarness h;
    const LibraryGroupResponse third = libGroup(QStringLiteral("g-c"), QStringLiteral("C"));
    h.api.groups = { loadInbox, loadVerbs, loadNouns, third };
    await(h.model.refreshGroups());
    EXPECT_EQ(libGroupIDs(h.model.orderedGroups()), (QStringList { loadVerbs.id, loadNouns.id, third.id }));

    // The third group is opened at 1000 and Nouns at 2000; Verbs is not opened and so ends up
    // last.
    h.clock.setWallNow(QDateTime::fromSecsSinceEpoch(1000, Qt::UTC));
    h.model.selectGroup(third.id);
    h.clock.setWallNow(QDateTime::fromSecsSinceEpoch(2000, Qt::UTC));
    h.model.selectGroup(loadNouns.id);
    h.clock.setWallNow(QDateTime::fromSecsSinceEpoch(3000, Qt::UTC));
    h.model.selectGroup(loadNouns.id); // already selected: not even the time changes
    EXPECT_EQ(libGroupIDs(h.model.orderedGroups()), (QStringList { loadNouns.id, third.id, loadVerbs.id }));
    // Each opening is in the user defaults at once.
    EXPECT_EQ(GroupLastOpenedStore(h.defaults).loadGroupLastOpened().value(loadNouns.id), 2000.0);

    // The system group selected: the shown group is the first ordered one.
    h.model.selectGroup(loadInbox.id);
    // The inbox is not among the ordered groups, so the model answers with the first of them, the
    // most recently opened Nouns.
    ASSERT_TRUE(h.model.selectedGroup());
    EXPECT_EQ(h.model.selectedGroup()->id, loadNouns.id);
}

// Loading shows the cached words and then refreshes them in the background. Observers hear only of
// a list that differs, and a group has at most one scheduled refresh running.
TEST(LibraryLoading, CachedWordsAreReadOnceAndABackgroundRefreshNotifiesOnlyOnChange)
{
    LibraryHarness h;
    const QList<LibraryWordResponse> cached = { libWord(QStringLiteral("a")), libWord(QStringLiteral("b")) };
    h.cache.wordRows.insert(loadVerbs.id, cached);
    // The server starts with the same list as the cache, so the first refresh has nothing new to
    // tell.
    h.api.words.insert(loadVerbs.id, cached);
    int notified = 0;
    h.model.store()->addContentObserver([&] { ++notified; });

    await(h.model.store()->loadWords(loadVerbs.id, false));
    ASSERT_TRUE(settle());
    EXPECT_EQ(libIDs(h.model.store()->wordsByGroup().value(loadVerbs.id)),
        (QStringList { QStringLiteral("a"), QStringLiteral("b") }));
    EXPECT_EQ(notified, 0); // the same list came back

    h.api.words.insert(loadVerbs.id, { libWord(QStringLiteral("c")) });
    h.api.gates.insert(QStringLiteral("fetchWords"), LibraryGate {});
    h.model.store()->scheduleWordsRefresh(loadVerbs.id);
    h.model.store()->scheduleWordsRefresh(loadVerbs.id); // one per group while it runs
    ASSERT_TRUE(settle());
    // One fetch from the load above and one from the two calls just made, the second of which
    // found a refresh running.
    EXPECT_EQ(h.api.count(QStringLiteral("fetchWords:g-verbs")), 2);
    h.api.gates[QStringLiteral("fetchWords")].release();
    ASSERT_TRUE(settle());
    // Without the gate the next refresh runs through within one settle().
    h.api.gates.remove(QStringLiteral("fetchWords"));
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(h.api.count(QStringLiteral("fetchWords:g-verbs")), 2);
    // The finished refresh left its place: the next one runs, and the same list notifies nobody.
    h.model.store()->scheduleWordsRefresh(loadVerbs.id);
    ASSERT_TRUE(settle());
    EXPECT_EQ(h.api.count(QStringLiteral("fetchWords:g-verbs")), 3);
    EXPECT_EQ(notified, 1);

    // Dropped from memory: the next load goes to the server, not the cache.
    ASSERT_TRUE(libReconnect(h));
    await(h.model.store()->loadWords(loadVerbs.id, false));
    // Still the single read of the first load. The group is not the shown one, so the reconnection
    // dropped its words, and the load after it had to skip the cache.
    EXPECT_EQ(h.cache.operations.count(QStringLiteral("readWords:g-verbs")), 1);
}

// Ids run from "w0" up to one below `count`, so a list of 120 ends with "w119".
QList<LibraryWordResponse> loadLongList(int count)
{
    QList<LibraryWordResponse> words;
    for (int index = 0; index < count; ++index)
        words.append(libWord(QStringLiteral("w%1").arg(index)));
    return words;
}

// Puts a verbs list of `count` words in the cache and on the server, and loads the groups; returns
// the words.
QList<LibraryWordResponse> cacheVerbs(LibraryHarness &h, int count)
{
    // The same list goes to both places, so the server's refresh changes no row and the tests see
    // only the effect of the cache reads.
    const QList<LibraryWordResponse> cached = loadLongList(count);
    h.cache.wordRows.insert(loadVerbs.id, cached);
    h.api.groups = { loadInbox, loadVerbs };
    h.api.words.insert(loadVerbs.id, cached);
    await(h.model.refreshGroups());
    return cached;
}

// A long list appears in two parts: the first screenful from a short read, then the rest in one
// insertion below it. Until the whole list is in, the group does not count as loaded. A sign-out
// in between must keep the rest from landing.
TEST(LibraryLoading, ALongCachedListShowsItsFirstScreenfulWhileTheWholeListIsRead)
{
    struct Case {
        const char *name;
        int cachedCount;
        // What happens while the whole read is held.
        std::function<void(LibraryHarness &)> meanwhile;
        bool wholeListLands;
    };
    const QList<Case> cases = {
        { "long list", 120, [](LibraryHarness &) {}, true },
        // A word deleted from the first screenful leaves the cached list whole: only a held list
        // is written back.
        { "a shown word deleted meanwhile", 120,
            [](LibraryHarness &h) {
                await(h.model.deleteWord(libWord(QStringLiteral("w3")), loadVerbs.id));
                EXPECT_EQ(h.cache.wordRows.value(loadVerbs.id).size(), 120);
                EXPECT_FALSE(h.cache.operations.contains(QStringLiteral("replaceWords:g-verbs")));
            },
            true },
        { "signed out meanwhile", 120, [](LibraryHarness &h) { await(h.model.resetForSignOut()); }, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LibraryHarness h;
        const QList<LibraryWordResponse> cached = cacheVerbs(h, c.cachedCount);
        // Holds the whole read only; the read of the first screenful does not go through this gate
        // and shows at once.
        h.cache.readGate = LibraryGate {};

        h.model.selectGroup(loadVerbs.id);
        ASSERT_TRUE(settle());
        const QList<LibraryWordResponse> first = cached.first(LibraryStore::firstScreenful);
        EXPECT_EQ(libIDs(h.model.currentWords()), libIDs(first));
        EXPECT_EQ(h.model.currentWordsModel()->rowCount(), LibraryStore::firstScreenful);
        EXPECT_FALSE(h.model.isCurrentGroupLoaded());
        // The partial list is kept apart from the loaded ones, so nothing can take the first
        // screenful for the complete group.
        EXPECT_FALSE(h.model.store()->wordsByGroup().contains(loadVerbs.id));
        c.meanwhile(h);

        // Both spies start after the first screenful and the row's own action, so they record only
        // the landing of the rest.
        QSignalSpy inserted(h.model.currentWordsModel(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(h.model.currentWordsModel(), &QAbstractItemModel::rowsRemoved);
        h.cache.readGate->release();
        ASSERT_TRUE(settle());
        if (c.wholeListLands) {
            // The shown rows stay; the rest arrive below them at once.
            EXPECT_EQ(removed.size(), 0);
            ASSERT_EQ(inserted.size(), 1);
            // Argument 2 of rowsInserted is the last new row, counted from zero: 119 for a list of
            // 120.
            EXPECT_EQ(inserted.first().at(2).toInt(), c.cachedCount - 1);
        }
        EXPECT_EQ(h.model.isCurrentGroupLoaded(), c.wholeListLands);
        EXPECT_EQ(h.model.currentWords().size(), c.wholeListLands ? c.cachedCount : 0);
        EXPECT_EQ(h.model.currentWordsModel()->rowCount(), c.wholeListLands ? c.cachedCount : 0);
    }
}

// A long list's whole read waits for what the store awaits once the first screenful shows (the
// screen's next frame); a list read whole at once waits for nothing.
TEST(LibraryLoading, TheRestOfALongListIsReadOnlyAfterTheWaitBehindItsFirstScreenful)
{
    // A list one word short of a screenful needs no second part, so its whole read must already be
    // in the log without a wait.
    const struct {
        const char *name;
        int cachedCount;
        int waits;
    } cases[] = { { "long list", 120, 1 }, { "short list", int(LibraryStore::firstScreenful) - 1, 0 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LibraryHarness h;
        const QList<LibraryWordResponse> cached = cacheVerbs(h, c.cachedCount);
        LibraryGate frame;
        int waits = 0;
        // Stands in for the screen's next frame: it counts how often the store waits and holds it
        // until the test releases `frame`.
        h.model.store()->setBeforeRestRead([&frame, &waits]() -> QCoro::Task<> {
            ++waits;
            QCoro::Task<> waiting = frame.wait();
            co_await std::move(waiting);
        });
        const QString wholeRead = QStringLiteral("readWords:") + loadVerbs.id;

        h.model.selectGroup(loadVerbs.id);
        ASSERT_TRUE(settle());
        EXPECT_EQ(waits, c.waits);
        // The store asks the cache only after the wait, so for the long list the read must be
        // missing from the log here and not just unfinished.
        EXPECT_EQ(h.cache.operations.contains(wholeRead), c.waits == 0);
        EXPECT_EQ(h.model.currentWords().size(), c.waits > 0 ? LibraryStore::firstScreenful : c.cachedCount);

        frame.release();
        ASSERT_TRUE(settle());
        // Exactly one whole read for both lengths: the wait delays the read and does not repeat
        // it.
        EXPECT_EQ(h.cache.operations.count(wholeRead), 1);
        EXPECT_EQ(libIDs(h.model.currentWords()), libIDs(cached));
    }
}

// The view model holds the whole list's read until the window that shows the library has drawn its
// next frame, or until the clock says no frame is coming; a window that is not shown holds nothing.
// The harness's clock only moves by hand, so a held read can end only the way each row says.
TEST(LibraryLoading, TheWholeListIsReadAfterTheDrawingWindowsNextFrameOrItsDeadline)
{
    // Names what is to end the wait in each row; a hidden window has no wait to end.
    enum class Release { none, frame, deadline };
    const struct {
        const char *name;
        bool shown;
        Release release;
    } cases[] = {
        { "hidden window", false, Release::none },
        { "shown window, next frame", true, Release::frame },
        { "shown window, no frame before the deadline", true, Release::deadline },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // A shown window may draw a frame of its own accord (a late expose on a loaded machine). Such a
        // frame ends the wait as the test's own would, so an attempt that saw one is run again.
        for (int attempt = 1;; ++attempt) {
            // Limits the retries, so a machine that keeps drawing unasked frames fails the test
            // and does not loop for good.
            ASSERT_LE(attempt, 5) << "every attempt saw a frame the test did not ask for";
            // Harness and window are new in each attempt, because a frame nobody asked for has
            // already ended the wait in the old ones.
            LibraryHarness h;
            const QList<LibraryWordResponse> cached = cacheVerbs(h, 120);
            QQuickWindow window;
            window.resize(120, 80);
            QSignalSpy frames(&window, &QQuickWindow::frameSwapped);
            if (row.shown) {
                window.show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
                // The frame that shows the window is over before the group is picked.
                ASSERT_TRUE(waitFor([&] { return frames.count() > 0; }));
                // Lets the work that came with showing the window finish before the frames are
                // counted.
                ASSERT_TRUE(settle());
            }
            h.model.setDrawingWindow(&window);
            const QString wholeRead = QStringLiteral("readWords:") + loadVerbs.id;
            // Whether the whole list had been asked for when the first frame after the first screenful
            // was drawn.
            std::optional<bool> readBeforeFrame;
            // Keeps only the first frame drawn while the screenful is shown. The window as context
            // object brings the call to its own thread, since a render thread may emit this
            // signal.
            QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
                if (!readBeforeFrame && h.model.currentWords().size() == LibraryStore::firstScreenful)
                    readBeforeFrame = h.cache.operations.contains(wholeRead);
            });

            // The baseline for noticing a frame that came without being asked for.
            const qsizetype framesBefore = frames.count();
            h.model.selectGroup(loadVerbs.id);
            ASSERT_TRUE(settle());
            if (frames.count() != framesBefore)
                continue;
            // For the hidden window the read has already been requested; for a shown one it must
            // still be waiting for the frame or the clock.
            EXPECT_EQ(h.cache.operations.contains(wholeRead), !row.shown);
            if (row.shown) {
                EXPECT_EQ(h.model.currentWords().size(), LibraryStore::firstScreenful);
            }
            // Asks the window for a new frame, the event that ends the wait in this row.
            if (row.release == Release::frame)
                window.update();
            if (row.release == Release::deadline) {
                // Not a frame: the read is asked for as the clock reaches the deadline.
                h.clock.advance(LibraryViewModel::frameWait - std::chrono::milliseconds(1));
                if (frames.count() != framesBefore)
                    continue;
                // One millisecond before the deadline the read is still held; the next step
                // supplies that last millisecond and the request follows within the same call.
                EXPECT_FALSE(h.cache.operations.contains(wholeRead));
                h.clock.advance(std::chrono::milliseconds(1));
                EXPECT_TRUE(h.cache.operations.contains(wholeRead));
            }
            // Polls in real time where other tests call settle(), because the frame is drawn by
            // the window system and not by the test.
            ASSERT_TRUE(waitFor([&] { return h.model.currentWords().size() == cached.size(); }));
            EXPECT_EQ(libIDs(h.model.currentWords()), libIDs(cached));
            if (row.release == Release::frame) {
                ASSERT_TRUE(readBeforeFrame.has_value());
                // At that frame the whole read had not been requested yet, so the first rows were
                // drawn before the longer read began.
                EXPECT_FALSE(*readBeforeFrame);
            }
            break;
        }
    }
}

// Selecting all over a partial list would miss the words still to come, so the command does
// nothing until the group is complete. Picking single words works all the while, and what was
// picked stays picked when the rest lands.
TEST(LibraryLoading, SelectAllWaitsForTheWholeGroupWhileItsFirstScreenfulShows)
{
    LibraryHarness h;
    const QList<LibraryWordResponse> cached = cacheVerbs(h, 120);
    h.cache.readGate = LibraryGate {};
    LibraryScreenState state;
    state.setViewModel(&h.model);
    h.model.selectGroup(loadVerbs.id);
    ASSERT_TRUE(settle());
    ASSERT_EQ(h.model.currentWords().size(), LibraryStore::firstScreenful);
    // Selection mode starts with no word picked, which is why the first step can expect a count of
    // zero.
    h.model.enterSelection(std::nullopt);

    struct Step {
        const char *name;
        bool wholeGroup;
        std::function<void()> act;
        int selected;
        bool allSelected;
    };
    // The steps build on each other and must run in this order: the picks of one are the starting
    // point of the next.
    const QList<Step> steps = {
        { "select all over the first screenful", false, [&] { state.toggleSelectAll(); }, 0, false },
        { "one word picked by hand", false, [&] { h.model.toggleSelection(QStringLiteral("w3")); }, 1, false },
        { "every shown word picked by hand", false,
            [&] {
                // "w3" is left out because it is picked already and toggling it would drop it
                // again. Even with all shown words picked, the result is not "all selected", as
                // the group is not complete.
                for (const LibraryWordResponse &word : cached.first(LibraryStore::firstScreenful))
                    if (word.id != u"w3")
                        h.model.toggleSelection(word.id);
            },
            int(LibraryStore::firstScreenful), false },
        { "the whole group landed", true, [] {}, int(LibraryStore::firstScreenful), false },
        { "select all over the whole group", true, [&] { state.toggleSelectAll(); }, 120, true },
        { "and off again", true, [&] { state.toggleSelectAll(); }, 0, false },
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // Runs once, at the first step that needs the whole group; resetting the gate makes the
        // later steps pass by.
        if (step.wholeGroup && h.cache.readGate) {
            h.cache.readGate->release();
            h.cache.readGate.reset();
            ASSERT_TRUE(settle());
        }
        step.act();
        EXPECT_EQ(h.model.isCurrentGroupLoaded(), step.wholeGroup);
        // The count is read from the model and from the screen state, which must agree after each
        // step.
        EXPECT_EQ(int(h.model.selectedWordIDs().size()), step.selected);
        EXPECT_EQ(state.selectedCount(), step.selected);
        EXPECT_EQ(state.allSelected(), step.allSelected);
    }
}

// A list below one screenful is not shown in two parts: the screen stays empty while the whole
// read is held and then gets all the rows together.
TEST(LibraryLoading, AShortCachedListShowsWholeAtOnce)
{
    LibraryHarness h;
    const QList<LibraryWordResponse> cached = loadLongList(int(LibraryStore::firstScreenful) - 1);
    h.cache.wordRows.insert(loadVerbs.id, cached);
    h.api.groups = { loadVerbs };
    h.api.words.insert(loadVerbs.id, cached);
    await(h.model.refreshGroups());
    // Closed after the groups have loaded, so it holds nothing but the read that the selection
    // starts.
    h.cache.readGate = LibraryGate {};
    int firstScreenfuls = 0;
    QObject::connect(h.model.store(), &LibraryStore::firstWordsChanged, [&] { ++firstScreenfuls; });

    h.model.selectGroup(loadVerbs.id);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(h.model.currentWords().isEmpty());
    h.cache.readGate->release();
    ASSERT_TRUE(settle());
    EXPECT_EQ(libIDs(h.model.currentWords()), libIDs(cached));
    // The signal for a first screenful must not fire at all, as it would announce a partial list
    // that does not exist.
    EXPECT_EQ(firstScreenfuls, 0);
}

// An empty answer is stored as an entry for the group. Without that entry each load would take the
// group for one not loaded yet and ask the server again.
TEST(LibraryLoading, AnEmptyServerListCountsAsLoaded)
{
    LibraryHarness h;
    await(h.model.store()->loadWords(loadVerbs.id, false));
    EXPECT_TRUE(h.model.store()->wordsByGroup().contains(loadVerbs.id));
    await(h.model.store()->loadWords(loadVerbs.id, false));
    EXPECT_EQ(h.api.count(QStringLiteral("fetchWords:g-verbs")), 1);
    // After both loads no group may be left marked as loading, or the empty list would look
    // unfinished.
    EXPECT_FALSE(h.model.store()->loadingWordsForGroup());
}

// Writes wait in a queue, and each starts when the one before it is finished. Run side by side,
// the clearing could come before the replacing and leave old words in the cache.
TEST(LibraryLoading, CacheWritesRunOneAfterAnotherInOrder)
{
    LibraryHarness h;
    // Changing the words in memory queues the first write, the "replaceWords" entry in the
    // expected log.
    h.model.store()->setWords({ libWord(QStringLiteral("1")) }, loadVerbs.id);
    h.model.store()->enqueueCacheWrite([](LibraryCaching &cache) -> QCoro::Task<> {
        // Runs only after the write before it finished.
        QCoro::Task<QList<LibraryWordResponse>> reading = cache.cachedWords(QStringLiteral("g-verbs"));
        const QList<LibraryWordResponse> rows = co_await std::move(reading);
        // Finds the one word stored by the write before it, and not yet the emptiness left by the
        // clear queued behind it.
        EXPECT_EQ(rows.size(), 1);
    });
    h.model.store()->enqueueCacheWrite([](LibraryCaching &cache) { return cache.clear(); });
    await(h.model.store()->flush());
    EXPECT_EQ(h.cache.operations,
        (QStringList {
            QStringLiteral("replaceWords:g-verbs"), QStringLiteral("readWords:g-verbs"), QStringLiteral("clear") }));
}

// The identity session tells the changes of its user while a read of the library, asked under user
// A, waits for its answer. At a change of user (another one, whatever the kind of session, or the
// session ended, even if the same user comes back) the lists go at once and the answer of the read
// asked before lands nowhere; a change that is none for the user (its token renewed, its profile
// changed) keeps them, and the answer lands.
TEST(LibraryLoading, AChangeOfUserDropsTheListsAtOnceAndAnAnswerAskedBeforeItLandsNowhere)
{
    // The starting user of every row. The rows for a changed profile keep this id and change only
    // the address, so it is the id that decides whether the user is the same.
    const LexoAuthState userA = LexoAuthState::signedIn(QStringLiteral("user-a"), QStringLiteral("a@example.com"));
    enum class Read { groups, words };
    // In the rows that begin with the end of the session the lists must go even when the same user
    // returns: comparing only the first and the last user would miss that.
    const struct {
        const char *name;
        QList<LexoAuthState> changes;
        Read read;
        bool drops;
    } cases[] = {
        { "another signed-in user, groups held",
            { LexoAuthState::signedIn(QStringLiteral("user-b"), QStringLiteral("b@example.com")) }, Read::groups,
            true },
        { "another signed-in user, words held",
            { LexoAuthState::signedIn(QStringLiteral("user-b"), QStringLiteral("b@example.com")) }, Read::words, true },
        { "a new anonymous user", { LexoAuthState::anonymous(QStringLiteral("anon-c")) }, Read::groups, true },
        { "the session ended, groups held", { LexoAuthState::signedOut() }, Read::groups, true },
        { "the session ended, words held", { LexoAuthState::signedOut() }, Read::words, true },
        { "the same user after its session ended", { LexoAuthState::signedOut(), userA }, Read::groups, true },
        { "a new anonymous user after the session ended",
            { LexoAuthState::signedOut(), LexoAuthState::anonymous(QStringLiteral("anon-d")) }, Read::words, true },
        { "the same user, its profile changed, groups held",
            { LexoAuthState::signedIn(QStringLiteral("user-a"), QStringLiteral("a2@example.com")) }, Read::groups,
            false },
        { "the same user, its profile changed, words held",
            { LexoAuthState::signedIn(QStringLiteral("user-a"), QStringLiteral("a2@example.com")) }, Read::words,
            false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LibraryHarness h;
        h.identity.setState(userA);
        // Lets the model take in the first user before anything is loaded, so this change cannot
        // drop the lists under test.
        ASSERT_TRUE(settle());
        h.api.groups = { loadInbox, loadVerbs };
        h.api.words.insert(loadVerbs.id, { libWord(QStringLiteral("w1"), QStringLiteral("run")) });
        await(h.model.loadGroups(true));
        await(h.model.loadWords(loadVerbs.id, true));
        h.model.selectGroup(loadVerbs.id);
        ASSERT_EQ(libGroupIDs(h.model.groups()), (QStringList { loadInbox.id, loadVerbs.id }));

        // A's read waits; what the server holds changes meanwhile, so that its answer shows if it lands.
        const QString op = c.read == Read::groups ? QStringLiteral("fetchGroups") : QStringLiteral("fetchWords");
        h.api.gates.insert(op, LibraryGate {});
        // The returned task is discarded on purpose: a QCoro task starts right away and runs on
        // without its handle, up to the gate.
        if (c.read == Read::groups)
            (void)h.model.refreshGroups();
        else
            (void)h.model.retryWords(loadVerbs.id);
        ASSERT_TRUE(settle());
        for (const LexoAuthState &next : c.changes) {
            h.identity.setState(next);
            // Settles after each change, so that a session's end is handled by itself before the
            // next user arrives.
            ASSERT_TRUE(settle());
        }
        // Checked while the read is still held: the lists go because of the change itself and do
        // not wait for the old answer.
        EXPECT_EQ(h.model.groups().isEmpty(), c.drops);
        EXPECT_EQ(h.model.store()->groupsLoaded(), !c.drops);
        EXPECT_EQ(h.model.store()->wordsByGroup().isEmpty(), c.drops);
        EXPECT_EQ(h.model.selectedGroupID().has_value(), !c.drops);

        // Differs from what was loaded, so an answer that lands can be told from one that is
        // ignored: Nouns in place of the two groups, "walk" in place of "run".
        h.api.groups = { loadNouns };
        h.api.words.insert(loadVerbs.id, { libWord(QStringLiteral("w2"), QStringLiteral("walk")) });
        h.api.gates[op].release();
        ASSERT_TRUE(settle());
        // After a real change of user the released answer leaves everything empty; otherwise the
        // list that was being read shows the new content.
        if (c.drops) {
            EXPECT_TRUE(h.model.groups().isEmpty());
            EXPECT_FALSE(h.model.store()->groupsLoaded());
            EXPECT_TRUE(h.model.store()->wordsByGroup().isEmpty());
        } else if (c.read == Read::groups) {
            EXPECT_EQ(libGroupIDs(h.model.groups()), QStringList { loadNouns.id });
        } else {
            ASSERT_EQ(h.model.store()->wordsByGroup().value(loadVerbs.id).size(), 1);
            EXPECT_EQ(h.model.store()->wordsByGroup().value(loadVerbs.id).constFirst().content, QStringLiteral("walk"));
        }
        // An answer that is set aside is not a failed load, so it leaves no error behind either.
        EXPECT_FALSE(h.model.store()->hasGroupsError());
    }
}

} // namespace
} // namespace lexo::test
