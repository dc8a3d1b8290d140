#include "LexoServices/cache/CacheStoreSupport.h"

#include "LexoPersistence/ModelContext.h"
#include "LexoPlatform/LexoLog.h"
#include "LexoPlatform/UnusableFile.h"
#include "LexoServices/config/ConfigSources.h"
#include "domain/errors/ErrorDescription.h"

#include <QDateTime>
#include <QFileInfo>

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <latch>

namespace lexo::CacheStoreSupport {

namespace {

void logFailure(QStringView pattern, const std::exception_ptr &failure)
{
    LexoLog::error(LexoLog::persistence(), pattern, { errorDescription(failure) });
}

// The caches hold nothing the server lacks: a damaged store file is kept aside for whoever wants to
// look at it, with its WAL files, and one warning, and a new store starts in its place, rather than
// every cache staying off on every launch. False, also warned, when it cannot be moved.
bool replaceDamagedStore(const StoreLocation &location, const QString &reason)
{
    QString path;
    try {
        path = PersistenceContainer::storeURL(location);
    } catch (...) {
        return false;
    }
    const std::optional<QString> aside = UnusableFile::moveAside(
        path, QDateTime::currentDateTimeUtc(), { QStringLiteral("-wal"), QStringLiteral("-shm") });
    if (!aside) {
        LexoLog::warning(
            LexoLog::persistence(), u"Store file unreadable (%{public}s) · cannot move it aside", { reason });
        return false;
    }
    LexoLog::warning(LexoLog::persistence(),
        u"Store file unreadable (%{public}s) · moved aside as %{public}s · a new one starts",
        { reason, QFileInfo(*aside).fileName() });
    return true;
}
} // namespace

StoreLocation defaultLocation()
{
    return StoreLocation::standard(ConfigSources::process().bundleString(QStringLiteral("CFBundleIdentifier")));
}

std::optional<ModelContainer> openContainer(const StoreLocation &location, QStringView unavailableText)
{
    try {
        return PersistenceContainer::makeDiskContainer(location);
    } catch (...) {
        // Told below, with the store's own text, unless a new store can take a damaged one's place.
    }
    QString reason;
    if (PersistenceContainer::isDamaged(location, &reason) && replaceDamagedStore(location, reason)) {
        try {
            return PersistenceContainer::makeDiskContainer(location);
        } catch (...) {
            // As any other store that cannot be opened, below.
        }
    }
    LexoLog::error(LexoLog::persistence(), unavailableText);
    return std::nullopt;
}

qsizetype chunkCount(qsizetype count, int cores)
{
    // Below a few hundred rows the hand-off costs more than it saves.
    constexpr qsizetype minimumChunk = 256;
    return std::max<qsizetype>(1, std::min<qsizetype>(cores - 1, count / minimumChunk));
}

void forEachChunk(qsizetype count, const std::function<void(qsizetype begin, qsizetype end)> &work)
{
    const qsizetype chunks = chunkCount(count, QThread::idealThreadCount());
    if (chunks <= 1) {
        work(0, count);
        return;
    }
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
    work(0, size);
    done.wait();
}

QStringList fetchPayloads(
    ModelContext &context, const QString &sql, const QVariantMap &binds, QStringView failurePattern)
{
    try {
        return context.fetchTexts(sql, binds);
    } catch (...) {
        logFailure(failurePattern, std::current_exception());
        return {};
    }
}

void writeOrLog(ModelContext &context, QStringView failurePattern, const std::function<void()> &work)
{
    try {
        context.transaction(work);
    } catch (...) {
        logFailure(failurePattern, std::current_exception());
    }
}

QCoro::Task<> clearWith(SerialModelExecutor &executor, QStringList statements, QStringView failurePattern)
{
    return executor.submit([statements = std::move(statements), failurePattern](ModelContext &context) {
        writeOrLog(context, failurePattern, [&] {
            for (const QString &statement : statements)
                context.execute(statement);
        });
    });
}

} // namespace lexo::CacheStoreSupport
