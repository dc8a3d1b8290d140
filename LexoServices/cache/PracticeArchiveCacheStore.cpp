/*
 * Keeps one list of ids in a local database table and hands it back on request. Reads,
 * replacements and clears are jobs submitted to the same executor, so they share one model context
 * and do not overlap. A list travels as JSON text in a single row: writing encodes it, and reading
 * takes that row and decodes it.
 */
#include "LexoServices/cache/PracticeArchiveCacheStore.h"

#include "LexoPersistence/CachedPracticeArchive.h"
#include "LexoPersistence/ModelContext.h"

namespace lexo {

namespace {

using namespace CacheStoreSupport;

} // namespace

std::unique_ptr<PracticeArchiveCacheStore> PracticeArchiveCacheStore::makeIfAvailable(
    const StoreLocation &location, ModelWorkerThread *thread)
{
    std::optional<ModelContainer> container
        = openContainer(location, u"practice archive cache unavailable · falling back to server-first");
    // The container is moved into the store, which hands it on to its executor.
    return container ? std::make_unique<PracticeArchiveCacheStore>(std::move(*container), thread) : nullptr;
}

PracticeArchiveCacheStore::PracticeArchiveCacheStore(ModelContainer modelContainer, ModelWorkerThread *thread)
    : m_executor(std::move(modelContainer), QStringLiteral("lexo.cache.archive"), thread)
{
}

QCoro::Task<std::optional<QStringList>> PracticeArchiveCacheStore::cachedArchivedIds()
{
    return m_executor.submit([](ModelContext &context) -> std::optional<QStringList> {
        // The key is not tested: the table only ever holds the one row.
        const QStringList payloads
            = fetchPayloads(context, QStringLiteral("SELECT payloadJSON FROM CachedPracticeArchive LIMIT 1"), {},
                u"cachedArchivedIds failed: %{public}s");
        // No row means nothing was stored, which differs from a row whose list is empty.
        if (payloads.isEmpty())
            return std::nullopt;
        return decodeRow<QStringList>(payloads.first());
    });
}

QCoro::Task<> PracticeArchiveCacheStore::replaceArchivedIds(QStringList ids)
{
    return m_executor.submit([ids = std::move(ids)](ModelContext &context) {
        // Encoding comes before the delete, so a list that cannot be encoded leaves the old row in
        // place.
        std::optional<QString> payload = encodeRow(ids);
        if (!payload)
            return;
        writeOrLog(context, u"replaceArchivedIds failed: %{public}s", [&] {
            // Deleting first keeps the table at one row, which the LIMIT 1 read relies on.
            context.execute(QStringLiteral("DELETE FROM CachedPracticeArchive"));
            context.insert(CachedPracticeArchive {
                CachedPracticeArchive::singletonKey.toString(), *payload, QDateTime::currentDateTimeUtc() });
        });
    });
}

QCoro::Task<> PracticeArchiveCacheStore::clear()
{
    return clearWith(m_executor, { QStringLiteral("DELETE FROM CachedPracticeArchive") },
        u"practice archive cache clear failed: %{public}s");
}

} // namespace lexo
