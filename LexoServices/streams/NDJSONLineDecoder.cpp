#include "LexoServices/streams/NDJSONLineDecoder.h"

#include "LexoPlatform/LexoLog.h"
#include "domain/errors/SyncError.h"

namespace lexo::NDJSONLineDecoder::detail {

QByteArray lineData(const QString &line, const QString &trimmed)
{
    if (trimmed.isEmpty())
        throw SyncError::ndjsonMalformed(line);
    try {
        return json::textData(trimmed, QStringConverter::Utf8);
    } catch (const JsonDecodingError &) {
        throw SyncError::ndjsonMalformed(line);
    }
}

void fail(const QString &trimmed, const QString &typeName, const JsonDecodingError &error)
{
    LexoLog::error(LexoLog::sync(), u"NDJSON decode failed · type=%{public}s · error=%{public}s",
        { typeName, error.description() });
    throw SyncError::ndjsonMalformed(trimmed);
}

} // namespace lexo::NDJSONLineDecoder::detail
