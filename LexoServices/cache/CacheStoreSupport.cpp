#include "LexoServices/cache/CacheStoreSupport.h"

#include "LexoPersistence/ModelContext.h"
#include "LexoPlatform/LexoLog.h"
#include "LexoServices/config/ConfigSources.h"
#include "domain/errors/ErrorDescription.h"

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
        LexoLog::error(LexoLog::persistence(), unavailableText);
        return std::nullopt;
    }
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
