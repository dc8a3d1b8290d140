#pragma once

#include "domain/json/JsonCoding.h"

#include <QByteArray>
#include <QString>

#include <variant>

namespace lexo {

// Decodes one line of a streamed NDJSON reply into a record. It logs nothing: the stream that reads
// the line writes the one log line of a bad line, with the reason given here.
namespace NDJSONLineDecoder {

// A line that is no record: why (for the log line), and the text its SyncError carries (the line
// as received when it is blank or not valid text, else the trimmed line).
struct Rejection {
    QString reason;
    QString line;
};

namespace detail {
// The UTF-8 bytes of the trimmed line, or why there are none.
[[nodiscard]] std::variant<QByteArray, Rejection> lineData(const QString &line, const QString &trimmed);
[[noreturn]] void fail(const Rejection &rejection);
} // namespace detail

// The record of the trimmed line, or why the line holds none.
template <typename T> [[nodiscard]] std::variant<T, Rejection> read(const QString &line)
{
    const QString trimmed = line.trimmed();
    std::variant<QByteArray, Rejection> data = detail::lineData(line, trimmed);
    if (auto *rejection = std::get_if<Rejection>(&data))
        return std::move(*rejection);
    try {
        return fromJsonData<T>(std::get<QByteArray>(data));
    } catch (const JsonDecodingError &error) {
        return Rejection { error.description(), trimmed };
    }
}

// The record of the trimmed line; a line that holds none throws SyncError::ndjsonMalformed with the
// rejection's line.
template <typename T> [[nodiscard]] T decode(const QString &line)
{
    std::variant<T, Rejection> read = NDJSONLineDecoder::read<T>(line);
    if (auto *rejection = std::get_if<Rejection>(&read))
        detail::fail(*rejection);
    return std::move(std::get<T>(read));
}

} // namespace NDJSONLineDecoder

} // namespace lexo
