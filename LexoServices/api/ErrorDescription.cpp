/*
 * Turns an error into one line of text; the exception_ptr overload rethrows to recover the type
 * and passes a LexoError to the other overload.
 */
#include "LexoServices/api/ErrorDescription.h"

#include "domain/errors/LexoError.h"

namespace lexo {

QString errorDescription(const LexoError &error)
{
    const QString detail = error.diagnostics().value(QStringLiteral("detail"));
    if (detail.isEmpty())
        return error.code();
    return QString(error.code() % u" · " % detail);
}

QString errorDescription(const std::exception_ptr &error)
{
    // The pointer must hold an exception: rethrowing a null one is undefined.
    try {
        std::rethrow_exception(error);
    } catch (const LexoError &lexoError) {
        return errorDescription(lexoError);
    } catch (const std::exception &other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace lexo
