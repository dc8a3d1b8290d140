/*
 * Keeps the capture timeline in a SQLite table as JSON texts and reads it back by creation time in
 * whole milliseconds. Each operation is a job submitted to m_executor, which hands it the
 * ModelContext. A replace prepares its rows first and then deletes and inserts in one transaction,
 * so a failed write leaves the earlier timeline in place.
 */
#include "LexoServices/cache/CaptureCacheStore.h"

#include "LexoPersistence/CachedCaptureTurn.h"
#include "LexoPersistence/ModelContext.h"
#include "LexoPlatform/LexoLog.h"

#include <cmath>

namespace lexo {

namespace {

using namespace CacheStoreSupport;

// Milliseconds truncated toward zero; none when that is not a signed 64-bit number.
std::optional<qint64> createdAtMs(double clientCreatedAt)
{
    // For example 1500.9 gives 1500 and -1500.9 gives -1500; NaN and the infinities come through
    // trunc unchanged and are caught below.
    const double truncated = std::trunc(clientCreatedAt);
    // 2^63 is exact as a double; every double below it (and at or above -2^63) converts exactly.
    constexpr double limit = 9223372036854775808.0;
    // The lower bound is allowed and the upper is not, as qint64 ends at 2^63 - 1. The test must
    // come before the cast, because converting a double outside the range is undefined behaviour.
    if (!std::isfinite(truncated) || truncated < -limit || truncated >= limit)
        return std::nullopt;
    return qint64(truncated);
}

} // namespace

std::unique_ptr<CaptureCacheStore> CaptureCacheStore::makeIfAvailable(
    const StoreLocation &location, ModelWorkerThread *thread)
{
    std::optional<ModelContainer> container
        = openContainer(location, u"capture cache unavailable · falling back to server-first");
    return container ? std::make_unique<CaptureCacheStore>(std::move(*container), thread) : nullptr;
}

CaptureCacheStore::CaptureCacheStore(ModelContainer modelContainer, ModelWorkerThread *thread)
    : m_executor(std::move(modelContainer), QStringLiteral("lexo.cache.capture"), thread)
{
}

QCoro::Task<QList<CaptureTurnWire>> CaptureCacheStore::cachedTurns()
{
    return m_executor.submit([](ModelContext &context) {
        // Turns with the same millisecond have no promised order among themselves, as the query
        // has no second sort key.
        return decodeRows<CaptureTurnWire>(
            fetchPayloads(context, QStringLiteral("SELECT payloadJSON FROM CachedCaptureTurn ORDER BY createdAtMs ASC"),
                {}, u"cachedTurns failed: %{public}s"));
    });
}

QCoro::Task<> CaptureCacheStore::replaceTurns(QList<CaptureTurnWire> turns)
{
    return m_executor.submit([turns = std::move(turns)](ModelContext &context) {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // payloads[i] belongs to turns[i] and is none where encoding failed, so the loop pairs
        // them by index.
        std::vector<std::optional<QString>> payloads = encodeRows(turns);
        QList<CachedCaptureTurn> rows;
        rows.reserve(turns.size());
        for (qsizetype index = 0; index < turns.size(); ++index) {
            const CaptureTurnWire &turn = turns.at(index);
            const std::optional<qint64> createdAt = createdAtMs(turn.clientCreatedAt);
            if (!createdAt) {
                // No position on the timeline can be given to it; the rest of the timeline is kept.
                LexoLog::error(LexoLog::persistence(),
                    u"replaceTurns left out a turn · clientCreatedAt=%{public}s is no millisecond time",
                    { QString::number(turn.clientCreatedAt, 'g', 17) });
                continue;
            }
            if (std::optional<QString> &payload = payloads[std::size_t(index)])
                rows.append(CachedCaptureTurn { turn.clientId, *createdAt, std::move(*payload), now });
        }
        // The delete runs even when no row was built, so an empty list empties the table.
        writeOrLog(context, u"replaceTurns failed: %{public}s", [&] {
            context.execute(QStringLiteral("DELETE FROM CachedCaptureTurn"));
            for (const CachedCaptureTurn &row : rows)
                context.insert(row);
        });
    });
}

QCoro::Task<> CaptureCacheStore::clear()
{
    return clearWith(
        m_executor, { QStringLiteral("DELETE FROM CachedCaptureTurn") }, u"capture cache clear failed: %{public}s");
}

} // namespace lexo
