/*
 * Keeps a list of ids as one encoded row in a local database table, so that it can be read without
 * asking the server. Reads, replacements and clears are handed as jobs to one executor, which owns
 * the opened container and gives each job its context. Database errors are logged inside the job
 * and not thrown on, so a failed read looks to the caller like an empty cache.
 */
#include "LexoServices/PracticeArchiveCacheStore.h"

#include "LexoPersistence/CachedPracticeArchive.h"
#include "LexoPersistence/ModelContext.h"

namespace lexo {

namespace {

using namespace CacheStoreSupport;

}  // namespace

// Answers null when the container can't be opened, so the caller has to be ready to work without
// this cache.
std::unique_ptr<PracticeArchiveCacheStore> PracticeArchiveCacheStore::makeIfAvailable(const StoreLocation &location)
{
    std::optional<ModelContainer> container =
        openContainer(location, u"practice archive cache unavailable · falling back to server-first");
    return container ? std::make_unique<PracticeArchiveCacheStore>(std::move(*container)) : nullptr;
}

PracticeArchiveCacheStore::PracticeArchiveCacheStore(ModelContainer modelContainer)
    : m_executor(std::move(modelContainer), QStringLiteral("lexo.cache.archive"))
{
}

QCoro::Task<std::optional<QStringList>> PracticeArchiveCacheStore::cachedArchivedIds()
{
    return m_executor.submit([](ModelContext &context) -> std::optional<QStringList> {
        QStringList payloads;
        try {
            // The key is not tested: the table only ever holds the one row.
            payloads = context.fetchTexts(QStringLiteral("SELECT payloadJSON FROM CachedPracticeArchive LIMIT 1"));
        } catch (...) {
            logFailure(u"cachedArchivedIds failed: %{public}s", std::current_exception());
        }
        // Reached with an empty list both when the table has no row and when the fetch threw.
        if (payloads.isEmpty())
            return std::nullopt;
        return decodeRow<QStringList>(payloads.first());
    });
}

QCoro::Task<> PracticeArchiveCacheStore::replaceArchivedIds(QStringList ids)
{
    return m_executor.submit([ids = std::move(ids)](ModelContext &context) {
        // Encoding comes before the delete, so a list that can't be encoded leaves the old row in
        // place.
        std::optional<QString> payload = encodeRow(ids);
        if (!payload)
            return;
        try {
            // Delete and insert stand or fall together: a failed insert brings the old row back,
            // and a successful one leaves the single row that the keyless read relies on.
            context.transaction([&] {
                context.execute(QStringLiteral("DELETE FROM CachedPracticeArchive"));
                context.insert(CachedPracticeArchive{CachedPracticeArchive::singletonKey.toString(), *payload,
                                                     QDateTime::currentDateTimeUtc()});
            });
        } catch (...) {
            logFailure(u"replaceArchivedIds failed: %{public}s", std::current_exception());
        }
    });
}

QCoro::Task<> PracticeArchiveCacheStore::clear()
{
    return m_executor.submit([](ModelContext &context) {
        try {
            context.execute(QStringLiteral("DELETE FROM CachedPracticeArchive"));
        } catch (...) {
            logFailure(u"practice archive cache clear failed: %{public}s", std::current_exception());
        }
    });
}

}  // namespace lexo
