#pragma once

#include "domain/errors/ErrorDescription.h"
#include "domain/errors/LexoError.h"
#include "domain/errors/NetworkError.h"

#include <QString>

#include <exception>
#include <memory>
#include <type_traits>

namespace lexo {

// The LexoError behind a caught failure, concrete type intact. A foreign exception (one that should
// have been mapped where it arose) becomes `fallback(detail)`, the detail being its description, or
// "unknown failure" when it is not even a std::exception. The one way a view model turns what a task
// threw into the error it keeps.
template <class Fallback>
[[nodiscard]] std::unique_ptr<LexoError> caughtError(const std::exception_ptr &failure, Fallback &&fallback)
{
    using Mapped = std::decay_t<decltype(fallback(QString()))>;
    try {
        std::rethrow_exception(failure);
    } catch (const LexoError &error) {
        return error.clone();
    } catch (const std::exception &other) {
        return std::make_unique<Mapped>(fallback(errorDescription(other)));
    } catch (...) {
        return std::make_unique<Mapped>(fallback(QStringLiteral("unknown failure")));
    }
}

// A request its owner gave up on (a NetworkError of kind cancelled): a screen shows nothing for it.
[[nodiscard]] inline bool isCancellation(const LexoError &error)
{
    const auto *network = dynamic_cast<const NetworkError *>(&error);
    return network && network->kind() == NetworkError::Kind::cancelled;
}

// The server does not hold what the request named (an HTTP 404).
[[nodiscard]] inline bool isNotFound(const LexoError &error)
{
    const auto *network = dynamic_cast<const NetworkError *>(&error);
    return network && network->kind() == NetworkError::Kind::httpStatus && network->status() == 404;
}

} // namespace lexo
