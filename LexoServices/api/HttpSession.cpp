#include "HttpSession.h"

#include "LexoServices/api/HttpTransfer.h"
#include "LexoServices/api/TransportError.h"

#include "LexoPlatform/ConnectivityWatching.h"

#include <QCoro/QCoroSignal>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <QElapsedTimer>

#include <algorithm>
#include <utility>

namespace lexo {

namespace {

// How many reply signals this thread is handling, one inside another.
thread_local int replySignalDepth = 0;
// The managers of sessions let go inside a reply's signal: deleted by the event loop, or sooner by
// the first caller outside every reply's signal that makes a reply end.
thread_local QList<QPointer<QNetworkAccessManager>> managersLeftInReplySignals;

} // namespace

HttpSession::ReplySignalScope::ReplySignalScope()
{
    ++replySignalDepth;
}

HttpSession::ReplySignalScope::~ReplySignalScope()
{
    --replySignalDepth;
}

HttpSession::HttpSession(SessionProfile profile, ConnectivityWatching *connectivity)
    : m_profile(profile)
    , m_connectivity(connectivity)
    , m_manager(std::make_unique<QNetworkAccessManager>())
{
    m_manager->setAutoDeleteReplies(false);
}

HttpSession::~HttpSession()
{
    // The last transfer may end, and release this session, inside one of its reply's own signals
    // (a reader resumed from there): then the manager, which owns the replies, goes from the event
    // loop. Anywhere else it goes now, and its network thread and open connections with it: left to
    // an event loop that never runs again (an owner destroyed once the loop has ended), it would keep
    // that thread running while the process exits.
    if (replySignalDepth > 0) {
        QNetworkAccessManager *const manager = m_manager.release();
        manager->deleteLater();
        managersLeftInReplySignals.append(manager);
        return;
    }
    m_manager.reset();
    deleteManagersLeftInReplySignals();
}

void HttpSession::deleteManagersLeftInReplySignals()
{
    if (replySignalDepth > 0)
        return;
    const QList<QPointer<QNetworkAccessManager>> left = std::exchange(managersLeftInReplySignals, {});
    for (const QPointer<QNetworkAccessManager> &manager : left)
        delete manager.data();
}

std::shared_ptr<HttpSession> HttpSession::create(SessionProfile profile, ConnectivityWatching *connectivity)
{
    return std::shared_ptr<HttpSession>(new HttpSession(profile, connectivity));
}

QCoro::Task<std::chrono::milliseconds> HttpSession::waitForConnectivity(QUrl url)
{
    const QPointer<ConnectivityWatching> watcher = m_connectivity;
    const std::optional<std::chrono::milliseconds> limit = m_profile.resourceTimeout;
    QElapsedTimer waited;
    waited.start();
    while (watcher && watcher->isOffline()) {
        std::chrono::milliseconds remaining { -1 };
        if (limit) {
            remaining = *limit - std::chrono::milliseconds(waited.elapsed());
            if (remaining.count() <= 0)
                throw TransportError(TransportError::Kind::timedOut, QStringLiteral("The request timed out."), url);
        }
        (void)co_await qCoro(watcher.data(), &ConnectivityWatching::changed, remaining);
    }
    co_return std::chrono::milliseconds(waited.elapsed());
}

std::unique_ptr<HttpTransfer> HttpSession::begin(const HttpRequest &request)
{
    return start(request, m_profile.resourceTimeout);
}

std::unique_ptr<HttpTransfer> HttpSession::start(
    const HttpRequest &request, std::optional<std::chrono::milliseconds> totalLimit)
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
    const auto idle = std::min(request.timeoutInterval, m_profile.requestTimeout);
    auto transfer = std::make_unique<HttpTransfer>(shared_from_this(), reply, idle, totalLimit);
    if (m_cancelled)
        transfer->cancel();
    return transfer;
}

void HttpSession::cancelAll()
{
    // A reader resumed here may end its own transfer or begin another: each one still listed is
    // cancelled once, and those begun meanwhile are cancelled as they start.
    const std::shared_ptr<HttpSession> self = shared_from_this();
    m_cancelled = true;
    const QList<HttpTransfer *> inFlight = m_transfers;
    for (HttpTransfer *transfer : inFlight) {
        if (m_transfers.contains(transfer))
            transfer->cancel();
    }
}

QCoro::Task<std::unique_ptr<HttpTransfer>> HttpSession::open(HttpRequest request)
{
    // Keeps this session alive across the wait.
    const std::shared_ptr<HttpSession> self = shared_from_this();
    std::optional<std::chrono::milliseconds> totalLimit = m_profile.resourceTimeout;
    if (m_connectivity && m_connectivity->isOffline()) {
        const QUrl url = request.url;
        const std::chrono::milliseconds waited = co_await waitForConnectivity(url);
        if (totalLimit)
            *totalLimit = std::max(std::chrono::milliseconds(1), *totalLimit - waited);
    }
    std::unique_ptr<HttpTransfer> transfer = start(request, totalLimit);
    co_await transfer->waitForHead();
    co_return transfer;
}

QCoro::Task<HttpSession::Fetched> HttpSession::data(HttpRequest request)
{
    const QUrl url = request.url;
    std::unique_ptr<HttpTransfer> transfer = co_await open(std::move(request));
    Fetched fetched;
    for (;;) {
        const QByteArray bytes = co_await transfer->read();
        if (bytes.isEmpty())
            break;
        if (fetched.body.size() + bytes.size() > m_maxBodyBytes) {
            throw TransportError(TransportError::Kind::responseTooLarge,
                QStringLiteral("The response body exceeds the maximum size."), url);
        }
        fetched.body += bytes;
    }
    fetched.response = transfer->response();
    co_return fetched;
}

} // namespace lexo
