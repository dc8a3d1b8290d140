#include "LexoServices/AuthHeaderInjector.h"

#include "LexoServices/FirebaseAuthService.h"
#include "LexoServices/IdentityHeaders.h"

#include "domain/LexoError.h"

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

}  // namespace lexo
