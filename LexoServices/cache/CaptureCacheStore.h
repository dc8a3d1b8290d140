#pragma once

#include "LexoPersistence/PersistenceContainer.h"
#include "LexoPersistence/SerialModelExecutor.h"
#include "LexoServices/cache/CacheStoreSupport.h"
#include "LexoServices/cache/CaptureCaching.h"

#include <memory>

namespace lexo {

// The capture timeline's cache: one CachedCaptureTurn row per turn, keyed by its client id and
// ordered by its client creation time. Work runs in order on the store's own executor.
class CaptureCacheStore final : public CaptureCaching {
public:
    // None (after one log line) when the store file cannot be opened: the owner then works
    // server-first.
    [[nodiscard]] static std::unique_ptr<CaptureCacheStore> makeIfAvailable(
        const StoreLocation &location = CacheStoreSupport::defaultLocation(), ModelWorkerThread *thread = nullptr);

    // Its work runs on `thread` when given (which must outlive it), else on a thread of its own.
    explicit CaptureCacheStore(ModelContainer modelContainer, ModelWorkerThread *thread = nullptr);

    QCoro::Task<QList<CaptureTurnWire>> cachedTurns() override;
    QCoro::Task<> replaceTurns(QList<CaptureTurnWire> turns) override;
    QCoro::Task<> clear() override;

private:
    SerialModelExecutor m_executor;
};

} // namespace lexo
