/*
 * Turns a trimmed line into bytes for the JSON decoder or into a rejection, and throws a rejection
 * for callers that want an exception.
 */
#include "LexoServices/streams/NDJSONLineDecoder.h"

#include "domain/errors/SyncError.h"

namespace lexo::NDJSONLineDecoder::detail {

std::variant<QByteArray, Rejection> lineData(const QString &line, const QString &trimmed)
{
    if (trimmed.isEmpty())
        return Rejection { QStringLiteral("blank line"), line };
    try {
        return json::textData(trimmed, QStringConverter::Utf8);
    } catch (const JsonDecodingError &) {
        return Rejection { QStringLiteral("not valid text"), line };
    }
}

void fail(const Rejection &rejection)
{
    // Only the line goes into the error; the reason is not passed on.
    throw SyncError::ndjsonMalformed(rejection.line);
}

} // namespace lexo::NDJSONLineDecoder::detail
