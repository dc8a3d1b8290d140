/*
 * Keeps one flag for whether the latest telling outcome was a network failure. Successes and
 * failures arrive by separate methods but share one setter, which signals only when the flag
 * flips.
 */
#include "LexoServices/capture/TranslationReachability.h"

#include "domain/errors/NetworkError.h"

namespace lexo {

void TranslationReachability::answered()
{
    setFailingForNetwork(false);
}

void TranslationReachability::failed(const std::exception_ptr &failure)
{
    try {
        // Rethrowing gives access to the type of the stored exception. The pointer must hold one:
        // rethrowing a null pointer is undefined.
        std::rethrow_exception(failure);
    } catch (const NetworkError &error) {
        switch (error.kind()) {
        case NetworkError::Kind::timeout:
        case NetworkError::Kind::noConnection:
        case NetworkError::Kind::unknown:
            setFailingForNetwork(true);
            return;
        case NetworkError::Kind::httpStatus:
        case NetworkError::Kind::decodingFailed:
        case NetworkError::Kind::invalidResponse:
            setFailingForNetwork(false);
            return;
        case NetworkError::Kind::invalidURL:
        case NetworkError::Kind::cancelled:
            return;
        }
    } catch (...) {
        // Says nothing about the way to the backend.
    }
}

void TranslationReachability::setFailingForNetwork(bool failing)
{
    // Two time-outs in a row therefore emit changed() once.
    if (failing == m_failingForNetwork)
        return;
    m_failingForNetwork = failing;
    Q_EMIT changed();
}

} // namespace lexo
