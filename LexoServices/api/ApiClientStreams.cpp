// Line streams and multipart uploads: each on a connection of its own, no 401 recovery, no retry.
#include "ApiClient.h"

#include "LexoPlatform/LexoLog.h"
#include "LexoServices/api/AuthHeaderInjecting.h"
#include "LexoServices/api/HttpTransfer.h"
#include "LexoServices/api/TransportError.h"
#include "domain/errors/NetworkError.h"

#include <QUuid>

namespace lexo {

namespace {

constexpr auto ndjsonAccept = "application/x-ndjson, application/json";

// The result of `task`, with a failure of the transport itself mapped to its NetworkError, so that
// nothing but a LexoError leaves the client.
template <typename T> QCoro::Task<T> mapTransportFailure(QCoro::Task<T> task)
{
    // Carries the mapped error out of the handler, so that the throw below happens after the
    // TransportError has been released. Exceptions of other types pass through untouched.
    std::optional<NetworkError> mapped;
    try {
        co_return co_await std::move(task);
    } catch (const TransportError &error) {
        mapped = mapURLError(error);
    }
    throw *mapped;
}

// Builds the whole body in memory. With boundary B, each part opens with "--B" and the body closes
// with "--B--"; an empty line separates a part's headers from its content. QMap iterates by key,
// so the text fields go out in key order, not in the order they were inserted.
QByteArray multipartBody(const QByteArray &boundary, const QMap<QString, QString> &textFields,
    const QString &fileFieldName, const QString &fileName, const QString &mimeType, const QByteArray &fileData)
{
    QByteArray body;
    // The extra 512 bytes are only a capacity hint for headers and text fields; the array still
    // grows when they need more.
    body.reserve(fileData.size() + 512);
    for (auto it = textFields.cbegin(); it != textFields.cend(); ++it) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + it.key().toUtf8() + "\"\r\n\r\n";
        body += it.value().toUtf8() + "\r\n";
    }
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + fileFieldName.toUtf8() + "\"; filename=\"" + fileName.toUtf8()
        + "\"\r\n";
    body += "Content-Type: " + mimeType.toUtf8() + "\r\n\r\n";
    body += fileData;
    // This line break belongs to the delimiter that follows, so it does not become part of the
    // file's content.
    body += "\r\n";
    body += "--" + boundary + "--\r\n";
    return body;
}

} // namespace

LineStream ApiClient::lineStream(std::unique_ptr<HttpTransfer> transfer, QString path)
{
    return LineStream::start(std::move(transfer), std::move(path), true);
}

QCoro::Task<LineStream> ApiClient::streamLines(HTTPMethod method, QString path, std::optional<QList<QueryItem>> query,
    std::optional<QJsonValue> body, std::shared_ptr<HttpSession> session)
{
    // The gate runs before the request is built or a token is asked for, so a refusal costs no
    // network traffic.
    if (m_aiRequestGate)
        m_aiRequestGate();
    HttpRequest request = makeRequest(method, path, query, body);
    request.setHeader("Accept", ndjsonAccept);
    // Copied before the await: reading m_alive afterwards would itself touch a client that may be
    // gone. The weak pointer lives in the coroutine frame and stays valid either way.
    const std::weak_ptr<bool> alive = m_alive;
    co_await m_headerInjector.inject(request, false);
    ensureAlive(alive);
    QCoro::Task<LineStream> opening = openLineStream(std::move(request), std::move(session), std::move(path), true);
    // The mapping also covers a connection that breaks while streamError is reading the body of a
    // failing status.
    co_return co_await mapTransportFailure(std::move(opening));
}

QCoro::Task<LineStream> ApiClient::openLineStream(
    HttpRequest request, std::shared_ptr<HttpSession> session, QString path, bool logInterruption)
{
    // Created only now, after the identity headers are in place, so a request the injector refuses
    // opens no session.
    if (!session)
        session = streamSession();
    const std::weak_ptr<bool> alive = m_alive;
    std::unique_ptr<HttpTransfer> transfer = co_await session->open(std::move(request));
    const std::optional<HttpResponse> response = transfer->response();
    if (!response)
        throw NetworkError::invalidResponse();
    if (!response->isSuccess()) {
        const std::unique_ptr<LexoError> error = co_await streamError(response->statusCode, *transfer);
        // Reading the error body needed nothing of the client, but the token refresh uses its
        // injector, so the check has to come first.
        ensureAlive(alive);
        // With a fresh token the user's next try can succeed: a failure to retry, not a sign-in.
        if (response->statusCode == 401 && co_await forceTokenRefresh())
            throw refreshedAfterRejection();
        // Reached for statuses other than 401, and for a 401 whose refresh yielded no token, which
        // then surfaces as tokenExpired. Raising leaves the coroutine, so a failing reply never
        // becomes a LineStream.
        error->raise();
    }
    co_return LineStream::start(std::move(transfer), std::move(path), logInterruption);
}

NetworkError ApiClient::refreshedAfterRejection()
{
    return NetworkError::unknown(QStringLiteral("answered 401; token refreshed for the next try"));
}

QCoro::Task<bool> ApiClient::forceTokenRefresh()
{
    // Streams and uploads are not sent again (their bodies may be large or already consumed), but the
    // user's next try should carry a fresh token rather than the rejected one.
    LexoLog::notice(LexoLog::auth(), u"401 on a stream or upload · force refreshing token · no retry");
    // Never sent: it exists to make the injector mint a token and to show, by its Authorization
    // header, whether one was obtained.
    HttpRequest scratch;
    co_await m_headerInjector.inject(scratch, true);
    co_return scratch.header("Authorization").has_value();
}

HttpRequest ApiClient::makeMultipartRequest(const QString &path, const QByteArray &fileData, const QString &fileName,
    const QString &mimeType, const QString &fileFieldName, const QMap<QString, QString> &textFields,
    const QByteArray &accept) const
{
    // Built without a body, so the multipart Content-Type set below is not competing with the JSON
    // one that makeRequest adds for a body.
    HttpRequest request = makeRequest(HTTPMethod::post, path);
    // The same boundary must appear in the Content-Type header and in the body, or the server
    // cannot split the parts. A new UUID for each request makes a clash with the file's bytes
    // practically impossible.
    const QByteArray boundary = "Boundary-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toLatin1();
    request.setHeader("Content-Type", "multipart/form-data; boundary=" + boundary);
    request.setHeader("Accept", accept);
    request.body = multipartBody(boundary, textFields, fileFieldName, fileName, mimeType, fileData);
    return request;
}

QCoro::Task<LineStream> ApiClient::uploadMultipart(QString path, QByteArray fileData, QString fileName,
    QString mimeType, QString fileFieldName, QMap<QString, QString> textFields, std::shared_ptr<HttpSession> session)
{
    if (m_aiRequestGate)
        m_aiRequestGate();
    HttpRequest request
        = makeMultipartRequest(path, fileData, fileName, mimeType, fileFieldName, textFields, ndjsonAccept);
    const std::weak_ptr<bool> alive = m_alive;
    co_await m_headerInjector.inject(request, false);
    ensureAlive(alive);
    // Passes false for logInterruption, where streamLines passes true.
    QCoro::Task<LineStream> opening = openLineStream(std::move(request), std::move(session), std::move(path), false);
    co_return co_await mapTransportFailure(std::move(opening));
}

QCoro::Task<HttpSession::Fetched> ApiClient::fetchUpload(HttpRequest request, std::shared_ptr<HttpSession> session)
{
    const std::weak_ptr<bool> alive = m_alive;
    co_await m_headerInjector.inject(request, false);
    ensureAlive(alive);
    if (!session)
        session = streamSession();
    QCoro::Task<HttpSession::Fetched> sending = session->data(std::move(request));
    // Unlike openLineStream, this waits for the complete reply, so a failing status already has
    // its body at hand and uploadError can map it without further reads.
    HttpSession::Fetched fetched = co_await mapTransportFailure(std::move(sending));
    ensureAlive(alive);
    if (!fetched.response)
        throw NetworkError::invalidResponse();
    if (!fetched.response->isSuccess()) {
        // The refresh is tried only for a 401; other failing statuses go straight to the mapping
        // below.
        if (fetched.response->statusCode == 401 && co_await forceTokenRefresh())
            throw refreshedAfterRejection();
        uploadError(fetched.response->statusCode, fetched.body)->raise();
    }
    co_return fetched;
}

} // namespace lexo
