/*
 * Reports application errors to Sentry by building and posting the events itself. start checks the
 * configured DSN against the region's host rule and derives the endpoint; until that succeeds,
 * capture only writes to the log, while breadcrumbs are collected regardless. capture joins the
 * error, the scope and the buffered breadcrumbs into one event, runs it through scrubEvent and
 * hands it to post, which does not wait for the answer. Breadcrumbs are also scrubbed on entry, so
 * the buffer holds the reduced form. URLs inside any of this go through redactURL.
 */
#include "LexoServices/reporting/SentryService.h"

#include "LexoPlatform/LexoLog.h"
#include "LexoServices/api/HttpRequest.h"
#include "LexoServices/api/HttpSession.h"
#include "LexoServices/api/TransportError.h"
#include "LexoServices/config/LexoConfig.h"
#include "domain/core/RawEnum.h"
#include "domain/errors/LexoError.h"

#include <QCoro/QCoroTask>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>
#include <QUuid>

#include <array>

namespace lexo {

namespace {

constexpr QStringView sentryRedacted = u"<redacted>";

// Removed whatever their letter case, with every key that merely contains one of the fragments.
constexpr std::array<QStringView, 4> sentrySecretHeaders { u"authorization", u"cookie", u"set-cookie",
    u"x-auth-token" };
constexpr std::array<QStringView, 5> sentrySecretBreadcrumbKeys { u"token", u"id_token", u"password", u"email",
    u"authorization" };
// Matched anywhere in a key, unlike the two lists above, which need the whole key.
constexpr std::array<QStringView, 5> sentrySecretFragments { u"token", u"password", u"secret", u"cookie",
    u"authorization" };
// What the user typed or said stays home.
constexpr std::array<QStringView, 5> sentryUserTextKeys { u"q", u"query", u"text", u"phone", u"body_preview" };

// Compares exactly, so both the argument and the list entries must already be lower case.
template <std::size_t N> bool sentryListHas(const std::array<QStringView, N> &list, const QString &lowered)
{
    for (const QStringView entry : list) {
        if (lowered == entry)
            return true;
    }
    return false;
}

// "X-Refresh-Token" is in neither list, but its lower-case form contains "token", so it counts as
// secret.
bool sentryIsSecretKey(const QString &key)
{
    const QString lowered = key.toLower();
    if (sentryListHas(sentrySecretHeaders, lowered) || sentryListHas(sentrySecretBreadcrumbKeys, lowered))
        return true;
    for (const QStringView fragment : sentrySecretFragments) {
        if (lowered.contains(fragment))
            return true;
    }
    return false;
}

// Whole keys only: as a fragment, "q" would also catch "request" or "frequency".
bool sentryIsUserTextKey(const QString &key)
{
    return sentryListHas(sentryUserTextKeys, key.toLower());
}

// Looks at the scheme prefix without parsing, so a malformed address still reaches redactURL and
// its text fallback.
bool sentryLooksLikeURL(const QString &value)
{
    return value.startsWith(u"http://", Qt::CaseInsensitive) || value.startsWith(u"https://", Qt::CaseInsensitive);
}

// A string-valued map (headers, breadcrumb data, extras) with secrets removed, user text redacted and
// URLs redacted.
QJsonObject sentryScrubMap(const QJsonObject &map)
{
    QJsonObject scrubbed;
    for (auto it = map.begin(); it != map.end(); ++it) {
        // The secret test comes first, so a key that meets both tests is removed with its name. A
        // user-text key keeps its name, which still shows that the field was present.
        if (sentryIsSecretKey(it.key()))
            continue;
        if (sentryIsUserTextKey(it.key())) {
            scrubbed.insert(it.key(), sentryRedacted.toString());
            continue;
        }
        const QJsonValue value = it.value();
        // The map is expected to be flat: values that are not strings are copied as they are.
        if (value.isString() && sentryLooksLikeURL(value.toString()))
            scrubbed.insert(it.key(), SentryService::redactURL(value.toString()));
        else
            scrubbed.insert(it.key(), value);
    }
    return scrubbed;
}

QString sentryLevelName(CrashReporter::Level level)
{
    // There is no default label, so compilers can warn when a new level is not handled; the return
    // after the switch covers a value outside the enumerators.
    switch (level) {
    case CrashReporter::Level::debug:
        return QStringLiteral("debug");
    case CrashReporter::Level::info:
        return QStringLiteral("info");
    case CrashReporter::Level::warning:
        return QStringLiteral("warning");
    case CrashReporter::Level::error:
        return QStringLiteral("error");
    case CrashReporter::Level::fatal:
        return QStringLiteral("fatal");
    }
    return QStringLiteral("info");
}

// UTC with milliseconds, as in "2024-05-01T08:00:00.123Z".
QString sentryTimestamp()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

// Takes the session and the request by value: post drops the returned task, so the running
// coroutine must own what it uses and may outlast the service.
QCoro::Task<> sentrySend(std::shared_ptr<HttpSession> session, HttpRequest request)
{
    try {
        const HttpSession::Fetched fetched = co_await session->data(std::move(request));
        // An answer without an HTTP response is passed over without a log line; a status outside
        // the success range is logged and not retried.
        if (fetched.response && !fetched.response->isSuccess()) {
            LexoLog::warning(
                LexoLog::app(), u"Sentry event refused · status=%{public}d", { fetched.response->statusCode });
        }
    } catch (const TransportError &error) {
        // A transport failure ends in the log and is not captured as an error, so a dead
        // connection cannot set off further sends.
        LexoLog::warning(LexoLog::app(), u"Sentry event not sent · %{public}s", { error.description() });
    }
}

} // namespace

SentryService::SentryService(
    const LexoConfig &config, QString installID, QStringList allowedHostsCn, std::shared_ptr<HttpSession> session)
    : m_config(config)
    , m_installID(std::move(installID))
    , m_allowedHostsCn(std::move(allowedHostsCn))
    , m_session(std::move(session))
{
}

SentryService::~SentryService()
{
    *m_alive = false;
}

void SentryService::start()
{
    if (m_startCalled)
        return;
    // Set before the checks, so a start that ends disabled is final too: later calls return at
    // once even if the configuration has changed.
    m_startCalled = true;

    const std::optional<QString> configured = m_config.sentryDSN();
    const LexoRegion region = m_config.region();
    const std::optional<QString> dsn = allowedDSN(configured, region, m_allowedHostsCn);
    // Two separate conditions: the DSN must be permitted for the region, and it must also split
    // into a store URL and a key.
    const std::optional<Endpoint> target = dsn ? endpoint(*dsn) : std::nullopt;
    if (!dsn || !target) {
        // In the cn region a DSN that was configured but not usable is logged as an error; the
        // remaining cases get only a notice.
        if (region == LexoRegion::cn && configured && !configured->isEmpty())
            LexoLog::error(LexoLog::app(), u"Sentry disabled (CN fail-closed · DSN host 不在境内白名单)");
        else
            LexoLog::notice(LexoLog::app(), u"Sentry disabled (no DSN · DEBUG or unset)");
        return;
    }
    // Options and endpoint are set together and only past both checks. isStarted looks at the
    // options alone, so setting one without the other would break its meaning.
    m_options = Options { *dsn, QStringLiteral("production"), releaseName(m_config), true, 0.1, true };
    m_endpoint = target;
    // A session given to the constructor is kept; otherwise one is created here, so a disabled
    // service never opens its own.
    if (!m_session)
        m_session = HttpSession::create(SessionProfile { std::chrono::seconds(30), std::chrono::seconds(60) });
    LexoLog::notice(LexoLog::app(), u"Sentry started · env=%{public}s", { m_options->environment });
}

bool SentryService::isStarted() const
{
    return m_options.has_value();
}

std::optional<SentryService::Options> SentryService::options() const
{
    return m_options;
}

// scrubEvent does not touch tags or contexts, so whatever is added here is sent as it stands.
QJsonObject SentryService::scope() const
{
    return QJsonObject {
        { QStringLiteral("tags"), QJsonObject { { QStringLiteral("platform"), LexoConfig::platform() } } },
        { QStringLiteral("contexts"),
            QJsonObject {
                { QStringLiteral("device"), QJsonObject { { QStringLiteral("install_id"), m_installID } } } } },
    };
}

QList<QJsonObject> SentryService::breadcrumbs() const
{
    return QList<QJsonObject>(m_breadcrumbs.begin(), m_breadcrumbs.end());
}

void SentryService::addBreadcrumb(
    const QString &category, const QString &message, Level level, const QMap<QString, QString> &data)
{
    QJsonObject crumb { { QStringLiteral("timestamp"), sentryTimestamp() }, { QStringLiteral("category"), category },
        { QStringLiteral("message"), message }, { QStringLiteral("level"), sentryLevelName(level) } };
    // The "data" key is left out entirely when there is nothing to put in it.
    if (!data.isEmpty()) {
        QJsonObject values;
        for (auto it = data.begin(); it != data.end(); ++it)
            values.insert(it.key(), it.value());
        crumb.insert(QStringLiteral("data"), values);
    }
    // Scrubbing happens before storing, so neither breadcrumbs() nor a later event sees the raw
    // values. This does not depend on start: crumbs added earlier go out with the first event
    // captured.
    m_breadcrumbs.push_back(scrubBreadcrumb(crumb));
    // Dropping from the front discards the oldest crumbs and keeps the latest steps before an
    // error.
    while (m_breadcrumbs.size() > std::size_t(maxBreadcrumbs))
        m_breadcrumbs.pop_front();
}

// The log line comes before the check, so an error is recorded locally even when reporting is
// disabled.
void SentryService::capture(const LexoError &error, const std::optional<QString> &hint)
{
    LexoLog::error(LexoLog::app(), u"LexoError code=%{public}s hint=%{public}s",
        { error.code(), hint.value_or(QStringLiteral("-")) });
    // makeEvent and post dereference these without a test of their own, so this check must stay
    // ahead of them.
    if (!m_options || !m_endpoint)
        return;
    post(scrubEvent(makeEvent(error, hint)));
}

QJsonObject SentryService::makeEvent(const LexoError &error, const std::optional<QString> &hint) const
{
    QJsonObject tags = scope().value(QStringLiteral("tags")).toObject();
    tags.insert(QStringLiteral("lexo.code"), error.code());
    QJsonObject extra;
    const QMap<QString, QString> diagnostics = error.diagnostics();
    for (auto it = diagnostics.begin(); it != diagnostics.end(); ++it)
        extra.insert(it.key(), it.value());
    // Inserted after the diagnostics, so the caller's hint replaces a diagnostic that is also
    // named "hint".
    if (hint)
        extra.insert(QStringLiteral("hint"), *hint);
    QJsonArray crumbs;
    for (const QJsonObject &crumb : m_breadcrumbs)
        crumbs.append(crumb);
    // The error code serves as the exception type as well as the "lexo.code" tag.
    const QJsonObject exception { { QStringLiteral("type"), error.code() },
        { QStringLiteral("value"), error.userMessage() } };
    // Id128 gives the 32 hexadecimal digits without braces or dashes that Sentry expects as an
    // event id. Breadcrumbs sit under "values", where scrubEvent looks for them.
    return QJsonObject {
        { QStringLiteral("event_id"), QUuid::createUuid().toString(QUuid::Id128) },
        { QStringLiteral("timestamp"), sentryTimestamp() },
        { QStringLiteral("platform"), QStringLiteral("native") },
        { QStringLiteral("level"), QStringLiteral("error") },
        { QStringLiteral("environment"), m_options->environment },
        { QStringLiteral("release"), m_options->releaseName },
        { QStringLiteral("tags"), tags },
        { QStringLiteral("contexts"), scope().value(QStringLiteral("contexts")) },
        { QStringLiteral("extra"), extra },
        { QStringLiteral("exception"), QJsonObject { { QStringLiteral("values"), QJsonArray { exception } } } },
        { QStringLiteral("breadcrumbs"), QJsonObject { { QStringLiteral("values"), crumbs } } },
    };
}

void SentryService::post(const QJsonObject &event)
{
    HttpRequest request;
    request.url = m_endpoint->storeURL;
    request.method = HTTPMethod::post;
    request.setHeader("Content-Type", "application/json");
    // For version 1.2.0 and key "abc" the value reads "Sentry sentry_version=7,
    // sentry_client=lexo/1.2.0, sentry_key=abc". The key travels here because the store URL
    // carries no user part.
    request.setHeader("X-Sentry-Auth",
        QByteArray("Sentry sentry_version=7, sentry_client=lexo/") + m_config.appVersion().toUtf8()
            + QByteArray(", sentry_key=") + m_endpoint->publicKey.toUtf8());
    request.body = QJsonDocument(event).toJson(QJsonDocument::Compact);
    // The task is dropped on purpose of not waiting: the coroutine runs on by itself and logs its
    // outcome. The session is copied, not moved, since the next event needs it again.
    sentrySend(m_session, std::move(request));
}

// Outside the cn region a non-empty DSN passes unchecked. Inside it the DSN must parse strictly
// and name a listed host; any doubt gives nullopt, which leaves reporting off.
std::optional<QString> SentryService::allowedDSN(
    const std::optional<QString> &dsn, LexoRegion region, const QStringList &allowedHosts)
{
    if (!dsn || dsn->isEmpty())
        return std::nullopt;
    if (region != LexoRegion::cn)
        return dsn;
    const QUrl url(*dsn, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return isAllowedHost(url.host(), allowedHosts) ? dsn : std::nullopt;
}

bool SentryService::isAllowedHost(const QString &host, const QStringList &allowedHosts)
{
    const QString lowered = host.toLower();
    for (const QString &entry : allowedHosts) {
        const QString allowed = entry.toLower();
        // An empty entry would otherwise match an empty host or, through the bare dot below, a
        // host ending in a dot.
        if (allowed.isEmpty())
            continue;
        // The added dot ties the match to a label boundary: "corp.test" admits "eu.corp.test" but
        // not "mycorp.test". An empty list admits nothing.
        if (lowered == allowed || lowered.endsWith(QString(u'.' + allowed)))
            return true;
    }
    return false;
}

// Splits a DSN into the address to post to and the public key, which is its user name. A path of
// "/sub/42/" loses its last slash, yields project "42" and prefix "/sub", and becomes
// "/sub/api/42/store/".
std::optional<SentryService::Endpoint> SentryService::endpoint(const QString &dsn)
{
    const QUrl url(dsn, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || url.userName().isEmpty() || (scheme != u"https" && scheme != u"http"))
        return std::nullopt;
    QString path = url.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString project = path.mid(slash + 1);
    // Also catches a DSN without a path: lastIndexOf then gives -1 and mid(0) is empty.
    if (project.isEmpty())
        return std::nullopt;
    // Built from parts rather than copied from the DSN, so the key, any password and any query
    // stay out of the request address.
    QUrl store;
    store.setScheme(scheme);
    store.setHost(url.host());
    // Without an explicit port this passes -1, which QUrl takes as "none", so the scheme's default
    // applies.
    store.setPort(url.port());
    store.setPath(QString(path.left(slash) + u"/api/" + project + u"/store/"));
    return Endpoint { store, url.userName() };
}

QString SentryService::releaseName(const LexoConfig &config)
{
    return QString(u"lexo-mac@" + config.appVersion() + u'+' + config.buildNumber());
}

// Works on its own copy and returns it. Each section is handled only if the event has it:
// makeEvent fills extra and breadcrumbs, and user and request are covered for events that carry
// them.
QJsonObject SentryService::scrubEvent(QJsonObject event)
{
    if (event.contains(QStringLiteral("user"))) {
        // Reading a nested object gives a copy, so each edited section has to be inserted again to
        // take effect.
        QJsonObject user = event.value(QStringLiteral("user")).toObject();
        user.remove(QStringLiteral("email"));
        user.remove(QStringLiteral("username"));
        user.remove(QStringLiteral("ip_address"));
        event.insert(QStringLiteral("user"), user);
    }
    if (event.contains(QStringLiteral("request"))) {
        QJsonObject request = event.value(QStringLiteral("request")).toObject();
        request.remove(QStringLiteral("cookies"));
        // Written back even when the request had no headers, which then leaves an empty object.
        request.insert(QStringLiteral("headers"), sentryScrubMap(request.value(QStringLiteral("headers")).toObject()));
        if (request.value(QStringLiteral("url")).isString())
            request.insert(QStringLiteral("url"), redactURL(request.value(QStringLiteral("url")).toString()));
        // Replaced as a whole rather than item by item; the marker still shows that there was a
        // query.
        if (request.contains(QStringLiteral("query_string")))
            request.insert(QStringLiteral("query_string"), sentryRedacted.toString());
        // The request body is dropped with its key, without looking inside.
        request.remove(QStringLiteral("data"));
        event.insert(QStringLiteral("request"), request);
    }
    if (event.value(QStringLiteral("extra")).isObject())
        event.insert(QStringLiteral("extra"), sentryScrubMap(event.value(QStringLiteral("extra")).toObject()));
    const QJsonObject crumbs = event.value(QStringLiteral("breadcrumbs")).toObject();
    if (crumbs.value(QStringLiteral("values")).isArray()) {
        QJsonArray values;
        for (const QJsonValue &crumb : crumbs.value(QStringLiteral("values")).toArray())
            values.append(scrubBreadcrumb(crumb.toObject()));
        // The section is rebuilt around "values" alone, so other keys beside it are not carried
        // over.
        event.insert(QStringLiteral("breadcrumbs"), QJsonObject { { QStringLiteral("values"), values } });
    }
    return event;
}

QJsonObject SentryService::scrubBreadcrumb(QJsonObject breadcrumb)
{
    if (breadcrumb.value(QStringLiteral("data")).isObject())
        breadcrumb.insert(QStringLiteral("data"), sentryScrubMap(breadcrumb.value(QStringLiteral("data")).toObject()));
    // A message is treated as a URL only when it begins with one; other messages stay as written.
    if (breadcrumb.value(QStringLiteral("message")).isString()
        && sentryLooksLikeURL(breadcrumb.value(QStringLiteral("message")).toString()))
        breadcrumb.insert(QStringLiteral("message"), redactURL(breadcrumb.value(QStringLiteral("message")).toString()));
    return breadcrumb;
}

namespace {

// Expects a percent-decoded name: "%74oken" would slip past the comparison, while its decoded form
// "token" is caught. Secret words match anywhere in the name, user-text names only as a whole.
bool sentryIsRedactedQueryName(const QString &decodedName)
{
    const QString lowered = decodedName.toLower();
    return lowered.contains(u"token") || lowered.contains(u"password") || lowered == u"id_token"
        || lowered.contains(u"secret") || sentryIsUserTextKey(decodedName);
}

// URL text that does not parse strictly (a space, a stray character) is still read as text: the
// items between the first "?" and a "#" are split on "&" and a secret item's value is replaced, so a
// token in a malformed address is not sent as is.
QString sentryRedactQueryText(const QString &text)
{
    const qsizetype question = text.indexOf(u'?');
    if (question < 0)
        return text;
    // The query ends at the fragment, or at the end of the text; the fragment itself is appended
    // unchanged at the end.
    qsizetype end = text.indexOf(u'#', question + 1);
    if (end < 0)
        end = text.size();
    QString out = text.left(question + 1);
    qsizetype start = question + 1;
    // For "x y?token=a&b=1#f" the first item keeps "token=" and gets the marker as its value, then
    // "&b=1" is copied and "#f" follows. The condition includes equality so that an empty last
    // item after a closing "&" is still visited; start then passes end and the loop stops.
    while (start <= end) {
        qsizetype next = text.indexOf(u'&', start);
        // An "&" beyond the "#" belongs to the fragment and must not separate items.
        if (next < 0 || next > end)
            next = end;
        const QString item = text.mid(start, next - start);
        const qsizetype equals = item.indexOf(u'=');
        const QString name = equals < 0 ? item : item.left(equals);
        // The name is trimmed and decoded only for the test; the output keeps its original
        // spelling. An item without "=" has no value to hide and is copied.
        if (equals >= 0 && sentryIsRedactedQueryName(QUrl::fromPercentEncoding(name.trimmed().toUtf8())))
            out += name + u'=' + sentryRedacted.toString();
        else
            out += item;
        if (next < end)
            out += u'&';
        start = next + 1;
    }
    return out + text.mid(end);
}

} // namespace

QString SentryService::redactURL(const QString &text)
{
    // Strict parsing does not repair bad text, so an address that QUrl would have to correct goes
    // to the text fallback instead.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return sentryRedactQueryText(text);
    if (!url.hasQuery())
        return text;
    const QUrlQuery query(url);
    // Names and values stay encoded, so an escaped "&" inside a value cannot split it when the
    // query is put together again.
    const QList<std::pair<QString, QString>> items = query.queryItems(QUrl::FullyEncoded);
    if (items.isEmpty())
        return text;
    QUrlQuery rebuilt;
    // Items are added one by one in their order, so repeated names survive and each "token" of
    // several is redacted.
    for (const auto &[name, value] : items) {
        if (sentryIsRedactedQueryName(QUrl::fromPercentEncoding(name.toUtf8())))
            rebuilt.addQueryItem(name, sentryRedacted.toString());
        else
            rebuilt.addQueryItem(name, value);
    }
    QUrl result = url;
    result.setQuery(rebuilt.query(QUrl::FullyEncoded), QUrl::StrictMode);
    const QString out = result.toString(QUrl::FullyEncoded);
    // If the strict setQuery rejects the rebuilt query, the URL is invalid and its text is empty;
    // the original is then redacted as plain text.
    return out.isEmpty() ? sentryRedactQueryText(text) : out;
}

} // namespace lexo
