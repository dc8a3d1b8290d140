#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace lexo {

// Where the hosted identity service and Google's OAuth endpoints are, and the keys that identify this
// application to them. Read from the configuration file shipped in the application's resources.
struct IdentityConfig {
    QUrl identityToolkitUrl; // base of "accounts:signUp" and friends, ending in "/"
    QUrl secureTokenUrl; // base of "token", ending in "/"
    QString apiKey;
    QString googleClientId;
    // Google issues desktop clients a "secret" that is no secret (it ships with every copy); the
    // token endpoint still wants it. PKCE is what protects the code.
    std::optional<QString> googleClientSecret;
    QUrl googleAuthUrl;
    QUrl googleTokenUrl;

    friend bool operator==(const IdentityConfig &, const IdentityConfig &) = default;

    // The file inside the application's resources.
    static constexpr const char *resourcePath = ":/identity/IdentityConfig.json";

    // None when a key is missing, empty, or not an absolute URL where one is needed.
    [[nodiscard]] static std::optional<IdentityConfig> fromJson(const QJsonObject &object);
    [[nodiscard]] static std::optional<IdentityConfig> fromFile(const QString &path);
};

} // namespace lexo
