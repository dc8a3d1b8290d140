/*
 * Builds HTTP requests against a base URL, sends them with injected auth headers and recovers from
 * failures. A request goes through send to sendWithRecovery, which deals with a 401 first and
 * hands transient failures to retryTransient; each attempt runs through fetch. The client may be
 * cancelled or destroyed while a coroutine is suspended, so the coroutines that go on to use it
 * hold a weak token and check it after each wait. The cancelled flag and the lists of stream
 * sessions and retry waits let cancelInFlight reach work already under way.
 */
#include "ApiClient.h"

#include "LexoServices/api/AuthHeaderInjecting.h"
#include "LexoServices/api/ReconnectPolicy.h"
#include "LexoServices/api/TransportError.h"

#include "LexoPlatform/LexoLog.h"
#include "domain/errors/AuthError.h"
#include "domain/errors/NetworkError.h"
#include "domain/json/JsonCoding.h"

#include <QCoro/QCoroTimer>

#include <cmath>
#include <utility>

namespace lexo {

using namespace std::chrono_literals;

namespace {

// Decides which failures are worth another attempt. Among statuses only 429 and 500 to 599
// qualify, so a 503 is retried while a 404 fails at once.
bool isTransient(const NetworkError &error)
{
    switch (error.kind()) {
    case NetworkError::Kind::timeout:
    case NetworkError::Kind::unknown:
    case NetworkError::Kind::noConnection:
        return true;
    case NetworkError::Kind::httpStatus:
        return error.status() == 429 || (error.status() >= 500 && error.status() <= 599);
    default:
        return false;
    }
}

// A body that is not the expected JSON simply means no, so an ordinary 401 takes the token refresh
// path.
bool isUserNotSynced(const QByteArray &body)
{
    try {
        const JsonReader reader(json::parseData(body));
        return reader.optional<QString>("code") == u"USER_NOT_SYNCED";
    } catch (const JsonDecodingError &) {
        return false;
    }
}

// Walks arrays and objects recursively, so a NaN deep inside a body is found as well.
bool hasNonFiniteNumber(const QJsonValue &value)
{
    if (value.isDouble())
        return !std::isfinite(value.toDouble());
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        return std::any_of(array.begin(), array.end(), [](const QJsonValue &v) { return hasNonFiniteNumber(v); });
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        return std::any_of(object.begin(), object.end(), [](const QJsonValue &v) { return hasNonFiniteNumber(v); });
    }
    return false;
}

QByteArray encodeQuery(const QList<QueryItem> &items)
{
    QByteArray query;
    for (const QueryItem &item : items) {
        if (!query.isEmpty())
            query += '&';
        query += QUrl::toPercentEncoding(item.name);
        // An item without a value is written as its bare name, while an empty value keeps the
        // equals sign: a="1 2", b without value and c="" give "a=1%202&b&c=".
        if (item.value)
            query += '=' + QUrl::toPercentEncoding(*item.value);
    }
    return query;
}

} // namespace

// The outcome of one fetch: a transport failure, a response that is not HTTP, or an HTTP result.
struct ApiClient::Fetch {
    std::optional<TransportError> transportError;
    std::optional<HttpResult> result;
};

// Runs detached from the retry that waits on it. It shares ownership of the wait, so a sleep that
// ends after a cancel or after the client is gone still has an object to finish. After a cancel,
// finish is therefore called a second time on the same wait.
QCoro::Task<> ApiClient::endWhenDue(QCoro::Task<void> sleeping, std::shared_ptr<RetryWait> wait)
{
    try {
        co_await std::move(sleeping);
    } catch (...) {
        // A failed wait does not stop the attempt.
    }
    wait->finish();
}

ApiClient::ApiClient(QUrl baseURL, AuthHeaderInjecting &headerInjector, std::shared_ptr<HttpSession> session,
    Gate aiRequestGate, Sleep sleep)
    : m_baseURL(std::move(baseURL))
    , m_session(std::move(session))
    , m_headerInjector(headerInjector)
    , m_aiRequestGate(std::move(aiRequestGate))
    , m_sleep(std::move(sleep))
{
    // Without a supplied sleep function the back-off uses a real timer.
    if (!m_sleep)
        m_sleep = [](std::chrono::milliseconds delay) -> QCoro::Task<void> { co_await QCoro::sleepFor(delay); };
}

ApiClient::~ApiClient()
{
    // Expires the weak tokens held by suspended coroutines before the members are destroyed, so
    // one that resumes later stops at ensureAlive.
    m_alive.reset();
}

// Takes the token instead of being a check on the object, since the client may be gone by then.
// Call it after a co_await and before touching a member.
void ApiClient::ensureAlive(const std::weak_ptr<bool> &alive)
{
    if (alive.expired())
        throw NetworkError::cancelled();
}

void ApiClient::cancelInFlight()
{
    // Set before anything is cancelled, so a caller resumed by cancelAll that reaches
    // retryTransient or streamSession already sees it.
    m_cancelled = true;
    const std::shared_ptr<HttpSession> session = m_session;
    session->cancelAll();
    // A caller resumed here may open another stream: its session is cancelled as it is made.
    const std::vector<std::weak_ptr<HttpSession>> streams = m_streamSessions;
    // Loops over the copy because streamSession erases from and appends to the member list.
    for (const std::weak_ptr<HttpSession> &stream : streams) {
        if (const std::shared_ptr<HttpSession> live = stream.lock())
            live->cancelAll();
    }
    // Retries waiting for their next attempt end now, not when their back-off is due.
    const std::vector<std::weak_ptr<RetryWait>> waits = std::exchange(m_retryWaits, {});
    for (const std::weak_ptr<RetryWait> &wait : waits) {
        if (const std::shared_ptr<RetryWait> live = wait.lock())
            live->finish();
    }
}

std::shared_ptr<HttpSession> ApiClient::streamSession()
{
    // Sessions are tracked weakly and belong to the caller of this method; dropping the expired
    // ones keeps the list from growing with each stream.
    std::erase_if(m_streamSessions, [](const std::weak_ptr<HttpSession> &stream) { return stream.expired(); });
    std::shared_ptr<HttpSession> session = makeSession(m_session->connectivity());
    if (m_cancelled)
        session->cancelAll();
    m_streamSessions.push_back(session);
    return session;
}

std::shared_ptr<HttpSession> ApiClient::makeShortSession(ConnectivityWatching *connectivity)
{
    return makeSession(15s, 30s, connectivity);
}

std::shared_ptr<HttpSession> ApiClient::makeSession(ConnectivityWatching *connectivity)
{
    return makeSession(60s, std::nullopt, connectivity);
}

std::shared_ptr<HttpSession> ApiClient::makeSession(std::chrono::milliseconds requestTimeout,
    std::optional<std::chrono::milliseconds> resourceTimeout, ConnectivityWatching *connectivity)
{
    return HttpSession::create({ requestTimeout, resourceTimeout }, connectivity);
}

void ApiClient::setRecoveryHandler(RecoveryHandler handler)
{
    m_recoveryHandler = std::move(handler);
}

ApiClient::RecoveryHandler ApiClient::recoveryHandler() const
{
    // A copy: a request keeps the handler it started with when another is installed meanwhile.
    return m_recoveryHandler;
}

QString ApiClient::pathSegment(const QString &text)
{
    // Percent-encoding leaves dots alone, so "." and ".." would act as path navigation, and an
    // empty text would leave the segment out.
    if (text.isEmpty() || text == u"." || text == u"..")
        throw NetworkError::invalidURL(text);
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

HttpRequest ApiClient::makeRequest(HTTPMethod method, const QString &path, const std::optional<QList<QueryItem>> &query,
    const std::optional<QJsonValue> &body) const
{
    const QString slashed = path.startsWith(u'/') ? path : QString(u'/' + path);
    // Used only as the text of the invalid URL errors; the request's own URL is put together
    // below.
    const QString rawURL = m_baseURL.toString(QUrl::FullyEncoded) + slashed;
    if (!m_baseURL.isValid() || m_baseURL.isRelative())
        throw NetworkError::invalidURL(rawURL);

    QUrl url = m_baseURL;
    QString basePath = m_baseURL.path(QUrl::FullyEncoded);
    // Trailing slashes go because the path brings its own: base path "/v1/" with "items" gives
    // "/v1/items".
    while (basePath.endsWith(u'/'))
        basePath.chop(1);
    // Tolerant mode keeps existing percent escapes, so a "%2F" made by pathSegment is not encoded
    // again.
    url.setPath(basePath + slashed, QUrl::TolerantMode);
    if (query && !query->isEmpty())
        url.setQuery(QString::fromLatin1(encodeQuery(*query)), QUrl::StrictMode);
    if (!url.isValid())
        throw NetworkError::invalidURL(rawURL);

    HttpRequest request;
    request.url = url;
    request.method = method;
    if (body) {
        request.setHeader("Content-Type", "application/json");
        // JSON has no form for NaN or infinity, so such a body fails here before anything is sent.
        if (hasNonFiniteNumber(*body))
            throw NetworkError::decodingFailed(
                QStringLiteral("encode body: Unable to encode a non-finite number in JSON."));
        request.body = json::serialize(*body);
    }
    return request;
}

QCoro::Task<ApiClient::Fetch> ApiClient::fetch(const HttpRequest &request, bool forceRefresh)
{
    const std::weak_ptr<bool> alive = m_alive;
    // Headers are injected into a copy, so the next attempt starts from the request without the
    // earlier attempt's auth headers.
    HttpRequest attempt = request;
    co_await m_headerInjector.inject(attempt, forceRefresh);
    ensureAlive(alive);
    Fetch outcome;
    // Transport failures become part of the outcome so that the caller can choose to retry. Errors
    // from the header injection above are outside this block and end the request.
    try {
        HttpSession::Fetched fetched = co_await m_session->data(std::move(attempt));
        // Without a response both fields stay empty, which the callers report as an invalid
        // response.
        if (fetched.response)
            outcome.result = HttpResult { std::move(fetched.body), std::move(*fetched.response) };
    } catch (const TransportError &error) {
        outcome.transportError = error;
    }
    co_return outcome;
}

QCoro::Task<HttpResult> ApiClient::send(HttpRequest request, bool allowSelfHeal)
{
    SignpostInterval interval("apiRequest");
    try {
        // The request is passed on by reference; it lives in this coroutine's frame, which lasts
        // until the awaited call ends.
        HttpResult result = co_await sendWithRecovery(request, allowSelfHeal);
        interval.end();
        co_return result;
    } catch (...) {
        interval.end();
        throw;
    }
}

// One request can lead to at most five fetches: the first, one after self-heal, one with a
// refreshed token and two transient retries.
QCoro::Task<HttpResult> ApiClient::sendWithRecovery(const HttpRequest &request, bool allowSelfHeal)
{
    const std::weak_ptr<bool> alive = m_alive;
    Fetch fetched = co_await fetch(request, false);
    ensureAlive(alive);

    if (fetched.result && fetched.result->response.statusCode == 401) {
        bool healed = false;
        // Self-heal is tried once, and only when the body names the unsynced user and a handler is
        // installed; otherwise the 401 goes straight to the token refresh.
        if (allowSelfHeal && isUserNotSynced(fetched.result->body)) {
            if (const RecoveryHandler handler = recoveryHandler()) {
                LexoLog::notice(LexoLog::auth(), u"401 USER_NOT_SYNCED · self-heal sync-user + retry");
                try {
                    co_await handler();
                } catch (...) {
                    // The handler swallows its own failures; the retry runs whatever it did.
                }
                ensureAlive(alive);
                fetched = co_await fetch(request, false);
                ensureAlive(alive);
                healed = true;
            }
        }
        const bool healRetryUsable = healed && !fetched.transportError && fetched.result;
        // The refresh runs when no healing took place or when the healed retry came back with a
        // failure status. A healed success skips it, and so does a healed retry that failed in
        // transport, which goes to the transient retries below.
        if (!healed || (healRetryUsable && !fetched.result->response.isSuccess())) {
            LexoLog::notice(LexoLog::auth(), u"401 received · force refreshing token + retry");
            fetched = co_await fetch(request, true);
            ensureAlive(alive);
            // A 401 even with a refreshed token is final and is not retried.
            if (fetched.result && fetched.result->response.statusCode == 401)
                throw AuthError::tokenExpired();
        }
    }

    // Transport failures go to the retries whatever they map to; only status errors are filtered
    // by isTransient.
    if (fetched.transportError) {
        NetworkError mapped = mapURLError(*fetched.transportError);
        co_return co_await retryTransient(request, std::move(mapped));
    }
    if (!fetched.result)
        throw NetworkError::invalidResponse();
    if (fetched.result->response.isSuccess())
        co_return std::move(*fetched.result);
    NetworkError error = statusError(*fetched.result);
    if (!isTransient(error))
        throw error;
    co_return co_await retryTransient(request, std::move(error));
}

// Makes up to two further attempts, each after a back-off, and ends with the first success, the
// first failure not worth retrying, or the error of the second attempt.
QCoro::Task<HttpResult> ApiClient::retryTransient(const HttpRequest &request, NetworkError error)
{
    const std::weak_ptr<bool> alive = m_alive;
    ReconnectPolicy policy { 0, 1.0, 4.0, 2.0, 0.3 };
    NetworkError last = std::move(error);
    for (qint64 attempt = 1;; ++attempt) {
        // A cancelled client ends at once: no wait that could outlast its owner, no further attempt.
        if (m_cancelled)
            throw last;
        const auto wait = std::make_shared<RetryWait>();
        std::erase_if(m_retryWaits, [](const std::weak_ptr<RetryWait> &other) { return other.expired(); });
        // Registered before the sleep starts, so cancelInFlight can end the wait at any point. The
        // list holds it weakly; this frame and endWhenDue own it.
        m_retryWaits.push_back(wait);
        (void)endWhenDue(m_sleep(policy.nextDelay()), wait);
        co_await wait->wait();
        // Must come before the flag is read, as the flag is a member of a client that may be gone.
        ensureAlive(alive);
        if (m_cancelled)
            throw NetworkError::cancelled();
        // The token is not refreshed here, so a 401 during a retry is thrown as a plain status
        // error.
        Fetch fetched = co_await fetch(request, false);
        ensureAlive(alive);
        if (fetched.transportError) {
            last = mapURLError(*fetched.transportError);
        } else if (!fetched.result) {
            throw NetworkError::invalidResponse();
        } else if (fetched.result->response.isSuccess()) {
            co_return std::move(*fetched.result);
        } else {
            NetworkError status = statusError(*fetched.result);
            if (!isTransient(status))
                throw status;
            last = std::move(status);
        }
        LexoLog::notice(LexoLog::network(), u"Retry attempt %ld failed · code=%{public}s", { attempt, last.code() });
        // The newest error is the one reported: a 503 followed by a 500 and then a timeout ends as
        // the timeout.
        if (attempt == 2)
            throw last;
    }
}

QCoro::Task<QByteArray> ApiClient::requestData(
    HTTPMethod method, QString path, std::optional<QList<QueryItem>> query, std::optional<QJsonValue> body)
{
    HttpRequest request = makeRequest(method, path, query, body);
    // The sync request itself is kept out of self-heal, so a 401 on it cannot start the recovery
    // handler again.
    const bool allowSelfHeal = !path.contains(u"/api/auth/sync-user");
    HttpResult result = co_await send(std::move(request), allowSelfHeal);
    co_return std::move(result.body);
}

// The whole body as strict UTF-8; none when it is not valid UTF-8.
NetworkError ApiClient::statusError(const HttpResult &result)
{
    return NetworkError::httpStatus(result.response.statusCode, json::dataText(result.body, QStringConverter::Utf8));
}

// Logs the failure and returns the error for the caller to throw. The type name leads the message,
// as in "Ack: " followed by the description.
NetworkError ApiClient::decodeFailure(const QString &path, const QString &typeName, const JsonDecodingError &error)
{
    LexoLog::error(
        LexoLog::network(), u"Decode response failed · path=%{public}s · %{public}s", { path, error.description() });
    return NetworkError::decodingFailed(QString(typeName % u": " % error.description()));
}

} // namespace lexo
