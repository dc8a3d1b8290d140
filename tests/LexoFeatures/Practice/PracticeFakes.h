#pragma once

#include "LexoFeatures/Library/LibraryFakes.h"
#include "LexoServices/account/ListeningArchiving.h"
#include "LexoServices/cache/PracticeArchiveCacheStore.h"
#include "domain/errors/NetworkError.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <optional>

namespace lexo::test {

// The account's archive on a scripted backend: `server` holds the archived ids; a fetch fails while
// `offline`; a change of an id in `refused` is answered 403 (every change while offline fails to
// connect). Every call is logged ("fetch", "set:<id>:<0|1>"); a gate holds the calls of its kind
// ("fetch", "set") until released.
class PracticeFakeArchive final : public ListeningArchiving {
public:
    QSet<QString> server;
    QSet<QString> refused;
    bool offline = false;
    QStringList calls;
    std::optional<LibraryGate> fetchGate;
    std::optional<LibraryGate> setGate;

    QCoro::Task<QList<QString>> fetchArchivedIds() override
    {
        calls.append(QStringLiteral("fetch"));
        if (fetchGate) {
            QCoro::Task<> waiting = fetchGate->wait();
            co_await std::move(waiting);
        }
        if (offline)
            throw NetworkError::noConnection();
        QList<QString> ids(server.cbegin(), server.cend());
        std::sort(ids.begin(), ids.end());
        co_return ids;
    }

    QCoro::Task<> setArchived(QString unitId, bool archived) override
    {
        calls.append(QStringLiteral("set:%1:%2").arg(unitId).arg(archived ? 1 : 0));
        if (setGate) {
            QCoro::Task<> waiting = setGate->wait();
            co_await std::move(waiting);
        }
        if (offline)
            throw NetworkError::noConnection();
        if (refused.contains(unitId))
            throw NetworkError::httpStatus(403);
        if (archived)
            server.insert(unitId);
        else
            server.remove(unitId);
    }
};

// The real cache on a temporary store, counting the writes and clears that reach it.
class PracticeCountingCache final : public PracticeArchiveCaching {
public:
    explicit PracticeCountingCache(std::unique_ptr<PracticeArchiveCacheStore> store)
        : m_store(std::move(store))
    {
    }

    int writes = 0;
    int clears = 0;

    QCoro::Task<std::optional<QStringList>> cachedArchivedIds() override { return m_store->cachedArchivedIds(); }
    QCoro::Task<> replaceArchivedIds(QStringList ids) override
    {
        ++writes;
        return m_store->replaceArchivedIds(std::move(ids));
    }
    QCoro::Task<> clear() override
    {
        ++clears;
        return m_store->clear();
    }

private:
    std::unique_ptr<PracticeArchiveCacheStore> m_store;
};

} // namespace lexo::test
