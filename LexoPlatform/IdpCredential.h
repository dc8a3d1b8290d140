#pragma once

#include <QString>

namespace lexo {

// A credential of an outside identity provider, exchanged for an identity-service user.
struct IdpCredential {
    QString providerId; // "google.com"
    QString idToken;
    QString accessToken;

    friend bool operator==(const IdpCredential &, const IdpCredential &) = default;
};

} // namespace lexo
