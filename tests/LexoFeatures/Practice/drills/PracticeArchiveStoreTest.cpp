/*
 * Tests how the archive store keeps one set of ids in step with four places: the backend, the
 * cache, an old list in the settings and the events of other devices. A refresh shows the cached
 * set, loads the server's and then moves the old list over; a mark changes the set first and asks
 * the backend afterwards. The fake archive records its calls as text, and its two gates hold a
 * fetch or a change open, so that a test can act in between. Several tests flush the cache before
 * counting, because its writes are queued.
 */
#include "LexoFeatures/Practice/drills/PracticeArchiveStore.h"
#include "LexoFeatures/Practice/PracticeFakes.h"

#include "LexoPlatform/SettingsUserDefaults.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "support/Await.h"
#include "support/LogCapture.h"
#include "support/Settle.h"
#include "support/TempFolder.h"
#include "support/fakes/FakeSyncEngine.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using namespace test;

QSet<QString> archiveSet(std::initializer_list<const char *> ids)
{
    QSet<QString> out;
    for (const char *id : ids)
        out.insert(QString::fromLatin1(id));
    return out;
}

// The store is built over the archive, the sync engine, the defaults and the cache, so it is
// declared after them and destroyed before them. The spies follow the store and see its signals
// from the first call on.
class PracticeArchiveStoreTest : public ::testing::Test {
protected:
    TempFolder folder;
    TempSettings temp;
    SettingsUserDefaults defaults { temp.settings() };
    FakeSyncEngine sync;
    PracticeFakeArchive archive;
    PracticeCountingCache cache { PracticeArchiveCacheStore::makeIfAvailable(
        StoreLocation { folder.path(), QStringLiteral("com.fernwick.lexo.test") }) };
    LogCapture log;
    PracticeArchiveStore store { archive, sync, defaults, &cache };
    QSignalSpy changes { &store, &PracticeArchiveStore::archivedIdsChanged };
    QSignalSpy refusals { &store, &PracticeArchiveStore::archiveChangeRefused };

    // No cache write of this test may reach the cache after it is gone.
    void TearDown() override
    {
        await(store.flushCache());
        settle();
    }

    // What the cache holds once every queued write has run, sorted; none without a row.
    std::optional<QSet<QString>> cached()
    {
        await(store.flushCache());
        const std::optional<QStringList> ids = await(cache.cachedArchivedIds());
        if (!ids)
            return std::nullopt;
        return QSet<QString>(ids->cbegin(), ids->cend());
    }

    void seedCache(const QStringList &ids)
    {
        await(cache.replaceArchivedIds(ids));
        // Seeding goes through the counting cache too, so the counter starts again at zero for the
        // writes of the store.
        cache.writes = 0;
    }

    VocabularyEvent archiveEvent(const QString &id, std::optional<bool> archived,
        VocabularyEvent::EventType type = VocabularyEvent::EventType::listeningArchiveChanged)
    {
        VocabularyEvent event;
        event.type = type;
        event.userId = QStringLiteral("user-1");
        event.unitId = id;
        event.archived = archived;
        return event;
    }
};

TEST_F(PracticeArchiveStoreTest, AsksTheBackendOnlyForARealChange)
{
    await(store.setArchived(QStringLiteral("a"), true));
    await(store.setArchived(QStringLiteral("a"), true));
    // "b" was not archived, so removing it is no change, just like the second mark of "a": three
    // calls give one request and one signal.
    await(store.setArchived(QStringLiteral("b"), false));
    EXPECT_EQ(store.archivedIds(), archiveSet({ "a" }));
    EXPECT_EQ(archive.calls, QStringList { "set:a:1" });
    EXPECT_EQ(changes.count(), 1);

    await(store.setArchived(QStringLiteral("a"), false));
    EXPECT_FALSE(store.isArchived(QStringLiteral("a")));
    EXPECT_EQ(archive.calls, (QStringList { "set:a:1", "set:a:0" }));
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(cached(), QSet<QString>());
    EXPECT_EQ(refusals.count(), 0);
}

TEST_F(PracticeArchiveStoreTest, AnOfflineMarkLeavesAtOnceAndComesBackWhenRefused)
{
    archive.offline = true;
    // The closed gate keeps the backend's answer back, so the checks before release() see the
    // store between the mark and its refusal.
    archive.setGate.emplace();
    QCoro::Task<> marking = store.setArchived(QStringLiteral("word-secret-17"), true);
    settle();
    EXPECT_TRUE(store.isArchived(QStringLiteral("word-secret-17"))) << "leaves the drills before the answer";
    EXPECT_EQ(changes.count(), 1);
    archive.setGate->release();
    await(std::move(marking));

    EXPECT_TRUE(store.archivedIds().isEmpty());
    // One change for the mark and one for taking it back.
    EXPECT_EQ(changes.count(), 2);
    ASSERT_EQ(refusals.count(), 1);
    const ErrorState refusal = refusals.first().first().value<ErrorState>();
    EXPECT_EQ(refusal.code, ErrorState::of(NetworkError::noConnection()).code);
    EXPECT_FALSE(refusal.message.isEmpty());
    EXPECT_EQ(cached(), QSet<QString>());
    EXPECT_EQ(log.entries(QStringLiteral("lexo.sync")).size(), 1);
    // The failure is logged once, but the entry must not carry the word's id. The id is an unusual
    // string so that a search of the log text cannot match by chance.
    EXPECT_FALSE(log.allText().contains(u"word-secret-17"));
}

TEST_F(PracticeArchiveStoreTest, TheFirstRefreshShowsTheCacheThenTheServer)
{
    seedCache({ QStringLiteral("a"), QStringLiteral("b") });
    archive.server = archiveSet({ "b", "c" });
    archive.fetchGate.emplace();
    // This returns although the fetch is still held: with a cached set, refresh() ends once that
    // set is shown and the server's answer follows in the background. That is why `seeded` is true
    // here while `loaded` is not.
    await(store.refresh());
    EXPECT_EQ(store.archivedIds(), archiveSet({ "a", "b" })) << "without waiting for the server";
    EXPECT_TRUE(store.seeded());
    EXPECT_FALSE(store.loaded());
    EXPECT_EQ(changes.count(), 1);

    archive.fetchGate->release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.loaded(); }));
    EXPECT_EQ(store.archivedIds(), archiveSet({ "b", "c" }));
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(cached(), archiveSet({ "b", "c" }));
}

TEST_F(PracticeArchiveStoreTest, WithoutACachedSetRefreshesWaitForTheServerUntilItAnswers)
{
    archive.offline = true;
    await(store.refresh());
    EXPECT_TRUE(store.archivedIds().isEmpty());
    // `seeded` tells that the cache has been looked at, even if it held nothing; `loaded` needs an
    // answer from the server. A later refresh therefore cannot take `seeded` alone as leave to go
    // on in the background.
    EXPECT_TRUE(store.seeded());
    EXPECT_FALSE(store.loaded());

    archive.offline = false;
    archive.server = archiveSet({ "a" });
    await(store.refresh());
    EXPECT_EQ(archive.calls, (QStringList { "fetch", "fetch" }));
    EXPECT_TRUE(store.loaded());
    EXPECT_EQ(store.archivedIds(), archiveSet({ "a" })) << "the second refresh waited for the server";
}

TEST_F(PracticeArchiveStoreTest, RunsOneBackgroundLoadAtATime)
{
    await(store.refresh());
    ASSERT_TRUE(store.loaded());
    archive.fetchGate.emplace();
    // The first refresh waited for its fetch. This one starts the second fetch in the background,
    // where the gate holds it, and the next refresh finds it running and starts none, so the count
    // is 2.
    await(store.refresh());
    await(store.refresh());
    settle();
    EXPECT_EQ(archive.calls.count(QStringLiteral("fetch")), 2);
    archive.fetchGate->release();
    settle();
    await(store.refresh());
    EXPECT_EQ(archive.calls.count(QStringLiteral("fetch")), 3) << "a finished load makes room for the next";
    // The third fetch is let go as well, so that no load is left waiting when the test ends.
    archive.fetchGate->release();
    settle();
}

TEST_F(PracticeArchiveStoreTest, MovesTheLegacyListToTheBackendOnce)
{
    defaults.setValue(LexoSettingsKeys::practiceArchivedIDs, QStringList { "u1", "u2", "u1", "u3" });
    archive.server = archiveSet({ "u1" });
    archive.refused = archiveSet({ "u2" });
    await(store.refresh());
    EXPECT_EQ(store.archivedIds(), archiveSet({ "u1" }));
    EXPECT_EQ(changes.count(), 1) << "the load's change only: the failed migration tells nothing";
    EXPECT_EQ(defaults.value(LexoSettingsKeys::practiceArchivedIDs).toStringList(), (QStringList { "u2", "u3" }));
    // "u1" is on the server already and needs no request. "u2" is refused, and the pass stops
    // there: "u3" is not tried, and both stay in the settings for the next refresh.
    EXPECT_EQ(archive.calls, (QStringList { "fetch", "set:u2:1" }));
    EXPECT_EQ(refusals.count(), 0);

    archive.refused.clear();
    await(store.flushCache());
    changes.clear();
    cache.writes = 0;
    await(store.refresh());
    await(store.flushCache());
    settle();
    EXPECT_FALSE(defaults.contains(LexoSettingsKeys::practiceArchivedIDs));
    EXPECT_EQ(store.archivedIds(), archiveSet({ "u1", "u2", "u3" }));
    // The load brings "u1", which the store already has, so it announces nothing. "u2" and "u3"
    // are then accepted and announced together once, at the end of the pass.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(cache.writes, 2) << "the load's write and the migration's one";
    EXPECT_EQ(cached(), archiveSet({ "u1", "u2", "u3" }));
}

TEST_F(PracticeArchiveStoreTest, AppliesOtherDevicesArchiveChanges)
{
    using Type = VocabularyEvent::EventType;
    await(store.setArchived(QStringLiteral("kept"), true));
    changes.clear();
    await(store.flushCache());
    cache.writes = 0;
    // The rows build on each other, as the store is not reset in between: "new" is added by the
    // first, is a repeat in the second and is what remains after "kept" is removed. An event
    // without `archived`, or of another type, changes nothing.
    const struct {
        VocabularyEvent event;
        QSet<QString> after;
        bool told;
    } cases[] = {
        { archiveEvent(QStringLiteral("new"), true), archiveSet({ "kept", "new" }), true },
        { archiveEvent(QStringLiteral("new"), true), archiveSet({ "kept", "new" }), false },
        { archiveEvent(QStringLiteral("other"), std::nullopt), archiveSet({ "kept", "new" }), false },
        { archiveEvent(QStringLiteral("other"), true, Type::wordUpdated), archiveSet({ "kept", "new" }), false },
        { archiveEvent(QStringLiteral("kept"), false), archiveSet({ "new" }), true },
        { archiveEvent(QStringLiteral("absent"), false), archiveSet({ "new" }), false },
    };
    for (const auto &c : cases) {
        changes.clear();
        const int writes = cache.writes;
        sync.deliver(c.event);
        settle();
        await(store.flushCache());
        EXPECT_EQ(store.archivedIds(), c.after) << c.event.unitId->toStdString();
        EXPECT_EQ(changes.count(), c.told ? 1 : 0) << c.event.unitId->toStdString();
        // An event that changes the set writes the cache once; one that does not leaves it alone.
        EXPECT_EQ(cache.writes - writes, c.told ? 1 : 0) << c.event.unitId->toStdString();
    }
    EXPECT_EQ(archive.calls, QStringList { "set:kept:1" }) << "nothing goes back to the backend";
}

TEST_F(PracticeArchiveStoreTest, AResetClearsTheCacheAfterTheWritesBeforeIt)
{
    seedCache({ QStringLiteral("a") });
    await(store.refresh());
    archive.setGate.emplace();
    // The mark of "b" is shown and its request is held, so the reset comes while a change is still
    // open. The cache must end up without a row, whatever was queued for it before.
    QCoro::Task<> marking = store.setArchived(QStringLiteral("b"), true);
    settle();
    await(store.resetForSignOut());
    EXPECT_TRUE(store.archivedIds().isEmpty());
    EXPECT_FALSE(store.loaded());
    EXPECT_FALSE(store.seeded());
    EXPECT_EQ(cached(), std::nullopt);
    archive.setGate->release();
    await(std::move(marking));
}

TEST_F(PracticeArchiveStoreTest, WorkOfTheLastAccountLandsNowhereAfterAReset)
{
    defaults.setValue(LexoSettingsKeys::practiceArchivedIDs, QStringList { "legacy" });
    archive.server = archiveSet({ "old-1", "old-2" });
    archive.fetchGate.emplace();
    // The cache is empty, so this refresh waits for the held fetch. Together with the held mark
    // below, two answers are outstanding when the account is reset.
    QCoro::Task<> loading = store.refresh();
    settle();
    archive.setGate.emplace();
    // A mark whose refusal arrives after the reset.
    archive.refused = archiveSet({ "old-3" });
    QCoro::Task<> marking = store.setArchived(QStringLiteral("old-3"), true);
    settle();

    await(store.resetForSignOut());
    // Clears what the mark and the reset themselves announced; from here on any signal would come
    // from the late answers.
    changes.clear();
    archive.fetchGate->release();
    archive.setGate->release();
    await(std::move(loading));
    await(std::move(marking));
    settle();

    EXPECT_TRUE(store.archivedIds().isEmpty());
    EXPECT_FALSE(store.loaded());
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(refusals.count(), 0);
    EXPECT_EQ(cached(), std::nullopt);
    // The migration follows a load, and this load was overtaken by the reset, so the old list is
    // neither sent nor rewritten.
    EXPECT_EQ(defaults.value(LexoSettingsKeys::practiceArchivedIDs).toStringList(), QStringList { "legacy" });
    EXPECT_FALSE(archive.calls.contains(QStringLiteral("set:legacy:1")));
}

TEST_F(PracticeArchiveStoreTest, AMigrationPassInFlightAtAResetLeavesTheKeyAlone)
{
    defaults.setValue(LexoSettingsKeys::practiceArchivedIDs, QStringList { "x", "y" });
    archive.setGate.emplace();
    QCoro::Task<> loading = store.refresh();
    // Waits until the pass has sent "x" and is held there, so that the reset lands in the middle
    // of the migration and not before it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return archive.calls.contains(QStringLiteral("set:x:1")); }));
    await(store.resetForSignOut());
    archive.setGate->release();
    await(std::move(loading));
    settle();
    EXPECT_TRUE(store.archivedIds().isEmpty());
    EXPECT_EQ(defaults.value(LexoSettingsKeys::practiceArchivedIDs).toStringList(), (QStringList { "x", "y" }));
    // After the reset the pass ends with "x", even though that request is let through: "y" is not
    // sent, and the list in the settings keeps both ids.
    EXPECT_EQ(archive.calls.count(QStringLiteral("set:y:1")), 0);

    // The next account's first load runs its own pass.
    archive.setGate.reset();
    await(store.refresh());
    EXPECT_FALSE(defaults.contains(LexoSettingsKeys::practiceArchivedIDs));
    EXPECT_EQ(store.archivedIds(), archiveSet({ "x", "y" }));
}

TEST_F(PracticeArchiveStoreTest, WorksWithoutACache)
{
    PracticeArchiveStore bare(archive, sync, defaults, nullptr);
    archive.server = archiveSet({ "a" });
    await(bare.refresh());
    EXPECT_EQ(bare.archivedIds(), archiveSet({ "a" }));
    EXPECT_TRUE(bare.seeded());
    await(bare.setArchived(QStringLiteral("b"), true));
    await(bare.resetForSignOut());
    EXPECT_TRUE(bare.archivedIds().isEmpty());
    // The fixture's cache is not given to the `bare` store, so no write may show up there, not
    // even from the sign-out.
    EXPECT_EQ(cache.writes, 0);
}

} // namespace
} // namespace lexo
