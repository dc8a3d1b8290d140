/*
 * Reads the sign-in settings from a JSON file and yields either a complete configuration or none.
 * fromFile() parses the file and passes the object to fromJson(), which takes each field through
 * text() or url() and gives up if a required one is missing or malformed; googleClientSecret alone
 * may be absent. A missing file, broken JSON and a bad field give the caller the same empty
 * result.
 */
#include "LexoPlatform/IdentityConfig.h"

#include <QFile>
#include <QJsonDocument>

namespace lexo {

namespace {

std::optional<QString> text(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString() || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

// Only an absolute URL with a host passes. `server:8080/x` fails: QUrl takes `server` as the
// scheme and finds no host.
std::optional<QUrl> url(const QJsonObject &object, const char *key)
{
    const auto raw = text(object, key);
    if (!raw)
        return std::nullopt;
    QUrl parsed(*raw, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.isRelative() || parsed.host().isEmpty())
        return std::nullopt;
    return parsed;
}

// Resolving `accounts` against the path /v1 gives /accounts, but against /v1/ it gives
// /v1/accounts. An empty path becomes /.
QUrl withTrailingSlash(QUrl base)
{
    if (!base.path().endsWith(QLatin1Char('/')))
        base.setPath(base.path() + QLatin1Char('/'));
    return base;
}

} // namespace

std::optional<IdentityConfig> IdentityConfig::fromJson(const QJsonObject &object)
{
    const auto toolkit = url(object, "identityToolkitUrl");
    const auto secureToken = url(object, "secureTokenUrl");
    const auto apiKey = text(object, "apiKey");
    const auto clientId = text(object, "googleClientId");
    const auto authUrl = url(object, "googleAuthUrl");
    const auto tokenUrl = url(object, "googleTokenUrl");
    if (!toolkit || !secureToken || !apiKey || !clientId || !authUrl || !tokenUrl)
        return std::nullopt;
    // The values are positional, so their order has to match the struct's members.
    return IdentityConfig { withTrailingSlash(*toolkit), withTrailingSlash(*secureToken), *apiKey, *clientId,
        text(object, "googleClientSecret"), *authUrl, *tokenUrl };
}

std::optional<IdentityConfig> IdentityConfig::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return std::nullopt;
    return fromJson(document.object());
}

} // namespace lexo
