/*
 * Keeps the detail of each library unit as a JSON text in a SQLite table and finds it by the
 * unit's id. Reads and writes are jobs on m_executor. A replace touches only the units named in
 * its entries, while clear() empties the table. A missing row, a failed read and a text that no
 * longer decodes all come back as none, so the caller cannot tell them apart.
 */
#include "LexoServices/cache/DetailCacheStore.h"

#include "LexoPersistence/CachedWordDetail.h"
#include "LexoPersistence/ModelContext.h"

namespace lexo {

namespace {

using namespace CacheStoreSupport;

} // namespace

std::unique_ptr<DetailCacheStore> DetailCacheStore::makeIfAvailable(
    const StoreLocation &location, ModelWorkerThread *thread)
{
    std::optional<ModelContainer> container
        = openContainer(location, u"detail cache unavailable · falling back to server-first");
    return container ? std::make_unique<DetailCacheStore>(std::move(*container), thread) : nullptr;
}

DetailCacheStore::DetailCacheStore(ModelContainer modelContainer, ModelWorkerThread *thread)
    : m_executor(std::move(modelContainer), QStringLiteral("lexo.cache.detail"), thread)
{
}

QCoro::Task<std::optional<StoredDetailPayload>> DetailCacheStore::cachedDetail(QString unitID)
{
    // The return type is written out because the two returns, std::nullopt and an optional, have
    // different types and could not be deduced together.
    return m_executor.submit([unitID = std::move(unitID)](ModelContext &context) -> std::optional<StoredDetailPayload> {
        const QStringList payloads = fetchPayloads(context,
            QStringLiteral("SELECT payloadJSON FROM CachedWordDetail WHERE serverUnitID = :serverUnitID LIMIT 1"),
            { { QStringLiteral(":serverUnitID"), unitID } }, u"cachedDetail failed: %{public}s");
        if (payloads.isEmpty())
            return std::nullopt;
        return decodeRow<StoredDetailPayload>(payloads.first());
    });
}

QCoro::Task<> DetailCacheStore::replaceDetails(QList<DetailCacheEntry> entries)
{
    return m_executor.submit([entries = std::move(entries)](ModelContext &context) {
        // Nothing to replace, so no transaction is opened.
        if (entries.isEmpty())
            return;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QList<CachedWordDetail> rows;
        rows.reserve(entries.size());
        for (const DetailCacheEntry &entry : entries) {
            if (std::optional<QString> payload = encodeRow(entry.payload))
                rows.append(CachedWordDetail { entry.unitID, std::move(*payload), now });
        }
        writeOrLog(context, u"replaceDetails failed: %{public}s", [&] {
            // Every entry's old row goes, also when its new payload could not be encoded.
            for (const DetailCacheEntry &entry : entries)
                context.execute(QStringLiteral("DELETE FROM CachedWordDetail WHERE serverUnitID = :serverUnitID"),
                    { { QStringLiteral(":serverUnitID"), entry.unitID } });
            // A unit whose payload could not be encoded ends with no row, so cachedDetail() then
            // gives none instead of the outdated detail. If an insert throws, the transaction
            // brings the deleted rows back.
            for (const CachedWordDetail &row : rows)
                context.insert(row);
        });
    });
}

QCoro::Task<> DetailCacheStore::clear()
{
    return clearWith(
        m_executor, { QStringLiteral("DELETE FROM CachedWordDetail") }, u"detail cache clear failed: %{public}s");
}

} // namespace lexo
