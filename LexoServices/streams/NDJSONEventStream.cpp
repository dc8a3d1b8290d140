/*
 * Reads the lines of a streamed reply and turns its failures into the error types callers expect.
 * nextLine() waits for a line and hands it out; at the end of the lines or on a failure it passes
 * through finish(), which can also be called from outside while a line is awaited. The optionals
 * m_lines and m_end are the shared state: once emptied, later reads give nothing at once.
 */
#include "LexoServices/streams/NDJSONEventStream.h"

#include "LexoServices/api/TransportError.h"

#include "LexoPlatform/LexoLog.h"
#include "domain/errors/AuthError.h"
#include "domain/errors/NetworkError.h"
#include "domain/errors/SyncError.h"

#include <exception>

namespace lexo {
namespace {

[[noreturn]] void rethrowStreamFailure(const NDJSONEventStreamRules &rules, const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const NetworkError &) {
        throw;
    } catch (const AuthError &) {
        throw;
    } catch (const SyncError &) {
        throw;
    } catch (const LexoError &error) {
        // The three handlers above must come first, since this one would catch their types too.
        if (rules.passesEveryLexoError)
            throw;
        throw SyncError::streamAborted(error.userMessage());
    } catch (const TransportError &error) {
        throw SyncError::streamAborted(error.description());
    } catch (const std::exception &error) {
        throw SyncError::streamAborted(QString::fromUtf8(error.what()));
    }
}

} // namespace

QCoro::Task<LineStream> openLineStream(QCoro::Task<LineStream> opening)
{
    std::optional<NetworkError> mapped;
    try {
        co_return co_await std::move(opening);
    } catch (const TransportError &error) {
        mapped = mapURLError(error);
    }
    throw *mapped;
}

NDJSONEventSource::NDJSONEventSource(LineStream lines, NDJSONEventStreamRules rules, StreamEnd end)
    : m_lines(std::move(lines))
    , m_rules(rules)
    , m_end(std::move(end))
{
}

QCoro::Task<std::optional<QString>> NDJSONEventSource::nextLine()
{
    if (!m_lines)
        co_return std::nullopt;
    std::exception_ptr failure;
    try {
        std::optional<QString> line = co_await m_lines->next();
        // m_lines is tested again after each wait, because finish() may have emptied it meanwhile.
        while (line && m_lines && m_rules.skipsBlankLines && line->trimmed().isEmpty())
            line = co_await m_lines->next();
        // The stream may have been dropped while the line was awaited.
        if (line && m_lines)
            co_return line;
    } catch (...) {
        failure = std::current_exception();
    }
    // Runs before the rethrow, so the connection is closed and the end work done when the caller
    // sees the error.
    finish();
    if (failure)
        rethrowStreamFailure(m_rules, failure);
    co_return std::nullopt;
}

void NDJSONEventSource::logBadLine(const QString &line, const QString &typeName, const QString &reason) const
{
    LexoLog::error(LexoLog::sync(), m_rules.badLinePattern,
        { LexoError::preview(line, m_rules.excerptLength), typeName, line.size(), reason });
}

void NDJSONEventSource::finish()
{
    m_lines.reset();
    m_end.reset();
}

} // namespace lexo
