#pragma once

#include "domain/errors/LexoError.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace lexo {

// What the China edition's injector needs of its identity session: a usable access token, refreshed
// when forced or about to expire; none when there is no session, or when a refresh failed for now.
// Never fails.
class CnAccessTokenProviding {
public:
    virtual ~CnAccessTokenProviding() = default;
    virtual QCoro::Task<std::optional<QString>> validAccessToken(bool forceRefresh) = 0;
    // What a request that found no token meets instead of being sent: AuthError::sessionUnavailable
    // while no session was given (or the user signed out), AuthError::tokenExpired once the server
    // ended the last one; none while there is a session (its token could not be had for now).
    [[nodiscard]] virtual std::unique_ptr<LexoError> missingSessionError() const = 0;
};

} // namespace lexo
