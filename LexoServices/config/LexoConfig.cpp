/*
 * Turns the raw sources into the settings the client uses. The constructor resolves region, API
 * base URL, web base URL and agent flag in that order, because the API default depends on the
 * region and the web URL falls back to the API one. Each resolver tries its sources in turn and
 * moves on when a value is absent or unusable. The remaining getters read the stored sources when
 * called, and the two persistent identifiers live in the user defaults instead.
 */
#include "LexoConfig.h"

#include "LexoPlatform/LexoLog.h"
#include "LexoPlatform/UserDefaults.h"

#include <QUuid>

namespace lexo {

namespace {

// Bundle keys of the deployment's default origins, one per edition.
constexpr auto defaultApiBaseKeyIntl = "LexoDefaultApiBaseURLIntl";
constexpr auto defaultApiBaseKeyCn = "LexoDefaultApiBaseURLCn";

QString key(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

// Empty text, or text that fails strict parsing, gives none, which sends the resolvers below on to
// their next source.
std::optional<QUrl> parseURL(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid())
        return std::nullopt;
    return url;
}

// The identity service's public endpoints, used when neither the environment nor the resource file
// names one.
const QUrl configDefaultToolkitURL(QStringLiteral("https://identitytoolkit.googleapis.com/v1/"));
const QUrl configDefaultSecureTokenURL(QStringLiteral("https://securetoken.googleapis.com/v1/"));
const QUrl configDefaultGoogleAuthURL(QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth"));
const QUrl configDefaultGoogleTokenURL(QStringLiteral("https://oauth2.googleapis.com/token"));

// An absolute http(s) URL from the environment, else none (with a warning when a value was refused).
std::optional<QUrl> configEndpointFromEnvironment(const ConfigSources &sources, const QString &name, bool isBase)
{
    const std::optional<QString> value = sources.environment(name);
    // An unset variable and a blank one are both skipped silently; the warning below is kept for a
    // real value that is refused.
    if (!value || value->trimmed().isEmpty())
        return std::nullopt;
    QUrl url(value->trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The host test refuses text such as "https:/path", which has a scheme but names no server.
    if (!url.isValid() || url.isRelative() || url.host().isEmpty() || (scheme != u"https" && scheme != u"http")) {
        LexoLog::warning(LexoLog::auth(), u"Ignoring %{public}s · not an absolute http(s) URL", { name });
        return std::nullopt;
    }
    // Without the final slash, resolving a relative reference against the base would replace its
    // last segment: "/v1" becomes "/v1/", so "v1" is kept.
    if (isBase && !url.path().endsWith(u'/'))
        url.setPath(QString(url.path() + u'/'));
    return url;
}

bool isYes(const QString &normalised)
{
    return normalised == u"1" || normalised == u"true" || normalised == u"yes";
}

// The two sources treat unknown text differently. An unknown environment value falls through to
// the bundle key, while a bundle string other than "cn" settles on intl. " CN " is accepted from
// either, as both are trimmed and lower-cased.
LexoRegion resolveRegion(const ConfigSources &sources)
{
    if (const auto env = sources.environment(key("LEXO_REGION"))) {
        if (const auto region = fromRawValue<LexoRegion>(env->trimmed().toLower()))
            return *region;
    }
    if (const auto bundle = sources.bundleString(key("LexoRegion")))
        return bundle->trimmed().toLower() == u"cn" ? LexoRegion::cn : LexoRegion::intl;
    return LexoRegion::intl;
}

// The environment variable and then the general bundle key override the address for both editions;
// only the last step depends on the region. When that fails too, the result is an empty URL and an
// error in the log, not an exception.
QUrl resolveApiBaseURL(const ConfigSources &sources, LexoRegion region)
{
    if (const auto env = sources.environment(key("LEXO_API_BASE_URL"))) {
        if (const auto url = parseURL(*env))
            return *url;
    }
    if (const auto bundle = sources.bundleString(key("LexoApiBaseURL"))) {
        if (const auto url = parseURL(*bundle))
            return *url;
    }
    const QString defaultKey = key(region == LexoRegion::cn ? defaultApiBaseKeyCn : defaultApiBaseKeyIntl);
    if (const auto bundle = sources.bundleString(defaultKey)) {
        if (const auto url = parseURL(*bundle))
            return *url;
    }
    LexoLog::error(LexoLog::app(), u"No default API base URL · key=%{public}s", { defaultKey });
    return {};
}

// Without a usable web address of its own, the web base is the API base, which may itself be the
// empty URL.
QUrl resolveWebBaseURL(const ConfigSources &sources, const QUrl &apiBaseURL)
{
    if (const auto env = sources.environment(key("LEXO_WEB_BASE_URL"))) {
        if (const auto url = parseURL(*env))
            return *url;
    }
    if (const auto bundle = sources.bundleString(key("LexoWebBaseURL")); bundle && !bundle->trimmed().isEmpty()) {
        if (const auto url = parseURL(*bundle))
            return *url;
    }
    return apiBaseURL;
}

bool resolveAgentEnabled(const ConfigSources &sources)
{
    if (const auto env = sources.environment(key("LEXO_AGENT"))) {
        const QString normalised = env->trimmed().toLower();
        // A value that is not blank is final: "0", "off" and even "on" all turn the agent off,
        // because isYes knows only "1", "true" and "yes". A blank one leaves the choice to the
        // bundle key.
        if (!normalised.isEmpty())
            return isYes(normalised);
    }
    const QJsonValue bundle = sources.bundleValue(key("LexoAgentEnabled"));
    // The key may hold a JSON boolean or a string; other types, such as the number 1, end in
    // false.
    if (bundle.isBool())
        return bundle.toBool();
    if (bundle.isString())
        return isYes(bundle.toString().trimmed().toLower());
    return false;
}

QString persistentIdentifier(UserDefaults &defaults, const QString &defaultsKey)
{
    // Concurrent requests inject their headers one after another on the GUI thread, so the first
    // read stores the value before any other read looks.
    if (const auto stored = defaults.string(defaultsKey))
        return *stored;
    const QString created = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    defaults.setValue(defaultsKey, created);
    return created;
}

} // namespace

// Members are initialised in the order the header declares them, and each resolver relies on the
// ones before it. They read m_sources, not the parameter, which has been moved from by then.
// Moving m_region or m_apiBaseURL further down in the class would let a resolver read a member not
// yet initialised.
LexoConfig::LexoConfig(ConfigSources sources)
    : m_sources(std::move(sources))
    , m_region(resolveRegion(m_sources))
    , m_apiBaseURL(resolveApiBaseURL(m_sources, m_region))
    , m_webBaseURL(resolveWebBaseURL(m_sources, m_apiBaseURL))
    , m_agentEnabled(resolveAgentEnabled(m_sources))
{
    // The validity test avoids a second message for the empty URL that resolveApiBaseURL has
    // already logged. A plain http address is only warned about and stays in use.
    if (m_apiBaseURL.isValid() && m_apiBaseURL.scheme() != u"https") {
        LexoLog::warning(LexoLog::network(), u"API base URL is not https · %{public}s", { m_apiBaseURL.toString() });
    }
}

const LexoConfig &LexoConfig::current()
{
    static const LexoConfig config(ConfigSources::process());
    return config;
}

std::optional<QString> LexoConfig::sentryDSN() const
{
    // An empty bundle string counts as not set, so the environment variable still gets its turn.
    if (const auto bundle = m_sources.bundleString(key("LexoSentryDSN")); bundle && !bundle->isEmpty())
        return bundle;
    if (const auto env = m_sources.environment(key("LEXO_SENTRY_DSN")); env && !env->isEmpty())
        return env;
    return std::nullopt;
}

std::optional<QString> LexoConfig::icpBeian() const
{
    if (const auto bundle = m_sources.bundleString(key("LexoIcpBeian"))) {
        const QString trimmed = bundle->trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return std::nullopt;
}

QString LexoConfig::appVersion() const
{
    // The fallback covers a missing or non-string key; an empty string is returned as it is.
    return m_sources.bundleString(key("CFBundleShortVersionString")).value_or(QStringLiteral("0.0.0"));
}

QString LexoConfig::buildNumber() const
{
    return m_sources.bundleString(key("CFBundleVersion")).value_or(QStringLiteral("0"));
}

QString LexoConfig::installID(UserDefaults &defaults)
{
    return persistentIdentifier(defaults, QStringLiteral("lexo.macInstallID.v1"));
}

QString LexoConfig::sessionID(UserDefaults &defaults)
{
    return persistentIdentifier(defaults, QStringLiteral("lexo.sessionId.v1"));
}

// The endpoints are built in two layers. The resource file supplies the whole starting
// configuration, or, when fromFile gives none, the four built-in URLs do. Each environment
// variable then replaces just its own endpoint, so one override leaves the other three alone.
IdentityConfig LexoConfig::identity() const
{
    IdentityConfig config;
    if (const std::optional<IdentityConfig> file
        = IdentityConfig::fromFile(QString::fromLatin1(IdentityConfig::resourcePath))) {
        config = *file;
    } else {
        config.identityToolkitUrl = configDefaultToolkitURL;
        config.secureTokenUrl = configDefaultSecureTokenURL;
        config.googleAuthUrl = configDefaultGoogleAuthURL;
        config.googleTokenUrl = configDefaultGoogleTokenURL;
    }
    // The first two endpoints are bases and get a final slash; the two Google ones below are
    // complete addresses and keep their path unchanged.
    if (const auto url = configEndpointFromEnvironment(m_sources, key("LEXO_IDENTITY_TOOLKIT_URL"), true))
        config.identityToolkitUrl = *url;
    if (const auto url = configEndpointFromEnvironment(m_sources, key("LEXO_SECURE_TOKEN_URL"), true))
        config.secureTokenUrl = *url;
    if (const auto url = configEndpointFromEnvironment(m_sources, key("LEXO_GOOGLE_AUTH_URL"), false))
        config.googleAuthUrl = *url;
    if (const auto url = configEndpointFromEnvironment(m_sources, key("LEXO_GOOGLE_TOKEN_URL"), false))
        config.googleTokenUrl = *url;
    return config;
}

QStringList LexoConfig::sentryAllowedHostsCn() const
{
    const std::optional<QString> hosts = m_sources.bundleString(key("LexoSentryAllowedHostsCn"));
    if (!hosts)
        return {};
    // Doubled or trailing commas add no entry, and the trim below lets the list be written with
    // spaces: "a, b," gives "a" and "b".
    QStringList list = hosts->split(u',', Qt::SkipEmptyParts);
    for (QString &host : list)
        host = host.trimmed();
    return list;
}

} // namespace lexo
