#pragma once

#include "LexoServices/api/AuthHeaderInjecting.h"

namespace lexo {

class CnAccessTokenProviding;
class UserDefaults;

// The China edition's injector: the access token of the SMS session, when there is one. Without a
// session the request is not sent: the injection throws AuthError::sessionUnavailable (none was
// given, or the user signed out) or AuthError::tokenExpired (the server ended it).
class CnAuthHeaderInjector final : public AuthHeaderInjecting {
public:
    CnAuthHeaderInjector(CnAccessTokenProviding &auth, UserDefaults &defaults);

    QCoro::Task<void> inject(HttpRequest &request, bool forceRefresh) override;

private:
    CnAccessTokenProviding &m_auth;
    UserDefaults &m_defaults;
};

} // namespace lexo
