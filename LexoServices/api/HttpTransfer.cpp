#include "HttpTransfer.h"

#include "LexoServices/api/HttpSession.h"
#include "LexoServices/api/TransportError.h"

#include <QCoreApplication>
#include <QEvent>
#include <QNetworkReply>

namespace lexo {

namespace {

bool hasStatus(const QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

// Qt reports answered HTTP error statuses through error() as well; those are responses, not
// transport failures.
bool isHttpStatusError(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    return (code >= 201 && code <= 299) || error == QNetworkReply::ProtocolInvalidOperationError
        || (code >= 401 && code <= 499);
}

TransportError::Kind transportKind(QNetworkReply::NetworkError error, const QUrl &url)
{
    using Kind = TransportError::Kind;
    switch (error) {
    case QNetworkReply::TimeoutError:
        return Kind::timedOut;
    case QNetworkReply::OperationCanceledError:
        return Kind::cancelled;
    case QNetworkReply::RemoteHostClosedError:
        return Kind::networkConnectionLost;
    case QNetworkReply::ConnectionRefusedError:
        return Kind::cannotConnectToHost;
    case QNetworkReply::HostNotFoundError:
        return Kind::cannotFindHost;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return Kind::notConnectedToInternet;
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return Kind::dataNotAllowed;
    case QNetworkReply::ProtocolUnknownError:
        return url.isValid() && !url.isEmpty() ? Kind::other : Kind::badURL;
    default:
        return Kind::other;
    }
}

} // namespace

// Suspends the awaiting coroutine until the transfer has something new (head, bytes or the end).
class HttpTransfer::Wait {
public:
    explicit Wait(HttpTransfer *transfer)
        : m_transfer(transfer)
    {
    }
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { m_transfer->m_waiting = handle; }
    void await_resume() const noexcept { }

private:
    HttpTransfer *m_transfer;
};

HttpTransfer::HttpTransfer(std::shared_ptr<HttpSession> session, QNetworkReply *reply,
    std::chrono::milliseconds idleTimeout, std::optional<std::chrono::milliseconds> totalTimeout)
    : m_session(std::move(session))
    , m_reply(reply)
{
    m_session->m_transfers.append(this);
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(idleTimeout);
    m_idleTimer.callOnTimeout([this] { abortFor(AbortReason::idleTimeout); });
    m_idleTimer.start();
    if (totalTimeout) {
        m_totalTimer.setSingleShot(true);
        m_totalTimer.setInterval(*totalTimeout);
        m_totalTimer.callOnTimeout([this] { abortFor(AbortReason::totalTimeout); });
        m_totalTimer.start();
    }
    const auto progress = [this] {
        const HttpSession::ReplySignalScope inReplySignal;
        m_idleTimer.start();
        wake();
    };
    m_connections = {
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, progress),
        QObject::connect(reply, &QNetworkReply::readyRead, reply, progress),
        QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [this] { m_idleTimer.start(); }),
        QObject::connect(reply, &QNetworkReply::finished, reply,
            [this] {
                const HttpSession::ReplySignalScope inReplySignal;
                m_idleTimer.stop();
                m_totalTimer.stop();
                wake();
            }),
    };
}

HttpTransfer::~HttpTransfer()
{
    m_session->m_transfers.removeOne(this);
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
    if (!m_reply->isFinished()) {
        m_reason = AbortReason::cancelled;
        abortReply();
    }
    m_reply->deleteLater();
}

void HttpTransfer::wake()
{
    if (std::coroutine_handle<> waiting = std::exchange(m_waiting, nullptr))
        waiting.resume();
}

void HttpTransfer::cancel()
{
    abortFor(AbortReason::cancelled);
}

void HttpTransfer::abortFor(AbortReason reason)
{
    if (m_reply->isFinished())
        return;
    m_reason = reason;
    abortReply();
}

void HttpTransfer::abortReply()
{
    // Whatever Qt has queued for the reply goes with the abort. A request with a body starts through
    // a queued call that Qt 6.4 runs even after an abort: a request cancelled in the turn it began
    // would still go out while its reply waits to be deleted. And what the network thread sent before
    // it saw the abort (an error, once the peer has closed) would land on a reply that has already
    // ended, which Qt reports as an internal problem.
    //
    // The abort finishes the reply at once, which resumes the reader, which may destroy this transfer
    // before abort() returns: only the reply, deleted later, is touched after it.
    QNetworkReply *const reply = m_reply;
    reply->abort();
    QCoreApplication::removePostedEvents(reply, QEvent::MetaCall);
    // A reader resumed by the abort may have let its session go, inside the reply's signal. Out of
    // that signal now, its manager can go at once (unless a reply's signal is still handled further
    // out).
    HttpSession::deleteManagersLeftInReplySignals();
}

bool HttpTransfer::isShortOfItsLength() const
{
    // Qt 6.4 may finish a reply whose connection closed early as if it were complete. With a length
    // and no content coding (which changes the byte count), a body that came up short was cut.
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    const QByteArray coding = m_reply->rawHeader("Content-Encoding");
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || !length.isValid() || (!coding.isEmpty() && coding != "identity") || status.toInt() == 204
        || status.toInt() == 304)
        return false;
    return m_bytesRead < length.toLongLong();
}

bool HttpTransfer::hasHead() const
{
    return hasStatus(m_reply) || m_reply->isFinished();
}

bool HttpTransfer::hasBytesOrEnd() const
{
    return m_reply->bytesAvailable() > 0 || m_reply->isFinished();
}

std::optional<TransportError> HttpTransfer::failure() const
{
    if (!m_reply->isFinished())
        return std::nullopt;
    const QUrl url = m_reply->request().url();
    switch (m_reason) {
    case AbortReason::idleTimeout:
    case AbortReason::totalTimeout:
        return TransportError(TransportError::Kind::timedOut, QStringLiteral("The request timed out."), url);
    case AbortReason::cancelled:
        return TransportError(TransportError::Kind::cancelled, QStringLiteral("cancelled"), url);
    case AbortReason::none:
        break;
    }
    const QNetworkReply::NetworkError error = m_reply->error();
    if (error == QNetworkReply::NoError || (hasStatus(m_reply) && isHttpStatusError(error))) {
        if (isShortOfItsLength())
            return TransportError(
                TransportError::Kind::networkConnectionLost, QStringLiteral("The network connection was lost."), url);
        return std::nullopt;
    }
    return TransportError(transportKind(error, url), m_reply->errorString(), url);
}

QCoro::Task<void> HttpTransfer::waitForHead()
{
    while (!hasHead())
        co_await Wait(this);
    if (!hasStatus(m_reply)) {
        if (std::optional<TransportError> failed = failure())
            throw *failed;
    }
}

std::optional<HttpResponse> HttpTransfer::response() const
{
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return std::nullopt;
    HttpResponse response;
    response.statusCode = status.toInt();
    response.url = m_reply->url();
    const QList<QNetworkReply::RawHeaderPair> &pairs = m_reply->rawHeaderPairs();
    for (const QNetworkReply::RawHeaderPair &pair : pairs)
        response.headers.append({ pair.first, pair.second });
    return response;
}

QCoro::Task<QByteArray> HttpTransfer::read()
{
    while (!hasBytesOrEnd())
        co_await Wait(this);
    if (m_reply->bytesAvailable() > 0) {
        QByteArray bytes = m_reply->readAll();
        m_bytesRead += bytes.size();
        co_return bytes;
    }
    if (std::optional<TransportError> failed = failure())
        throw *failed;
    co_return QByteArray();
}

} // namespace lexo
