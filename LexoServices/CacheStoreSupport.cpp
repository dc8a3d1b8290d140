/*
 * Opens the caches' persistence container, turns caught store failures into log text and spreads
 * row work over threads. A container that cannot be opened is logged and returned as none, so
 * callers must be able to go on without a store.
 */
#include "LexoServices/CacheStoreSupport.h"

#include "LexoPlatform/LexoLog.h"
#include "LexoServices/ConfigSources.h"
#include "domain/PersistenceError.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <latch>

namespace lexo::CacheStoreSupport {

StoreLocation defaultLocation()
{
    return StoreLocation::standard(ConfigSources::process().bundleString(QStringLiteral("CFBundleIdentifier")));
}

std::optional<ModelContainer> openContainer(const StoreLocation &location, QStringView unavailableText)
{
    try {
        return PersistenceContainer::makeDiskContainer(location);
    } catch (...) {
        LexoLog::error(LexoLog::persistence(), unavailableText);
        return std::nullopt;
    }
}

// Rethrows to find the exception's type, so `failure` must hold one: rethrowing a null pointer is
// undefined.
QString describe(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const PersistenceError &error) {
        return error.detail();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

// Returns once every range is done. `work` runs on several threads at once and must not throw,
// since a range left by an exception would miss its count_down().
void forEachChunk(qsizetype count, const std::function<void(qsizetype begin, qsizetype end)> &work)
{
    // Below a few hundred rows the hand-off costs more than it saves.
    constexpr qsizetype minimumChunk = 256;
    const qsizetype chunks = std::min<qsizetype>(QThread::idealThreadCount(), count / minimumChunk);
    if (chunks <= 1) {
        work(0, count);
        return;
    }
    // Rounded up so that the ranges cover every row: 1000 rows on 8 threads make 3 chunks of 334,
    // the last one 668 to 1000.
    const qsizetype size = (count + chunks - 1) / chunks;
    std::latch done(chunks - 1);
    for (qsizetype chunk = 1; chunk < chunks; ++chunk) {
        const qsizetype begin = chunk * size;
        const qsizetype end = std::min(count, begin + size);
        QThreadPool::globalInstance()->start([&work, &done, begin, end] {
            work(begin, end);
            done.count_down();
        });
    }
    // The calling thread takes the first range itself, hence a latch of chunks - 1. The tasks hold
    // references to `work` and `done`, so the wait must come before returning.
    work(0, size);
    done.wait();
}

void logFailure(QStringView pattern, const std::exception_ptr &failure)
{
    LexoLog::error(LexoLog::persistence(), pattern, {describe(failure)});
}

}  // namespace lexo::CacheStoreSupport
