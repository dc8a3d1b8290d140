#include "LexoServices/identity/AuthHeaderInjector.h"

#include "LexoServices/identity/FirebaseAuthService.h"
#include "LexoServices/identity/IdentityHeaders.h"

#include "domain/errors/LexoError.h"

namespace lexo {

AuthHeaderInjector::AuthHeaderInjector(FirebaseAuthService &auth, UserDefaults &defaults)
    : m_auth(auth)
    , m_defaults(defaults)
{
}

QCoro::Task<void> AuthHeaderInjector::inject(HttpRequest &request, bool forceRefresh)
{
    std::optional<QString> token;
    try {
        token = co_await m_auth.idToken(forceRefresh);
    } catch (const LexoError &) {
        // No token: the request goes out without "Authorization" and a 401 takes its usual course.
    }
    setIdentityHeaders(request, token, m_defaults);
}

} // namespace lexo
