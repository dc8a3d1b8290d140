/*
 * Writes the caller's identity into the request it is given, as UTF-8 header values.
 */
#include "LexoServices/identity/IdentityHeaders.h"

#include "LexoServices/api/HttpRequest.h"
#include "LexoServices/config/LexoConfig.h"

namespace lexo {

void setIdentityHeaders(HttpRequest &request, const std::optional<QString> &token, UserDefaults &defaults)
{
    // Without a token no Authorization header is set, so the request goes on without one rather
    // than with an empty value.
    if (token)
        request.setHeader(QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + token->toUtf8());
    request.setHeader(QByteArrayLiteral("X-Lexo-Mac-Install-ID"), LexoConfig::installID(defaults).toUtf8());
    request.setHeader(QByteArrayLiteral("X-Session-Id"), LexoConfig::sessionID(defaults).toUtf8());
    request.setHeader(QByteArrayLiteral("X-Lexo-Client-Platform"), LexoConfig::platform().toUtf8());
}

} // namespace lexo
