#pragma once

#include "LexoServices/api/LineStream.h"
#include "LexoServices/streams/EventStream.h"
#include "LexoServices/streams/NDJSONLineDecoder.h"

#include "domain/core/TypeDisplayName.h"

#include <QCoro/QCoroTask>

#include <QScopeGuard>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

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
    // The one log line of a bad line, with four arguments: the first `excerptLength` characters of
    // the line (private), the record type (public), the line's length and why it is no record
    // (public: the decoding error, or that it is blank or not valid text).
    const char16_t *badLinePattern;
    int excerptLength;
    // Whether every LexoError of the line stream passes unchanged; otherwise only network, auth and
    // sync errors do and the rest become SyncError::streamAborted.
    bool passesEveryLexoError;
    // Whether a line of only white space is skipped without a log line; otherwise it is a bad line.
    bool skipsBlankLines = false;
};

// Awaits the opening of a line stream. A transport failure before the reply (no connection, host
// not found, time-out) is thrown as the NetworkError it maps to, so callers only ever see LexoError.
QCoro::Task<LineStream> openLineStream(QCoro::Task<LineStream> opening);

// The untyped half of an event stream: its lines, its rules and its end.
class NDJSONEventSource {
public:
    NDJSONEventSource(LineStream lines, NDJSONEventStreamRules rules, StreamEnd end);

    // The next line; none once the stream has finished. A failure of the lines finishes the stream
    // and is thrown as the rules say. The caller keeps the source alive until the task is done.
    QCoro::Task<std::optional<QString>> nextLine();
    void logBadLine(const QString &line, const QString &typeName, const QString &reason) const;
    // Closes the connection, then does the end work; once.
    void finish();

private:
    std::optional<LineStream> m_lines;
    NDJSONEventStreamRules m_rules;
    std::optional<StreamEnd> m_end;
};

// The events of a streamed NDJSON reply, decoded as the reader asks for them; the connection keeps
// reading meanwhile, so nothing is lost while the reader is busy. Bad lines are logged and
// skipped. A final event (done or error) ends the stream and closes the connection; a broken
// connection ends it with SyncError::streamAborted; dropping the stream closes the connection too.
// The end work runs once, when the stream ends in any of these ways.
template <typename Event> class NDJSONEventStream final : public EventStream<Event>::Source {
public:
    NDJSONEventStream(LineStream lines, NDJSONEventStreamRules rules, StreamEnd end)
        : m_source(std::make_shared<NDJSONEventSource>(std::move(lines), rules, std::move(end)))
    {
    }
    NDJSONEventStream(const NDJSONEventStream &) = delete;
    NDJSONEventStream &operator=(const NDJSONEventStream &) = delete;
    ~NDJSONEventStream() override { m_source->finish(); }

    // A reader's handle on the events of `lines`.
    [[nodiscard]] static EventStream<Event> open(LineStream lines, NDJSONEventStreamRules rules, StreamEnd end)
    {
        return EventStream<Event>(std::make_unique<NDJSONEventStream>(std::move(lines), rules, std::move(end)));
    }

    // The next event, waiting for it; none once the stream has ended normally.
    [[nodiscard]] QCoro::Task<std::optional<Event>> next() override { return pull(m_source); }

private:
    static QCoro::Task<std::optional<Event>> pull(std::shared_ptr<NDJSONEventSource> source)
    {
        while (const std::optional<QString> line = co_await source->nextLine()) {
            std::variant<Event, NDJSONLineDecoder::Rejection> read = NDJSONLineDecoder::read<Event>(*line);
            if (const auto *rejection = std::get_if<NDJSONLineDecoder::Rejection>(&read)) {
                source->logBadLine(*line, typeDisplayName<Event>(), rejection->reason);
                continue;
            }
            std::optional<Event> event = std::move(std::get<Event>(read));
            if (event->isFinal())
                source->finish();
            co_return event;
        }
        co_return std::nullopt;
    }

    std::shared_ptr<NDJSONEventSource> m_source;
};

} // namespace lexo
