#pragma once

#include <QString>

#include <optional>

namespace lexo {

// The claims of a China-edition access token that the session reads; nothing is verified.
class CnJwtPayload {
public:
    struct Claims {
        std::optional<QString> sub;
        std::optional<QString> sign_in_provider;
        friend bool operator==(const Claims &, const Claims &) = default;
    };

    // None for anything but three dot-separated parts around base64url JSON whose two claims, when
    // present, are strings.
    [[nodiscard]] static std::optional<Claims> decodeClaims(const QString &token);
};

} // namespace lexo
