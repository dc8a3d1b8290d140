/*
 * Builds the abort error through SyncError's factory; code "quota" with message "busy" becomes
 * "[quota] busy".
 */
#include "domain/errors/StreamErrorMapper.h"

namespace lexo {

SyncError StreamErrorMapper::map(const QString &message, const std::optional<QString> &code)
{
    if (!code)
        return SyncError::streamAborted(message);
    return SyncError::streamAborted(QLatin1Char('[') + *code + QLatin1String("] ") + message);
}

} // namespace lexo
