// The library model over the real library client and cache store, against a loopback server.
#include "LexoFeatures/Library/LibraryFakes.h"
#include "LexoFeatures/Library/LoopbackLibraryBackend.h"

#include "LexoServices/api/ApiClientFixture.h"
#include "LexoServices/cache/LibraryCacheStore.h"
#include "LexoServices/capture/MobileCaptureService.h"
#include "LexoServices/library/LibraryApiClient.h"
#include "support/LoopbackServer.h"
#include "support/WaitFor.h"
#include "support/fakes/FakeIdentitySession.h"

#include <gtest/gtest.h>

namespace lexo::test {
namespace {

TEST(LibraryLoopback, CacheFirstLoadARolledBackBatchMoveAndAnImport)
{
    const LibraryGroupResponse first = libGroup(QStringLiteral("g1"), QStringLiteral("First"));
    const LibraryGroupResponse second = libGroup(QStringLiteral("g2"), QStringLiteral("Second"));
    const LibraryGroupResponse imported = libGroup(QStringLiteral("g3"), QStringLiteral("Imported"));
    QList<LibraryGroupResponse> serverGroups = { first, second };
    const QList<LibraryWordResponse> firstWords = { libWord(QStringLiteral("w1")), libWord(QStringLiteral("w2")) };

    LoopbackServer server;
    server.setHandler([&](const LoopbackServer::Request &request) {
        const QByteArray path = request.path;
        if (path == "/api/vocabulary/favorites/groups")
            return LibraryLoopbackResponse::json(200, loopbackEnveloped(loopbackArray(serverGroups)));
        if (path == "/api/vocabulary/favorites/groups/g1/words")
            return LibraryLoopbackResponse::json(200, loopbackEnveloped(loopbackArray(firstWords)));
        if (path == "/api/vocabulary/favorites/groups/g3/words")
            return LibraryLoopbackResponse::json(
                200, loopbackEnveloped(loopbackArray(QList { libWord(QStringLiteral("w9")) })));
        if (path == "/api/vocabulary/favorites/groups/g2/words/move")
            return LibraryLoopbackResponse::json(500, R"({"success":false,"error":"boom"})");
        if (path == "/api/share/library/CODE42/import") {
            serverGroups.append(imported);
            return LibraryLoopbackResponse::json(200,
                loopbackEnveloped(QJsonObject { { QStringLiteral("alreadyImported"), false },
                    { QStringLiteral("imported"), 1 }, { QStringLiteral("libraryName"), QStringLiteral("Imported") },
                    { QStringLiteral("targetGroupId"), QStringLiteral("g3") } }));
        }
        return LibraryLoopbackResponse::json(404, R"({"success":false})");
    });
    FakeHeaderInjector injector;
    ApiClient client(server.baseUrl(), injector, ApiClient::makeShortSession());
    LibraryApiClient api(client);

    TempFolder folder;
    std::unique_ptr<LibraryCacheStore> cache = LibraryCacheStore::makeIfAvailable({ folder.path(), std::nullopt });
    ASSERT_TRUE(cache);
    await(cache->replaceGroups({ first }));
    FakeSyncEngine sync;
    ManualClock clock;
    FeedbackCenter feedback(clock);
    TempSettings settings;
    SettingsUserDefaults defaults(settings.settings());
    MobileCaptureService uploads(client);
    FakeIdentitySession identity;
    LibraryViewModel model(api, uploads, sync, identity, nullptr, &feedback, cache.get(), defaults, clock);
    LibraryShares shares(model, api, &feedback);

    await(model.loadGroups(false));
    EXPECT_EQ(libGroupIDs(model.groups()), QStringList { first.id }); // from the cache, before the server
    ASSERT_TRUE(waitFor([&] { return model.groups().size() == 2; }));
    model.ensureSelection(std::nullopt);
    ASSERT_TRUE(waitFor([&] { return model.currentWords().size() == 2; }));

    model.enterSelection(QStringLiteral("w1"));
    EXPECT_THROW(await(model.moveSelectedWords({ QStringLiteral("w1") }, first.id, second.id)), NetworkError);
    EXPECT_EQ(libIDs(model.currentWords()), (QStringList { "w1", "w2" }));
    EXPECT_TRUE(model.isSelecting());
    EXPECT_EQ(model.selectedWordIDs(), QSet<QString> { QStringLiteral("w1") });

    const ShareImportResult result = await(shares.importShare(QStringLiteral("CODE42")));
    EXPECT_EQ(result.targetGroupId, imported.id);
    EXPECT_EQ(model.selectedGroupID(), imported.id);
    EXPECT_EQ(libIDs(model.currentWords()), QStringList { QStringLiteral("w9") });
    await(model.store()->flush());
    EXPECT_EQ(libGroupIDs(await(cache->cachedGroups())), (QStringList { "g1", "g2", "g3" }));
    EXPECT_EQ(libIDs(await(cache->cachedWords(first.id))), (QStringList { "w1", "w2" }));
}

// The library model and its sharing role as the application builds them, over the real client and
// cache store, against the loopback server's library; the session's user is user A.
struct LoopbackLibrary {
    LoopbackLibrary()
    {
        server.setHandler([this](const LoopbackServer::Request &request) { return backend.answer(request); });
        identity.setState(LexoAuthState::signedIn(QStringLiteral("user-a"), QStringLiteral("a@example.com")));
        settle();
    }

    LoopbackServer server;
    LoopbackLibraryBackend backend;
    FakeHeaderInjector injector;
    ApiClient client { server.baseUrl(), injector, ApiClient::makeShortSession() };
    LibraryApiClient api { client };
    TempFolder folder;
    std::unique_ptr<LibraryCacheStore> cache = LibraryCacheStore::makeIfAvailable({ folder.path(), std::nullopt });
    FakeSyncEngine sync;
    ManualClock clock;
    FeedbackCenter feedback { clock };
    TempSettings settings;
    SettingsUserDefaults defaults { settings.settings() };
    MobileCaptureService uploads { client };
    FakeIdentitySession identity;
    LibraryViewModel model { api, uploads, sync, identity, nullptr, &feedback, cache.get(), defaults, clock };
    LibraryShares shares { model, api, &feedback };
};

// A groups read (the live sync's, say) is on its way when a shared library is imported: the server
// answers it as it held the groups before the import. The imported group is listed at once, before
// the groups are read again, and that answer does not take it off the list: the groups are read
// again instead.
TEST(LibraryLoopback, AnImportedGroupShowsAtOnceAndAGroupsReadOnItsWayDoesNotUndoIt)
{
    const LibraryGroupResponse first = libGroup(QStringLiteral("g1"), QStringLiteral("收集箱"));
    const LibraryGroupResponse imported = libGroup(QStringLiteral("g3"), QStringLiteral("雅思核心词"));
    LoopbackLibrary w;
    ASSERT_TRUE(w.cache);
    w.backend.setGroups({ first });
    w.backend.offerShare(QStringLiteral("CODE42"), imported, { libWord(QStringLiteral("w9")) });
    await(w.model.loadGroups(true));
    ASSERT_EQ(libGroupIDs(w.model.groups()), QStringList { first.id });

    // Both the read on its way and the one the import makes wait at the server.
    w.backend.holdGroupReads(2);
    QCoro::Task<> reading = w.model.refreshGroups();
    ASSERT_TRUE(w.server.waitForHeldStreams(1));
    QCoro::Task<ShareImportResult> importing = w.shares.importShare(QStringLiteral("CODE42"));
    ASSERT_TRUE(w.server.waitForHeldStreams(2)) << "the import read no groups";
    settle();
    EXPECT_TRUE(libGroupIDs(w.model.groups()).contains(imported.id)) << "the imported group is not listed at once";

    // The import's read answers first, then the one read before the import.
    w.server.finish(1);
    const ShareImportResult result = await(std::move(importing));
    EXPECT_EQ(result.targetGroupId, imported.id);
    EXPECT_EQ(libGroupIDs(w.model.groups()), (QStringList { first.id, imported.id }));
    w.server.finish(0);
    await(std::move(reading));
    EXPECT_EQ(libGroupIDs(w.model.groups()), (QStringList { first.id, imported.id }))
        << "the answer read before the import took its group off the list";
    EXPECT_EQ(w.model.selectedGroupID(), imported.id);
    EXPECT_EQ(libIDs(w.model.currentWords()), QStringList { QStringLiteral("w9") });
    await(w.model.store()->flush());
    EXPECT_EQ(libGroupIDs(await(w.cache->cachedGroups())), (QStringList { first.id, imported.id }));
}

// Another user comes while user A's library is being read for the first time. The loading state is
// the next account's from then on: what A's read set (loading the groups, loading a group's words, a
// failure) goes at once, the next account's groups show once read, and A's answer, when it comes at
// last, changes nothing.
TEST(LibraryLoopback, AChangeOfUserDuringTheFirstLoadLeavesNoLoadingStateOfTheAccountBefore)
{
    const LibraryGroupResponse inboxA = libGroup(QStringLiteral("a-inbox"), QStringLiteral("收集箱"));
    const LibraryGroupResponse inboxB = libGroup(QStringLiteral("b-inbox"), QStringLiteral("收集箱"));
    const LibraryGroupResponse workB = libGroup(QStringLiteral("b-work"), QStringLiteral("工作"));
    enum class Read { groupsHeld, wordsHeld, groupsFailed };
    const struct {
        const char *name;
        Read read;
    } cases[] = {
        { "the groups read held", Read::groupsHeld },
        { "a group's words read held", Read::wordsHeld },
        { "the groups read failed", Read::groupsFailed },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackLibrary w;
        ASSERT_TRUE(w.cache);
        LibraryStore &store = *w.model.store();
        w.backend.setGroups({ inboxA });
        w.backend.setWords(inboxA.id, { libWord(QStringLiteral("a1")) });

        // A's first load, as the library screen starts it, stays on its way (or has failed).
        std::optional<QCoro::Task<>> loadingA;
        if (c.read == Read::groupsHeld) {
            w.backend.holdGroupReads(1);
            loadingA.emplace(w.model.loadGroups(false));
            ASSERT_TRUE(w.server.waitForHeldStreams(1));
            settle();
            ASSERT_TRUE(store.isLoadingGroups());
        } else if (c.read == Read::wordsHeld) {
            await(w.model.loadGroups(false));
            w.backend.holdWordReads(1);
            loadingA.emplace(w.model.loadWords(inboxA.id, false));
            ASSERT_TRUE(w.server.waitForHeldStreams(1));
            settle();
            ASSERT_EQ(store.loadingWordsForGroupText(), inboxA.id);
        } else {
            w.backend.failGroupReads(1);
            await(w.model.loadGroups(false));
            ASSERT_TRUE(store.hasGroupsError());
        }

        // B's library on the server; B comes.
        w.backend.setGroups({ inboxB, workB });
        w.backend.setWords(inboxA.id, { libWord(QStringLiteral("a2")) });
        w.identity.setState(LexoAuthState::signedIn(QStringLiteral("user-b"), QStringLiteral("b@example.com")));
        settle();
        const auto nothingOfA = [&](const char *when) {
            SCOPED_TRACE(when);
            EXPECT_FALSE(store.isLoadingGroups());
            EXPECT_EQ(store.loadingWordsForGroupText(), QString());
            EXPECT_FALSE(store.hasGroupsError());
            EXPECT_FALSE(w.model.isLoadingCurrentWords());
            EXPECT_FALSE(store.wordsByGroup().contains(inboxA.id));
        };
        nothingOfA("at the change of user");
        EXPECT_TRUE(w.model.groups().isEmpty());

        // B's groups, as the launch reads them for the new user.
        await(w.model.loadGroups(true));
        const QStringList groupsOfB { inboxB.id, workB.id };
        EXPECT_EQ(libGroupIDs(w.model.groups()), groupsOfB);
        EXPECT_TRUE(store.groupsLoaded());
        nothingOfA("with B's groups shown");

        // A's answer comes at last.
        if (loadingA) {
            w.server.finish(0);
            await(std::move(*loadingA));
        }
        settle();
        EXPECT_EQ(libGroupIDs(w.model.groups()), groupsOfB);
        EXPECT_TRUE(store.groupsLoaded());
        nothingOfA("after A's answer came");
        await(store.flush());
        EXPECT_EQ(libGroupIDs(await(w.cache->cachedGroups())), groupsOfB);
        EXPECT_TRUE(await(w.cache->cachedWords(inboxA.id)).isEmpty());
    }
}

} // namespace
} // namespace lexo::test
