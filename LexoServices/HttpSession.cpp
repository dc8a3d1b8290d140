/*
 * Sends HTTP requests through one QNetworkAccessManager under the time limits of its profile.
 * begin() starts a request, open() also waits for the reply's head, and data() builds on open() to
 * collect the whole body up to a size limit. Callers that want the body piece by piece take the
 * HttpTransfer from open().
 */
#include "HttpSession.h"

#include "LexoServices/HttpTransfer.h"
#include "LexoServices/TransportError.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>

namespace lexo {

HttpSession::HttpSession(SessionProfile profile)
    : m_profile(profile)
    , m_manager(std::make_unique<QNetworkAccessManager>())
{
    // The HttpTransfer still reads from a reply after it finished, so the manager must not delete
    // it by itself.
    m_manager->setAutoDeleteReplies(false);
}

HttpSession::~HttpSession() = default;

std::shared_ptr<HttpSession> HttpSession::create(SessionProfile profile)
{
    // begin() calls shared_from_this(), which needs the session to be owned by a shared_ptr.
    return std::shared_ptr<HttpSession>(new HttpSession(profile));
}

std::unique_ptr<HttpTransfer> HttpSession::begin(const HttpRequest &request)
{
    QNetworkRequest networkRequest(request.url);
    for (const HttpRequest::Header &header : std::as_const(request.headers))
        networkRequest.setRawHeader(header.first, header.second);
    QNetworkReply *reply = nullptr;
    if (request.method == HTTPMethod::get && !request.body) {
        // The plain form also serves the non-HTTP schemes, which know no custom verbs.
        reply = m_manager->get(networkRequest);
    } else {
        const QByteArray verb = rawValue(request.method).toLatin1();
        reply = request.body ? m_manager->sendCustomRequest(networkRequest, verb, *request.body)
                             : m_manager->sendCustomRequest(networkRequest, verb);
    }
    // The shorter limit wins: a request asking for 60 s under a profile of 30 s gets 30 s.
    const auto idle = std::min(request.timeoutInterval, m_profile.requestTimeout);
    return std::make_unique<HttpTransfer>(shared_from_this(), reply, idle, m_profile.resourceTimeout);
}

QCoro::Task<std::unique_ptr<HttpTransfer>> HttpSession::open(HttpRequest request)
{
    std::unique_ptr<HttpTransfer> transfer = begin(request);
    co_await transfer->waitForHead();
    co_return transfer;
}

QCoro::Task<HttpSession::Fetched> HttpSession::data(HttpRequest request)
{
    // Copied for the error below, since the request is moved away on the next line.
    const QUrl url = request.url;
    std::unique_ptr<HttpTransfer> transfer = co_await open(std::move(request));
    Fetched fetched;
    for (;;) {
        const QByteArray bytes = co_await transfer->read();
        if (bytes.isEmpty())
            break;
        // Checked before appending, so the collected body never passes the limit; one of exactly
        // that size is accepted.
        if (fetched.body.size() + bytes.size() > m_maxBodyBytes) {
            throw TransportError(TransportError::Kind::responseTooLarge,
                                 QStringLiteral("The response body exceeds the maximum size."), url);
        }
        fetched.body += bytes;
    }
    fetched.response = transfer->response();
    co_return fetched;
}

}  // namespace lexo
