#pragma once

#include "LexoServices/ApiClient.h"
#include "LexoServices/NDJSONLineDecoder.h"

#include "domain/SyncError.h"
#include "domain/TypeDisplayName.h"

#include <QCoro/QCoroAsyncGenerator>

#include <QScopeGuard>

#include <exception>
#include <functional>
#include <optional>

namespace lexo {

// Work that must happen once when a stream ends, however it ends: finished, failed, or dropped by
// its reader before or while reading.
using StreamEnd = QScopeGuard<std::function<void()>>;

[[nodiscard]] inline StreamEnd onStreamEnd(std::function<void()> action)
{
    return StreamEnd(std::move(action));
}

// How a translation stream treats what its lines bring.
struct NDJSONEventStreamRules {
    // The log line of an undecodable line, with three arguments: the first `excerptLength`
    // characters of the line (private), the record type (public) and the line's length.
    const char16_t *badLinePattern;
    int excerptLength;
    // Whether every LexoError of the line stream passes unchanged; otherwise only network, auth and
    // sync errors do and the rest become SyncError::streamAborted.
    bool passesEveryLexoError;
};

// Awaits the opening of a line stream. A transport failure before the reply (no connection, host
// not found, time-out) is thrown as the NetworkError it maps to, so callers only ever see LexoError.
QCoro::Task<LineStream> openLineStream(QCoro::Task<LineStream> opening);

namespace detail {
void logBadLine(const NDJSONEventStreamRules &rules, const QString &line, const QString &typeName);
[[noreturn]] void rethrowStreamFailure(const NDJSONEventStreamRules &rules, const std::exception_ptr &failure);
}  // namespace detail

// The events of a streamed NDJSON reply, decoded line by line as the reader pulls them (the reply
// itself is buffered by the connection, so nothing is lost while the reader is busy). Bad lines are
// logged and skipped; a final event (done or error) ends the stream and closes the connection; a
// broken connection ends it with SyncError::streamAborted. Dropping the stream closes the
// connection too. `end` runs once, when the stream ends in any way.
template<typename Event>
QCoro::AsyncGenerator<Event> decodeNDJSONEvents(LineStream lines, NDJSONEventStreamRules rules, StreamEnd end)
{
    // Parameters live as long as the stream object; locals end with the body, so the connection
    // closes as soon as the last event has been read.
    const StreamEnd ending = std::move(end);
    LineStream source = std::move(lines);
    std::exception_ptr failure;
    try {
        auto line = co_await source.begin();
        while (line != source.end()) {
            std::optional<Event> event;
            try {
                event = NDJSONLineDecoder::decode<Event>(*line);
            } catch (const SyncError &) {
                detail::logBadLine(rules, *line, typeDisplayName<Event>());
            }
            if (event) {
                const bool last = event->isFinal();
                co_yield *event;
                if (last)
                    co_return;
            }
            co_await ++line;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        detail::rethrowStreamFailure(rules, failure);
}

}  // namespace lexo
