/*
 * Turns exceptions into log text; the pointer overload rethrows to reach a std::exception and then
 * calls the other.
 */
#include "domain/errors/ErrorDescription.h"

#include "domain/errors/LexoError.h"

namespace lexo {

QString errorDescription(const std::exception &error)
{
    const auto *lexoError = dynamic_cast<const LexoError *>(&error);
    if (!lexoError)
        return QString::fromUtf8(error.what());
    // A missing key gives an empty string, so a timeout logs as "network.timeout" alone.
    const QString detail = lexoError->diagnostics().value(QStringLiteral("detail"));
    if (detail.isEmpty())
        return lexoError->code();
    return QString(lexoError->code() % u" · " % detail);
}

QString errorDescription(const std::exception_ptr &error)
{
    try {
        // The pointer must not be null, as rethrowing a null one is undefined.
        std::rethrow_exception(error);
    } catch (const std::exception &thrown) {
        return errorDescription(thrown);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace lexo
