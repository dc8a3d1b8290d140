#pragma once

#include <QObject>

#include <exception>

namespace lexo {

class NetworkError;

// Whether requests to the backend fail now for want of a way to it: the last request that ended (a
// translation, or an attempt of the live sync's connection) reached no server, failing with no
// connection, a time-out or a transport failure. Any answer of the server (a stream opened, a
// refused status) says the way is there again; failures that say nothing about it (a request given
// up on, a refusal before sending) change nothing. The translation queue and the live sync tell it;
// what claims that translation works (the sync status) reads it.
class BackendReachability final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    [[nodiscard]] bool isUnreachable() const { return m_unreachable; }

    // The server answered a request.
    void answered();
    // A request failed with `failure`.
    void failed(const std::exception_ptr &failure);

Q_SIGNALS:
    void changed();

private:
    void failedWith(const NetworkError &error);
    void setUnreachable(bool unreachable);

    bool m_unreachable = false;
};

} // namespace lexo
