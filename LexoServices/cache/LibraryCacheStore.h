#pragma once

#include "LexoPersistence/PersistenceContainer.h"
#include "LexoPersistence/SerialModelExecutor.h"
#include "LexoServices/cache/CacheStoreSupport.h"
#include "LexoServices/cache/LibraryCaching.h"

#include <memory>

namespace lexo {

// The library's cache: CachedLibraryGroup rows for the group list and CachedLibraryWord rows for each
// group's words (one row per word id across all groups). Work runs in order on the store's executor.
class LibraryCacheStore final : public LibraryCaching {
public:
    // None (after one log line) when the store file cannot be opened: the owner then works
    // server-first.
    [[nodiscard]] static std::unique_ptr<LibraryCacheStore> makeIfAvailable(
        const StoreLocation &location = CacheStoreSupport::defaultLocation(), ModelWorkerThread *thread = nullptr);

    // Its work runs on `thread` when given (which must outlive it), else on a thread of its own.
    explicit LibraryCacheStore(ModelContainer modelContainer, ModelWorkerThread *thread = nullptr);

    QCoro::Task<QList<LibraryGroupResponse>> cachedGroups() override;
    QCoro::Task<> replaceGroups(QList<LibraryGroupResponse> groups) override;
    QCoro::Task<QList<LibraryWordResponse>> cachedWords(QString groupID) override;
    QCoro::Task<QList<LibraryWordResponse>> firstCachedWords(QString groupID, qsizetype count) override;
    QCoro::Task<> replaceWords(QList<LibraryWordResponse> words, QString groupID) override;
    QCoro::Task<> clear() override;

private:
    SerialModelExecutor m_executor;
};

} // namespace lexo
