/*
 * Picks two claims out of a decoded token payload and turns a failure at either step into an empty
 * result, so CnAuthService::deriveState() can go on without them.
 */
#include "LexoServices/china/CnJwtPayload.h"

#include "LexoPlatform/JwtPayload.h"

#include "domain/json/JsonDecodingError.h"
#include "domain/json/JsonReader.h"

namespace lexo {

std::optional<CnJwtPayload::Claims> CnJwtPayload::decodeClaims(const QString &token)
{
    const auto payload = JwtPayload::decode(token);
    if (!payload)
        return std::nullopt;
    try {
        const JsonReader r(*payload);
        return Claims { r.optional<QString>("sub"), r.optional<QString>("sign_in_provider") };
    } catch (const JsonDecodingError &) {
        return std::nullopt;
    }
}

} // namespace lexo
