#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

namespace lexo {

// The loopback end of a desktop OAuth 2 sign-in: a one-shot HTTP listener on 127.0.0.1 (never another
// address) that waits for the browser to come back with `code` and the `state` it was sent with.
// A request with another state is answered 400 and ignored, so a page elsewhere cannot end or steer
// the sign-in.
class OAuthRedirectListener : public QObject {
    Q_OBJECT
public:
    struct Outcome {
        enum class Kind { pending, code, denied, failed };
        Kind kind = Kind::pending;
        QString code;
        QString error; // the provider's error word for denied/failed
    };

    explicit OAuthRedirectListener(QString expectedState, QObject *parent = nullptr);
    ~OAuthRedirectListener() override;

    // Binds a free port on 127.0.0.1; false when that is impossible.
    bool listen();
    [[nodiscard]] QUrl redirectUri() const; // "http://127.0.0.1:<port>/"
    [[nodiscard]] quint16 port() const;
    [[nodiscard]] Outcome outcome() const { return m_outcome; }

Q_SIGNALS:
    // Emitted once, when a redirect with the right state arrived.
    void finished();

private:
    void onNewConnection();
    void onReadable(QTcpSocket *socket);
    void answer(QTcpSocket *socket, int status, const QString &message);

    QString m_expectedState;
    QTcpServer *m_server = nullptr;
    Outcome m_outcome;
};

} // namespace lexo
