/*
 * Turns an exception into the value a screen shows. A LexoError passes its own fields through
 * of(); other exceptions, and a null pointer, go to genericFailure(), which logs them and answers
 * with the unknown error. failureState() builds on errorState() and swaps in the operation's
 * wording for those cases.
 */
#include "LexoPlatform/ErrorState.h"

#include "LexoPlatform/LexoLog.h"
#include "domain/errors/DomainError.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace lexo {
namespace {

QString typeName(const std::type_info &type)
{
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence std::free; if it fails, the raw type name
    // is used.
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 && demangled ? demangled.get() : type.name());
}

ErrorState genericFailure(const QString &type, const QString &text)
{
    // The text may name files or echo input: private.
    LexoLog::error(LexoLog::app(), u"Unmapped failure · %{public}s · %{private}s", { type, text });
    return ErrorState::of(DomainError::unknown(type));
}

} // namespace

ErrorState ErrorState::of(const LexoError &error)
{
    return { error.code(), error.userMessage(), error.hint(), error.isRetryable() };
}

ErrorState ErrorState::toldAs(const QString &message) const
{
    return { code, message, QString(), retryable };
}

ErrorState errorState(const std::exception_ptr &error)
{
    if (!error)
        return genericFailure(QStringLiteral("no exception"), {});
    try {
        std::rethrow_exception(error);
    } catch (const LexoError &lexoError) {
        return ErrorState::of(lexoError);
    } catch (const std::exception &other) {
        // Caught by reference, so typeid gives the thrown type and not std::exception.
        return genericFailure(typeName(typeid(other)), QString::fromUtf8(other.what()));
    } catch (...) {
        return genericFailure(QStringLiteral("unknown exception"), {});
    }
}

ErrorState failureState(const std::exception_ptr &error, const QString &otherwise)
{
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const LexoError &lexoError) {
            return ErrorState::of(lexoError);
        } catch (...) {
        }
    }
    // Reached with a null pointer or a foreign exception. A std::runtime_error, say, is logged
    // with its type and text, but the screen gets `otherwise`, an empty hint and the unknown
    // error's code.
    return errorState(error).toldAs(otherwise);
}

// Logs as failureState() does, so calling both for one foreign failure logs it twice.
QString failureMessage(const std::exception_ptr &error, const QString &otherwise)
{
    return failureState(error, otherwise).message;
}

} // namespace lexo
