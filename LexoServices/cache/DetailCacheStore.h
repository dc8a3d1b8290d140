#pragma once

#include "LexoPersistence/PersistenceContainer.h"
#include "LexoPersistence/SerialModelExecutor.h"
#include "LexoServices/cache/CacheStoreSupport.h"
#include "LexoServices/cache/DetailCaching.h"

#include <memory>

namespace lexo {

// The word-detail cache: one CachedWordDetail row per library unit. Work runs in order on the
// store's executor.
class DetailCacheStore final : public DetailCaching {
public:
    // None (after one log line) when the store file cannot be opened: details then always come from
    // the server.
    [[nodiscard]] static std::unique_ptr<DetailCacheStore> makeIfAvailable(
        const StoreLocation &location = CacheStoreSupport::defaultLocation(), ModelWorkerThread *thread = nullptr);

    // Its work runs on `thread` when given (which must outlive it), else on a thread of its own.
    explicit DetailCacheStore(ModelContainer modelContainer, ModelWorkerThread *thread = nullptr);

    QCoro::Task<std::optional<StoredDetailPayload>> cachedDetail(QString unitID) override;
    QCoro::Task<> replaceDetails(QList<DetailCacheEntry> entries) override;
    QCoro::Task<> clear() override;

private:
    SerialModelExecutor m_executor;
};

} // namespace lexo
