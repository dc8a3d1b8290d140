#pragma once

#include "LexoServices/api/HTTPMethod.h"
#include "LexoServices/api/HttpRequest.h"
#include "LexoServices/api/HttpResponse.h"
#include "LexoServices/api/HttpSession.h"
#include "LexoServices/api/LineStream.h"
#include "LexoServices/api/QueryItem.h"

#include "domain/core/OneShot.h"
#include "domain/core/TypeDisplayName.h"
#include "domain/errors/LexoError.h"
#include "domain/json/JsonCoding.h"

#include <QCoro/QCoroTask>

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lexo {

class AuthHeaderInjecting;
class ConnectivityWatching;
class HttpTransfer;
class JsonDecodingError;
class NetworkError;

// The one HTTP client of the backend. Plain JSON calls (send and everything on it) carry identity
// headers, recover once from a 401 (the "USER_NOT_SYNCED" self-heal, then a forced token refresh)
// and retry transient failures twice with back-off. Streams and uploads each open their own
// connection, with no retry, and map failing statuses with mapStatus; a 401 still fails them, after
// one forced token refresh so that the next request carries a fresh token.
class ApiClient {
public:
    // Optional AI-consent check run before streams and uploads; throws to refuse.
    using Gate = std::function<void()>;
    // The 401 "USER_NOT_SYNCED" self-heal (re-registers the user); must not throw.
    using RecoveryHandler = std::function<QCoro::Task<void>()>;
    // Waits between transient retries; tests inject one that does not sleep.
    using Sleep = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;

    // The server's error body parsed: code, message and offending field.
    struct ErrorBody {
        std::optional<QString> code;
        std::optional<QString> message;
        std::optional<QString> field;
        friend bool operator==(const ErrorBody &, const ErrorBody &) = default;
    };

    ApiClient(QUrl baseURL, AuthHeaderInjecting &headerInjector, std::shared_ptr<HttpSession> session,
        Gate aiRequestGate = {}, Sleep sleep = {});
    ~ApiClient();
    ApiClient(const ApiClient &) = delete;
    ApiClient &operator=(const ApiClient &) = delete;

    // 15 s per wait, 30 s per transfer: the main client. With a connectivity watcher, requests made
    // while offline wait for the network (streams and uploads of the client inherit the watcher).
    [[nodiscard]] static std::shared_ptr<HttpSession> makeShortSession(ConnectivityWatching *connectivity = nullptr);
    // 60 s per wait, no total limit: long-running clients and every stream and upload.
    [[nodiscard]] static std::shared_ptr<HttpSession> makeSession(ConnectivityWatching *connectivity = nullptr);
    [[nodiscard]] static std::shared_ptr<HttpSession> makeSession(std::chrono::milliseconds requestTimeout,
        std::optional<std::chrono::milliseconds> resourceTimeout, ConnectivityWatching *connectivity = nullptr);

    [[nodiscard]] const QUrl &baseURL() const { return m_baseURL; }
    [[nodiscard]] AuthHeaderInjecting &headerInjector() const { return m_headerInjector; }
    [[nodiscard]] const std::shared_ptr<HttpSession> &session() const { return m_session; }
    [[nodiscard]] const Gate &aiRequestGate() const { return m_aiRequestGate; }

    void setRecoveryHandler(RecoveryHandler handler);

    // Ends every request, stream and upload of this client still in flight as cancelled, at once (the
    // callers awaiting them resume inside this call), and every later one the same way. For the owner
    // of the client and its callers before it destroys them: a reply answered later would otherwise
    // resume a caller that is gone.
    void cancelInFlight();

    // An id or other dynamic text as one path segment: percent-encoded ("/" becomes %2F). Throws
    // NetworkError::invalidURL for an empty text, "." and "..".
    [[nodiscard]] static QString pathSegment(const QString &text);

    // Base URL plus `path` (a leading "/" added when missing), query values percent-encoded (no "?"
    // for an empty or missing list), a JSON body with "Content-Type: application/json". Throws
    // NetworkError::invalidURL or NetworkError::decodingFailed ("encode body: ...").
    [[nodiscard]] HttpRequest makeRequest(HTTPMethod method, const QString &path,
        const std::optional<QList<QueryItem>> &query = std::nullopt,
        const std::optional<QJsonValue> &body = std::nullopt) const;

    // Sends with identity headers, 401 recovery and transient retries. Returns the 2xx body and head;
    // throws NetworkError, AuthError::tokenExpired, or the injector's AuthError for a request that has
    // no session to go with (not sent).
    QCoro::Task<HttpResult> send(HttpRequest request, bool allowSelfHeal);

    // makeRequest and send; the self-heal is allowed unless the path contains "/api/auth/sync-user".
    QCoro::Task<QByteArray> requestData(HTTPMethod method, QString path,
        std::optional<QList<QueryItem>> query = std::nullopt, std::optional<QJsonValue> body = std::nullopt);

    // requestData, then the body decoded as T; a body that does not decode is logged and thrown as
    // NetworkError::decodingFailed("<T's display name>: <description>").
    template <typename T>
    QCoro::Task<T> request(HTTPMethod method, QString path, std::optional<QList<QueryItem>> query = std::nullopt,
        std::optional<QJsonValue> body = std::nullopt);

    // A 2xx body decoded as T the way `request` does it, for callers that send with `send` to keep the
    // head: a body that does not decode is logged and thrown as NetworkError::decodingFailed.
    template <typename T> [[nodiscard]] static T decode(const QString &path, const QByteArray &data);
    // The status error of an answer: its status with the body as text (none when not UTF-8). Also for
    // a 2xx answer whose content reports a failure.
    [[nodiscard]] static NetworkError statusError(const HttpResult &result);

    // A streamed NDJSON reply on a connection of its own (a new long-profile session unless one is
    // given): gate, request with "Accept: application/x-ndjson, application/json", identity headers.
    // Throws the gate's error, makeRequest's, the NetworkError of a connection that failed before the
    // head (mapURLError), NetworkError::invalidResponse, or the mapped error of a failing status.
    QCoro::Task<LineStream> streamLines(HTTPMethod method, QString path,
        std::optional<QList<QueryItem>> query = std::nullopt, std::optional<QJsonValue> body = std::nullopt,
        std::shared_ptr<HttpSession> session = nullptr);

    // The lines of a 2xx transfer. A failure part way is logged on "lexo.sync" with `path` and ends
    // the stream with SyncError::streamAborted; an over-long line is logged and dropped.
    [[nodiscard]] static LineStream lineStream(std::unique_ptr<HttpTransfer> transfer, QString path);

    // A multipart/form-data upload (text fields first, one file part last) answered with NDJSON.
    QCoro::Task<LineStream> uploadMultipart(QString path, QByteArray fileData, QString fileName, QString mimeType,
        QString fileFieldName, QMap<QString, QString> textFields, std::shared_ptr<HttpSession> session = nullptr);
    // The same upload answered with one JSON value decoded as T; a 2xx body that does not decode
    // throws the JSON kit's JsonDecodingError unchanged.
    template <typename T>
    QCoro::Task<T> uploadMultipart(QString path, QByteArray fileData, QString fileName, QString mimeType,
        QString fileFieldName, QMap<QString, QString> textFields, std::shared_ptr<HttpSession> session = nullptr);

    // Error mapping of streams and uploads.
    [[nodiscard]] static ErrorBody parseErrorBody(const QString &text);
    // 401 → AuthError::tokenExpired; 4xx with a known code → DomainError; else NetworkError::httpStatus.
    [[nodiscard]] static std::unique_ptr<LexoError> mapStatus(int status, const QString &text);
    // Reads at most the first 1024 bytes of a failing streamed reply and maps them. Throws
    // TransportError when reading fails.
    [[nodiscard]] static QCoro::Task<std::unique_ptr<LexoError>> streamError(int status, HttpTransfer &transfer);
    [[nodiscard]] static std::unique_ptr<LexoError> uploadError(int status, const QByteArray &body);

private:
    struct Fetch;
    // One retry's wait: over when its sleep is due or when cancelInFlight ends it, whichever comes
    // first; the retry resumes once.
    using RetryWait = OneShot<>;
    static QCoro::Task<> endWhenDue(QCoro::Task<void> sleeping, std::shared_ptr<RetryWait> wait);
    QCoro::Task<Fetch> fetch(const HttpRequest &request, bool forceRefresh);
    QCoro::Task<HttpResult> sendWithRecovery(const HttpRequest &request, bool allowSelfHeal);
    QCoro::Task<HttpResult> retryTransient(const HttpRequest &request, NetworkError error);
    [[nodiscard]] RecoveryHandler recoveryHandler() const;
    [[nodiscard]] HttpRequest makeMultipartRequest(const QString &path, const QByteArray &fileData,
        const QString &fileName, const QString &mimeType, const QString &fileFieldName,
        const QMap<QString, QString> &textFields, const QByteArray &accept) const;
    QCoro::Task<HttpSession::Fetched> fetchUpload(HttpRequest request, std::shared_ptr<HttpSession> session);
    // A new long-profile session for one stream or upload, which cancelInFlight reaches too.
    [[nodiscard]] std::shared_ptr<HttpSession> streamSession();
    // After a stream or upload was answered 401: mints a fresh token for the next request.
    // True when the refresh got a token: the next try carries it. Throws the injector's AuthError
    // when the refresh left no session.
    QCoro::Task<bool> forceTokenRefresh();
    // A stream or upload rejected with 401 whose token was then refreshed: the user may simply try
    // again (a retryable network failure), unlike a refresh that failed (AuthError.tokenExpired).
    [[nodiscard]] static NetworkError refreshedAfterRejection();
    QCoro::Task<LineStream> openLineStream(
        HttpRequest request, std::shared_ptr<HttpSession> session, QString path, bool logInterruption);
    [[nodiscard]] static NetworkError decodeFailure(
        const QString &path, const QString &typeName, const JsonDecodingError &error);
    // Throws NetworkError::cancelled when the client whose `alive` this is was destroyed: its
    // coroutines check it after every await before they touch the client again.
    static void ensureAlive(const std::weak_ptr<bool> &alive);

    QUrl m_baseURL;
    std::shared_ptr<HttpSession> m_session;
    AuthHeaderInjecting &m_headerInjector;
    Gate m_aiRequestGate;
    Sleep m_sleep;
    RecoveryHandler m_recoveryHandler;
    std::vector<std::weak_ptr<HttpSession>> m_streamSessions;
    bool m_cancelled = false;
    // The retry waits under way, which cancelInFlight ends before they are due.
    std::vector<std::weak_ptr<RetryWait>> m_retryWaits;
    // Expires as the destructor begins: work of the client resumed later (a retry wait outlasting
    // its owner) ends as cancelled instead of resuming inside a destroyed object.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

template <typename T>
QCoro::Task<T> ApiClient::request(
    HTTPMethod method, QString path, std::optional<QList<QueryItem>> query, std::optional<QJsonValue> body)
{
    const QByteArray data = co_await requestData(method, path, std::move(query), std::move(body));
    co_return decode<T>(path, data);
}

template <typename T> T ApiClient::decode(const QString &path, const QByteArray &data)
{
    try {
        return fromJsonData<T>(data);
    } catch (const JsonDecodingError &error) {
        throw decodeFailure(path, typeDisplayName<T>(), error);
    }
}

template <typename T>
QCoro::Task<T> ApiClient::uploadMultipart(QString path, QByteArray fileData, QString fileName, QString mimeType,
    QString fileFieldName, QMap<QString, QString> textFields, std::shared_ptr<HttpSession> session)
{
    if (m_aiRequestGate)
        m_aiRequestGate();
    HttpRequest request
        = makeMultipartRequest(path, fileData, fileName, mimeType, fileFieldName, textFields, "application/json");
    const HttpSession::Fetched fetched = co_await fetchUpload(std::move(request), std::move(session));
    co_return fromJsonData<T>(fetched.body);
}

} // namespace lexo
