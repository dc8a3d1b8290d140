#pragma once

#include "LexoServices/api/HttpResponse.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QMetaObject>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <memory>
#include <optional>

class QNetworkReply;

namespace lexo {

class HttpSession;
class TransportError;

// One request in flight: owns its QNetworkReply, enforces the idle and total time limits and keeps
// the reason of its own aborts, so a timeout is never reported as a cancellation. Destroying a
// transfer that has not finished aborts it (the connection is closed); an aborted request never goes
// out later, and nothing Qt had queued for its reply reaches it.
class HttpTransfer {
public:
    HttpTransfer(std::shared_ptr<HttpSession> session, QNetworkReply *reply, std::chrono::milliseconds idleTimeout,
        std::optional<std::chrono::milliseconds> totalTimeout);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer &) = delete;
    HttpTransfer &operator=(const HttpTransfer &) = delete;

    // Returns once the response head is in or the reply has ended; throws TransportError when the
    // transfer failed before a head arrived.
    QCoro::Task<void> waitForHead();
    // The response head; none when the reply is not HTTP.
    [[nodiscard]] std::optional<HttpResponse> response() const;
    // The next body bytes as they arrive; empty once the body has ended. Bytes received before a
    // failure are handed out first, then TransportError is thrown.
    QCoro::Task<QByteArray> read();
    // Aborts the transfer; a waiting read() ends with TransportError::Kind::cancelled.
    void cancel();

private:
    enum class AbortReason { none, idleTimeout, totalTimeout, cancelled };
    class Wait;

    void wake();
    void abortFor(AbortReason reason);
    void abortReply();
    [[nodiscard]] bool hasHead() const;
    [[nodiscard]] bool hasBytesOrEnd() const;
    [[nodiscard]] bool isShortOfItsLength() const;
    [[nodiscard]] std::optional<TransportError> failure() const;

    std::shared_ptr<HttpSession> m_session;
    QNetworkReply *m_reply;
    QTimer m_idleTimer;
    QTimer m_totalTimer;
    AbortReason m_reason = AbortReason::none;
    qint64 m_bytesRead = 0;
    std::coroutine_handle<> m_waiting;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace lexo
