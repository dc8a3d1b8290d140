/*
 * Turns a caught failure into text for a log line, first sending it to the reporter if it is a
 * LexoError; other exceptions are only described, and a null pointer gives a fixed text.
 */
#include "LexoPlatform/CrashReporter.h"

#include "domain/errors/ErrorDescription.h"
#include "domain/errors/LexoError.h"

namespace lexo {

QString reportedFailure(const std::exception_ptr &failure, CrashReporter &reporter, const std::optional<QString> &hint)
{
    if (!failure)
        return QStringLiteral("unknown error");
    try {
        std::rethrow_exception(failure);
    } catch (const LexoError &error) {
        reporter.capture(error, hint);
    } catch (...) {
    }
    return errorDescription(failure);
}

} // namespace lexo
