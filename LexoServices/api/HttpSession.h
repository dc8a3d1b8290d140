#pragma once

#include "LexoServices/api/HttpResponse.h"

#include "LexoPlatform/ConnectivityWatching.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QPointer>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace lexo {

class HttpTransfer;

// The time limits of a session: the longest wait for the next data, and the longest total time of
// one transfer (none: unlimited).
struct SessionProfile {
    std::chrono::milliseconds requestTimeout { 60'000 };
    std::optional<std::chrono::milliseconds> resourceTimeout;
};

// An HTTP session: one QNetworkAccessManager (its own connections) with a time profile. Used on the
// thread that made it. Sessions are shared: a transfer keeps its session alive. With a connectivity
// watcher, a request made while offline waits for the network, within the profile's total time.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    // A reply received whole: the head is none when the response is not HTTP.
    struct Fetched {
        QByteArray body;
        std::optional<HttpResponse> response;
    };

    [[nodiscard]] static std::shared_ptr<HttpSession> create(
        SessionProfile profile, ConnectivityWatching *connectivity = nullptr);
    ~HttpSession();
    HttpSession(const HttpSession &) = delete;
    HttpSession &operator=(const HttpSession &) = delete;

    [[nodiscard]] const SessionProfile &profile() const { return m_profile; }
    [[nodiscard]] ConnectivityWatching *connectivity() const { return m_connectivity; }

    // Whole bodies larger than this fail with TransportError::Kind::responseTooLarge.
    void setMaxBodyBytes(qint64 bytes) { m_maxBodyBytes = bytes; }
    [[nodiscard]] qint64 maxBodyBytes() const { return m_maxBodyBytes; }

    // Sends the request and returns at once; the transfer can be cancelled while it waits for its head.
    // No wait for connectivity: the caller decides when to try.
    [[nodiscard]] std::unique_ptr<HttpTransfer> begin(const HttpRequest &request);
    // Sends the request and returns once the response head is in (or the reply ended without one).
    // Throws TransportError when the connection fails before that.
    QCoro::Task<std::unique_ptr<HttpTransfer>> open(HttpRequest request);
    // Sends the request and reads the whole body. Throws TransportError.
    QCoro::Task<Fetched> data(HttpRequest request);

    // Ends every transfer in flight as cancelled, at once: their readers resume inside this call with
    // TransportError::Kind::cancelled. Transfers begun later end the same way. For an owner about to
    // destroy what awaits them, which a later resumption would find gone.
    void cancelAll();

private:
    friend class HttpTransfer; // joins and leaves m_transfers, and marks the reply signals it handles

    // Marks, on this thread, a signal of a reply being handled. A session whose last owner lets go
    // inside one must not delete its manager there: the manager owns the reply on the stack.
    class ReplySignalScope {
    public:
        ReplySignalScope();
        ~ReplySignalScope();
        ReplySignalScope(const ReplySignalScope &) = delete;
        ReplySignalScope &operator=(const ReplySignalScope &) = delete;
    };
    // Deletes, outside every reply's signal, the managers of sessions let go inside one since: for a
    // caller that has just made a reply end (an abort resumes its reader inside the reply's signal),
    // so they do not wait for an event loop that may never run again.
    static void deleteManagersLeftInReplySignals();

    HttpSession(SessionProfile profile, ConnectivityWatching *connectivity);
    [[nodiscard]] std::unique_ptr<HttpTransfer> start(
        const HttpRequest &request, std::optional<std::chrono::milliseconds> totalLimit);
    // Returns the time the wait took; throws TransportError::Kind::timedOut past the total limit.
    QCoro::Task<std::chrono::milliseconds> waitForConnectivity(QUrl url);

    SessionProfile m_profile;
    QPointer<ConnectivityWatching> m_connectivity;
    qint64 m_maxBodyBytes = qint64(64) * 1024 * 1024;
    std::unique_ptr<QNetworkAccessManager> m_manager;
    QList<HttpTransfer *> m_transfers;
    bool m_cancelled = false;
};

} // namespace lexo
