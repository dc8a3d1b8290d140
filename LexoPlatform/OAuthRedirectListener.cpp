/*
 * Serves a loopback HTTP port until one request brings back the expected state. onNewConnection()
 * hooks up each socket, and onReadable() gathers its request in a property of that socket, so
 * connections do not mix. Refused requests get an error page and leave the outcome as it was; the
 * accepted one sets m_outcome, closes the server and emits finished(). listen() must succeed
 * before redirectUri() and port() are of use.
 */
#include "LexoPlatform/OAuthRedirectListener.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

namespace lexo {

namespace {

constexpr qsizetype kMaxRequestBytes = 16 * 1024;

// Percent escapes are decoded, so a code sent as `4%2Fab` is returned as `4/ab`; a missing key
// gives an empty string.
QString queryValue(const QUrlQuery &query, const QString &key)
{
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

} // namespace

OAuthRedirectListener::OAuthRedirectListener(QString expectedState, QObject *parent)
    : QObject(parent)
    , m_expectedState(std::move(expectedState))
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &OAuthRedirectListener::onNewConnection);
}

OAuthRedirectListener::~OAuthRedirectListener() = default;

bool OAuthRedirectListener::listen()
{
    return m_server->listen(QHostAddress(QHostAddress::LocalHost), 0);
}

QUrl OAuthRedirectListener::redirectUri() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_server->serverPort()));
}

quint16 OAuthRedirectListener::port() const
{
    return m_server->serverPort();
}

void OAuthRedirectListener::onNewConnection()
{
    // Several connections may be waiting by the time the signal is handled, so all are taken.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        // Bound to 127.0.0.1 already; refuse anything else that might still reach us.
        if (socket->peerAddress() != QHostAddress(QHostAddress::LocalHost)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void OAuthRedirectListener::onReadable(QTcpSocket *socket)
{
    // Bytes arriving after the answer are ignored, so a connection gets only one response.
    if (socket->property("answered").toBool())
        return;
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    if (buffer.size() > kMaxRequestBytes) {
        answer(socket, 431, QStringLiteral("请求过大。"));
        return;
    }
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    // A request may come in pieces: `GET / HT` is kept until later reads bring the blank line that
    // ends the headers.
    if (headerEnd < 0) {
        socket->setProperty("buffer", buffer);
        return;
    }
    // `GET /?code=c&state=s HTTP/1.1` splits into three parts, the middle one being the target.
    const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
    if (requestLine.size() != 3 || requestLine.at(0) != "GET") {
        answer(socket, 405, QStringLiteral("不支持的请求。"));
        return;
    }
    const QUrl target(QString::fromLatin1(requestLine.at(1)));
    if (target.path() != QLatin1String("/")) {
        answer(socket, 404, QStringLiteral("页面不存在。"));
        return;
    }
    const QUrlQuery query(target);
    // A connection accepted before the server closed can still send a request, hence the test for
    // pending. An empty expected state must be refused, since a request without any state would
    // equal it.
    if (m_outcome.kind != Outcome::Kind::pending || queryValue(query, QStringLiteral("state")) != m_expectedState
        || m_expectedState.isEmpty()) {
        answer(socket, 400, QStringLiteral("登录请求无效，请回到 Lexo 重新登录。"));
        return;
    }
    const QString code = queryValue(query, QStringLiteral("code"));
    const QString error = queryValue(query, QStringLiteral("error"));
    // A code wins over an error when both are present.
    if (!code.isEmpty()) {
        m_outcome = { Outcome::Kind::code, code, {} };
        answer(socket, 200, QStringLiteral("登录已完成，可以关闭此页面并回到 Lexo。"));
    } else if (error == QLatin1String("access_denied")) {
        m_outcome = { Outcome::Kind::denied, {}, error };
        answer(socket, 200, QStringLiteral("已取消登录，可以关闭此页面。"));
    } else {
        m_outcome = { Outcome::Kind::failed, {}, error.isEmpty() ? QStringLiteral("no_code") : error };
        answer(socket, 200, QStringLiteral("登录未完成，请回到 Lexo 重试。"));
    }
    // Closing stops new connections only; the socket just answered can still send its page. The
    // outcome is set before finished(), so slots can read it.
    m_server->close(); // one sign-in, one redirect
    Q_EMIT finished();
}

void OAuthRedirectListener::answer(QTcpSocket *socket, int status, const QString &message)
{
    socket->setProperty("answered", true);
    const QByteArray body = "<!doctype html><html><head><meta charset=\"utf-8\"><title>Lexo</title></head>"
                            "<body><p>"
        + message.toHtmlEscaped().toUtf8() + "</p></body></html>";
    QByteArray reason = status == 200 ? "OK" : "Error";
    // The length is that of the UTF-8 bytes, not characters: each Chinese character in the
    // messages counts as 3.
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason
        + "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\nConnection: close"
          "\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    // Closes only after the pending bytes are written, where abort() would drop them.
    socket->disconnectFromHost();
}

} // namespace lexo
