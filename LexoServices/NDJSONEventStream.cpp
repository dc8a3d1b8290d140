/*
 * Turns the failures of a line stream into the errors its callers expect: openLineStream() maps
 * those before the reply, rethrowStreamFailure() those while reading. Undecodable lines are only
 * logged.
 */
#include "LexoServices/NDJSONEventStream.h"

#include "LexoServices/TransportError.h"

#include "LexoPlatform/LexoLog.h"
#include "domain/AuthError.h"
#include "domain/NetworkError.h"

namespace lexo {

QCoro::Task<LineStream> openLineStream(QCoro::Task<LineStream> opening)
{
    std::optional<NetworkError> mapped;
    try {
        co_return co_await std::move(opening);
    } catch (const TransportError &error) {
        mapped = mapURLError(error);
    }
    // Reached only through the catch above, as success has already returned, so `mapped` holds a
    // value.
    throw *mapped;
}

}  // namespace lexo

namespace lexo::detail {

void logBadLine(const NDJSONEventStreamRules &rules, const QString &line, const QString &typeName)
{
    LexoLog::error(LexoLog::sync(), rules.badLinePattern,
                   {LexoError::preview(line, rules.excerptLength), typeName, line.size()});
}

void rethrowStreamFailure(const NDJSONEventStreamRules &rules, const std::exception_ptr &failure)
{
    // The specific errors must be caught before LexoError, or they would be wrapped as well. A
    // bare throw keeps the exception's own type; one that matches no handler leaves unchanged.
    try {
        std::rethrow_exception(failure);
    } catch (const NetworkError &) {
        throw;
    } catch (const AuthError &) {
        throw;
    } catch (const SyncError &) {
        throw;
    } catch (const LexoError &error) {
        if (rules.passesEveryLexoError)
            throw;
        throw SyncError::streamAborted(error.userMessage());
    } catch (const TransportError &error) {
        throw SyncError::streamAborted(error.description());
    } catch (const std::exception &error) {
        throw SyncError::streamAborted(QString::fromUtf8(error.what()));
    }
}

}  // namespace lexo::detail
