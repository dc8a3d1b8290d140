#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace lexo {

// Reads the claims of a JSON Web Token without verifying it: only for tokens this program was just
// handed by its own identity service, to learn who they are for.
class JwtPayload {
public:
    // The token must have exactly three non-empty dot-separated parts; the middle one is base64url
    // (padding optional) of a JSON object. None otherwise.
    [[nodiscard]] static std::optional<QJsonObject> decode(const QString &token);
};

} // namespace lexo
