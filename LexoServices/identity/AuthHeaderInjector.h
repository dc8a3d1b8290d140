#pragma once

#include "LexoServices/api/AuthHeaderInjecting.h"

namespace lexo {

class FirebaseAuthService;
class UserDefaults;

// The global edition's injector: the hosted identity service's ID token, when one can be had.
class AuthHeaderInjector final : public AuthHeaderInjecting {
public:
    AuthHeaderInjector(FirebaseAuthService &auth, UserDefaults &defaults);

    QCoro::Task<void> inject(HttpRequest &request, bool forceRefresh) override;

private:
    FirebaseAuthService &m_auth;
    UserDefaults &m_defaults;
};

} // namespace lexo
