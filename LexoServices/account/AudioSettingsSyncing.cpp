/*
 * Sorts a stored failure by rethrowing it: a `LexoError` may be worth resending, any other type
 * never is. The pointer must hold an exception.
 */
#include "LexoServices/account/AudioSettingsSyncing.h"

#include "domain/errors/CaughtError.h"
#include "domain/errors/LexoError.h"

namespace lexo {

bool isPushKeptForResend(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const LexoError &error) {
        return error.isRetryable() || isCancellation(error);
    } catch (...) {
        return false;
    }
}

} // namespace lexo
