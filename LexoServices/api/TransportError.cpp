/*
 * Carries the details of a failed HTTP transfer and translates them into the error that the layers
 * above understand.
 */
#include "TransportError.h"

#include "domain/errors/NetworkError.h"

namespace lexo {

// The what() bytes are converted from the member, declared earlier and so already filled, because
// the parameter has been moved from by then. Keep that member order.
TransportError::TransportError(Kind kind, QString description, QUrl failingURL)
    : m_kind(kind)
    , m_description(std::move(description))
    , m_failingURL(std::move(failingURL))
    , m_what(m_description.toUtf8())
{
}

NetworkError mapURLError(const TransportError &error)
{
    // Timeouts and bad URLs need this: an empty URL becomes none or "-", not an empty string.
    const bool hasURL = !error.failingURL().isEmpty();
    const QString url = error.failingURL().toString(QUrl::FullyEncoded);
    switch (error.kind()) {
    case TransportError::Kind::timedOut:
        return NetworkError::timeout(hasURL ? std::optional<QString>(url) : std::nullopt);
    case TransportError::Kind::notConnectedToInternet:
    case TransportError::Kind::networkConnectionLost:
    case TransportError::Kind::dataNotAllowed:
        return NetworkError::noConnection();
    case TransportError::Kind::cancelled:
        return NetworkError::cancelled();
    case TransportError::Kind::badURL:
        return NetworkError::invalidURL(hasURL ? url : QStringLiteral("-"));
    case TransportError::Kind::cannotConnectToHost:
    case TransportError::Kind::cannotFindHost:
    case TransportError::Kind::responseTooLarge:
    case TransportError::Kind::other:
        // Listed without a default, so compilers that check enum switches can flag a new kind.
        break;
    }
    return NetworkError::unknown(error.description());
}

} // namespace lexo
