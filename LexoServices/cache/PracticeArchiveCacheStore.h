#pragma once

#include "LexoPersistence/PersistenceContainer.h"
#include "LexoPersistence/SerialModelExecutor.h"
#include "LexoServices/cache/CacheStoreSupport.h"
#include "LexoServices/cache/PracticeArchiveCaching.h"

#include <memory>

namespace lexo {

// The archived practice ids, as one JSON array in the single CachedPracticeArchive row. Work runs in
// order on the store's executor.
class PracticeArchiveCacheStore final : public PracticeArchiveCaching {
public:
    // None (after one log line) when the store file cannot be opened: the owner then works
    // server-first.
    [[nodiscard]] static std::unique_ptr<PracticeArchiveCacheStore> makeIfAvailable(
        const StoreLocation &location = CacheStoreSupport::defaultLocation(), ModelWorkerThread *thread = nullptr);

    // Its work runs on `thread` when given (which must outlive it), else on a thread of its own.
    explicit PracticeArchiveCacheStore(ModelContainer modelContainer, ModelWorkerThread *thread = nullptr);

    QCoro::Task<std::optional<QStringList>> cachedArchivedIds() override;
    QCoro::Task<> replaceArchivedIds(QStringList ids) override;
    QCoro::Task<> clear() override;

private:
    SerialModelExecutor m_executor;
};

} // namespace lexo
