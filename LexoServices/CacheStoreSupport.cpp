#include "LexoServices/CacheStoreSupport.h"

#include "LexoPlatform/LexoLog.h"
#include "LexoServices/ConfigSources.h"
#include "domain/PersistenceError.h"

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

void logFailure(QStringView pattern, const std::exception_ptr &failure)
{
    LexoLog::error(LexoLog::persistence(), pattern, {describe(failure)});
}

}  // namespace lexo::CacheStoreSupport
