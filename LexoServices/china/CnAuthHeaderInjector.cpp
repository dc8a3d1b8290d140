#include "LexoServices/china/CnAuthHeaderInjector.h"

#include "LexoServices/china/CnAccessTokenProviding.h"
#include "LexoServices/identity/IdentityHeaders.h"

namespace lexo {

CnAuthHeaderInjector::CnAuthHeaderInjector(CnAccessTokenProviding &auth, UserDefaults &defaults)
    : m_auth(auth)
    , m_defaults(defaults)
{
}

QCoro::Task<void> CnAuthHeaderInjector::inject(HttpRequest &request, bool forceRefresh)
{
    // An empty token still counts as a token: "Bearer " goes out as it is.
    const std::optional<QString> token = co_await m_auth.validAccessToken(forceRefresh);
    // Without a session the server could only refuse the request: it fails here, as what it is.
    if (!token) {
        if (const std::unique_ptr<LexoError> missing = m_auth.missingSessionError())
            missing->raise();
    }
    setIdentityHeaders(request, token, m_defaults);
}

} // namespace lexo
