// The library model over the real library client and cache store, against a loopback server.
#include "LexoFeatures/Library/LibraryFakes.h"

#include "LexoServices/api/ApiClientFixture.h"
#include "LexoServices/cache/LibraryCacheStore.h"
#include "LexoServices/capture/MobileCaptureService.h"
#include "LexoServices/library/LibraryApiClient.h"
#include "support/LoopbackServer.h"
#include "support/WaitFor.h"
#include "support/fakes/FakeIdentitySession.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace lexo::test {
namespace {
using LibraryLoopbackResponse = LoopbackServer::Response;

QByteArray loopbackEnveloped(const QJsonValue &data)
{
    return QJsonDocument(QJsonObject { { QStringLiteral("success"), true }, { QStringLiteral("data"), data } })
        .toJson(QJsonDocument::Compact);
}

template <typename T> QJsonArray loopbackArray(const QList<T> &values)
{
    QJsonArray array;
    for (const T &value : values)
        array.append(value.toJson());
    return array;
}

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

} // namespace
} // namespace lexo::test
