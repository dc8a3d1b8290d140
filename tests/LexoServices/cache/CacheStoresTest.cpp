#include "LexoServices/cache/CacheStoreFixture.h"

#include "LexoServices/cache/CaptureCacheStore.h"
#include "LexoServices/cache/DetailCacheStore.h"
#include "LexoServices/cache/LibraryCacheStore.h"
#include "LexoServices/cache/PracticeArchiveCacheStore.h"
#include "support/Await.h"
#include "support/LogCapture.h"

#include <functional>
#include <vector>

namespace lexo {
namespace {

using test::await;

class CacheStoresTest : public test::CacheStoreFixture { };

TEST_F(CacheStoresTest, AStoreWhoseFileCannotOpenIsLeftOutWithOneLine)
{
    const StoreLocation broken = brokenLocation();
    const QList<std::pair<QString, std::function<bool()>>> stores = {
        { QStringLiteral("capture cache unavailable · falling back to server-first"),
            [&] { return CaptureCacheStore::makeIfAvailable(broken) == nullptr; } },
        { QStringLiteral("detail cache unavailable · falling back to server-first"),
            [&] { return DetailCacheStore::makeIfAvailable(broken) == nullptr; } },
        { QStringLiteral("library cache unavailable · falling back to server-first"),
            [&] { return LibraryCacheStore::makeIfAvailable(broken) == nullptr; } },
        { QStringLiteral("practice archive cache unavailable · falling back to server-first"),
            [&] { return PracticeArchiveCacheStore::makeIfAvailable(broken) == nullptr; } },
    };
    for (const auto &[text, leftOut] : stores) {
        test::LogCapture log;
        EXPECT_TRUE(leftOut()) << text.toStdString();
        const QList<test::LogCapture::Entry> lines = log.entries(QStringLiteral("lexo.persistence"));
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines.first().message, text);
        EXPECT_EQ(lines.first().type, QtCriticalMsg);
    }
}

TEST_F(CacheStoresTest, FailuresAreLoggedWithTheOperationsTextAndReadAsEmpty)
{
    auto capture = CaptureCacheStore::makeIfAvailable(location());
    auto detail = DetailCacheStore::makeIfAvailable(location());
    auto library = LibraryCacheStore::makeIfAvailable(location());
    auto archive = PracticeArchiveCacheStore::makeIfAvailable(location());
    ASSERT_TRUE(capture && detail && library && archive);
    await(capture->replaceTurns({ test::sampleTurn(QStringLiteral("t"), 1) }));
    // Another program broke the file under the stores.
    for (const QString &table :
        { QStringLiteral("CachedCaptureTurn"), QStringLiteral("CachedWordDetail"), QStringLiteral("CachedLibraryGroup"),
            QStringLiteral("CachedLibraryWord"), QStringLiteral("CachedPracticeArchive") })
        probe()->exec(QStringLiteral("DROP TABLE ") + table);

    const QList<std::pair<QString, std::function<void()>>> operations = {
        { QStringLiteral("cachedTurns failed: "), [&] { EXPECT_TRUE(await(capture->cachedTurns()).isEmpty()); } },
        { QStringLiteral("replaceTurns failed: "),
            [&] { await(capture->replaceTurns({ test::sampleTurn(QStringLiteral("u"), 2) })); } },
        { QStringLiteral("capture cache clear failed: "), [&] { await(capture->clear()); } },
        { QStringLiteral("cachedDetail failed: "),
            [&] { EXPECT_EQ(await(detail->cachedDetail(QStringLiteral("u"))), std::nullopt); } },
        { QStringLiteral("replaceDetails failed: "),
            [&] {
                await(detail->replaceDetails({ { QStringLiteral("u"), {} } }));
            } },
        { QStringLiteral("detail cache clear failed: "), [&] { await(detail->clear()); } },
        { QStringLiteral("cachedGroups failed: "), [&] { EXPECT_TRUE(await(library->cachedGroups()).isEmpty()); } },
        { QStringLiteral("replaceGroups failed: "),
            [&] { await(library->replaceGroups({ test::sampleGroup(QStringLiteral("g")) })); } },
        { QStringLiteral("cachedWords failed: "),
            [&] { EXPECT_TRUE(await(library->cachedWords(QStringLiteral("g"))).isEmpty()); } },
        { QStringLiteral("replaceWords failed: "),
            [&] { await(library->replaceWords({ test::sampleWord(QStringLiteral("w")) }, QStringLiteral("g"))); } },
        { QStringLiteral("cache clear failed: "), [&] { await(library->clear()); } },
        { QStringLiteral("cachedArchivedIds failed: "),
            [&] { EXPECT_EQ(await(archive->cachedArchivedIds()), std::nullopt); } },
        { QStringLiteral("replaceArchivedIds failed: "),
            [&] { await(archive->replaceArchivedIds({ QStringLiteral("i") })); } },
        { QStringLiteral("practice archive cache clear failed: "), [&] { await(archive->clear()); } },
    };
    for (const auto &[text, operation] : operations) {
        SCOPED_TRACE(text.toStdString());
        test::LogCapture log;
        operation();
        const QList<test::LogCapture::Entry> lines = log.entries(QStringLiteral("lexo.persistence"));
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines.first().message.startsWith(text + QStringLiteral("persistence.")))
            << lines.first().message.toStdString();
        EXPECT_TRUE(lines.first().message.contains(QStringLiteral("no such table: Cached")))
            << lines.first().message.toStdString();
        EXPECT_EQ(lines.first().type, QtCriticalMsg);
    }
}

TEST_F(CacheStoresTest, FourStoresWorkOnOneFileAtTheSameTime)
{
    auto capture = CaptureCacheStore::makeIfAvailable(location());
    auto detail = DetailCacheStore::makeIfAvailable(location());
    auto library = LibraryCacheStore::makeIfAvailable(location());
    auto archive = PracticeArchiveCacheStore::makeIfAvailable(location());
    ASSERT_TRUE(capture && detail && library && archive);
    QList<CaptureTurnWire> turns;
    QList<LibraryWordResponse> words;
    QList<DetailCacheEntry> details;
    QStringList ids;
    for (int i = 0; i < 600; ++i) {
        turns.append(test::sampleTurn(QStringLiteral("t%1").arg(i), i));
        words.append(test::sampleWord(QStringLiteral("w%1").arg(i)));
        details.append({ QStringLiteral("w%1").arg(i), StoredDetailPayload { std::nullopt, {} } });
        ids.append(QStringLiteral("i%1").arg(i));
    }

    // Every call is queued on its store's executor before any is awaited, so the executors' write
    // transactions meet on the file.
    std::vector<QCoro::Task<>> writes;
    for (int round = 0; round < 3; ++round) {
        writes.push_back(capture->replaceTurns(turns));
        writes.push_back(library->replaceWords(words, QStringLiteral("g%1").arg(round)));
        writes.push_back(library->replaceGroups({ test::sampleGroup(QStringLiteral("g%1").arg(round)) }));
        writes.push_back(archive->replaceArchivedIds(ids.mid(round)));
        writes.push_back(detail->replaceDetails(details.mid(round * 200, 200)));
    }
    QCoro::Task<QList<CaptureTurnWire>> turnsRead = capture->cachedTurns();
    QCoro::Task<std::optional<QStringList>> idsRead = archive->cachedArchivedIds();
    test::LogCapture log;
    for (QCoro::Task<> &write : writes)
        await(std::move(write));

    EXPECT_EQ(await(std::move(turnsRead)), turns);
    EXPECT_EQ(await(std::move(idsRead)), ids.mid(2));
    // Each word id lives in one group: the last replace that named it.
    EXPECT_TRUE(await(library->cachedWords(QStringLiteral("g0"))).isEmpty());
    EXPECT_EQ(await(library->cachedWords(QStringLiteral("g2"))), words);
    EXPECT_EQ(await(library->cachedGroups()).size(), 1);
    EXPECT_EQ(
        probe()->rows(QStringLiteral("SELECT count(*) FROM CachedWordDetail")), QStringList { QStringLiteral("600") });
    EXPECT_TRUE(log.entries(QStringLiteral("lexo.persistence")).isEmpty());
}

} // namespace
} // namespace lexo
