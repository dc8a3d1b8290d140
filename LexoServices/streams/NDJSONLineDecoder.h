#pragma once

#include "domain/core/TypeDisplayName.h"
#include "domain/json/JsonCoding.h"

#include <QByteArray>
#include <QString>

namespace lexo {

// Decodes one line of a streamed NDJSON reply into a record. Every failure is
// SyncError::ndjsonMalformed: a blank line (or one that is not valid text) carries the line as
// received; a line whose JSON does not decode carries the trimmed line and is also logged on
// "lexo.sync" with the record's type name and the decoding error.
namespace NDJSONLineDecoder {

namespace detail {
// The UTF-8 bytes of the trimmed line; throws for a blank or unencodable line.
[[nodiscard]] QByteArray lineData(const QString &line, const QString &trimmed);
[[noreturn]] void fail(const QString &trimmed, const QString &typeName, const JsonDecodingError &error);
} // namespace detail

template <typename T> [[nodiscard]] T decode(const QString &line)
{
    const QString trimmed = line.trimmed();
    const QByteArray data = detail::lineData(line, trimmed);
    try {
        return fromJsonData<T>(data);
    } catch (const JsonDecodingError &error) {
        detail::fail(trimmed, typeDisplayName<T>(), error);
    }
}

} // namespace NDJSONLineDecoder

} // namespace lexo
