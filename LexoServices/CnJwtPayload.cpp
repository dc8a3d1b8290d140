/*
 * Reads the subject and sign-in provider from a token's payload. A missing claim stays empty,
 * while an undecodable payload gives no claims at all.
 */
#include "LexoServices/CnJwtPayload.h"

#include "LexoPlatform/JwtPayload.h"

#include "domain/JsonDecodingError.h"
#include "domain/JsonReader.h"

namespace lexo {

std::optional<CnJwtPayload::Claims> CnJwtPayload::decodeClaims(const QString &token)
{
    const auto payload = JwtPayload::decode(token);
    if (!payload)
        return std::nullopt;
    try {
        const JsonReader r(*payload);
        return Claims{r.optional<QString>("sub"), r.optional<QString>("sign_in_provider")};
    } catch (const JsonDecodingError &) {
        // A claim of the wrong type counts as an unreadable token, not as an error for the caller.
        return std::nullopt;
    }
}

}  // namespace lexo
