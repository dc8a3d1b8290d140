/*
 * Turns the outcome of each reported request into a single flag and signals when it flips.
 * Failures arrive as exception pointers, are rethrown to find their type, and transport errors are
 * mapped first so that one switch judges both kinds.
 */
#include "LexoServices/api/BackendReachability.h"

#include "LexoServices/api/TransportError.h"
#include "domain/errors/NetworkError.h"

namespace lexo {

void BackendReachability::answered()
{
    setUnreachable(false);
}

void BackendReachability::failed(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const TransportError &error) {
        failedWith(mapURLError(error));
    } catch (const NetworkError &error) {
        failedWith(error);
    } catch (...) {
        // Says nothing about the way to the backend.
    }
}

void BackendReachability::failedWith(const NetworkError &error)
{
    switch (error.kind()) {
    case NetworkError::Kind::timeout:
    case NetworkError::Kind::noConnection:
    case NetworkError::Kind::unknown:
        setUnreachable(true);
        return;
    // These errors mean something did answer, so they clear the flag even though the request
    // failed.
    case NetworkError::Kind::httpStatus:
    case NetworkError::Kind::decodingFailed:
    case NetworkError::Kind::invalidResponse:
        setUnreachable(false);
        return;
    case NetworkError::Kind::invalidURL:
    case NetworkError::Kind::cancelled:
        return;
    }
}

void BackendReachability::setUnreachable(bool unreachable)
{
    // Repeated outcomes stay silent: three time-outs in a row emit changed() once.
    if (unreachable == m_unreachable)
        return;
    m_unreachable = unreachable;
    Q_EMIT changed();
}

} // namespace lexo
