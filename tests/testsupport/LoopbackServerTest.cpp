/*
 * Exercises the scripted HTTP server that other tests talk to, from both ends of the connection.
 * Each test queues a response or sets a handler, sends a request, then compares what the client
 * received with what the server recorded. Most go through QNetworkAccessManager, which hides the
 * framing; a raw socket is used where the exact bytes matter. Replies advance only while events
 * run, either in a local QEventLoop or, where a test needs a state in mid-stream, in the server's
 * own wait methods.
 */
#include "support/LoopbackServer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace lexo::test {
namespace {

// Reads a whole HTTP exchange with a raw socket, so the framing the server writes is visible.
QByteArray rawExchange(LoopbackServer &server, const QByteArray &request, int timeoutMs = 3000)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    // ASSERT_TRUE needs a void function, so a failed connection is only recorded here; the read
    // loop is then skipped and the result is empty.
    EXPECT_TRUE(socket.waitForConnected(timeoutMs));
    socket.write(request);
    socket.flush();
    QByteArray all;
    QElapsedTimer timer;
    timer.start();
    // Ends when the server closes or the time is up. A connection that stays open therefore costs
    // the whole timeout and still returns what has arrived.
    while (socket.state() == QAbstractSocket::ConnectedState && timer.elapsed() < timeoutMs) {
        if (socket.waitForReadyRead(50))
            all += socket.readAll();
    }
    // The wait can return false because the peer closed, with the last bytes still in the buffer.
    all += socket.readAll();
    return all;
}

TEST(LoopbackServer, RecordsRequestAndServesJson)
{
    LoopbackServer server;
    server.enqueue(LoopbackServer::Response::json(201, R"({"ok":true})"));

    QNetworkAccessManager nam;
    // The value of q holds an escaped "&" and "=", so the query has to be split before it is
    // decoded: decoding first would cut the value after "C++ ".
    QNetworkRequest request(server.url(QStringLiteral("/api/items?q=C%2B%2B%20%26%20A%3DB&n=1")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("X-Session-Id", "abc");
    QNetworkReply *reply = nam.post(request, QByteArrayLiteral("{\"word\":\"中文\"}"));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();

    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 201);
    EXPECT_EQ(reply->readAll(), QByteArrayLiteral(R"({"ok":true})"));
    reply->deleteLater();

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/api/items");
    EXPECT_EQ(requests[0].queryValue(QStringLiteral("q")), QStringLiteral("C++ & A=B"));
    // Sent as X-Session-Id and looked up in lower case, since header names ignore case.
    EXPECT_EQ(requests[0].header("x-session-id"), "abc");
    EXPECT_EQ(QString::fromUtf8(requests[0].body), QStringLiteral("{\"word\":\"中文\"}"));
}

TEST(LoopbackServer, ChunkedBodyArrivesPieceByPieceWithDelays)
{
    LoopbackServer server;
    // Held open after its scripted pieces, so that what the client reads before the end is known.
    LoopbackServer::Response stream = LoopbackServer::Response::stream({ "line-1\n", "line-2\n" }, 150);
    stream.hold = true;
    server.enqueue(stream);

    QNetworkAccessManager nam;
    QNetworkReply *reply = nam.get(QNetworkRequest(server.url(QStringLiteral("/stream"))));
    QElapsedTimer timer;
    timer.start();
    QByteArray body;
    qint64 secondPieceAt = -1;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        body += reply->readAll();
        // Keeps only the first sighting; later reads also find "line-2" in the accumulated body
        // and would move the time.
        if (secondPieceAt < 0 && body.contains("line-2"))
            secondPieceAt = timer.elapsed();
    });
    // Both pieces reach the client while the body is still open: the stream is not buffered.
    ASSERT_TRUE(server.waitFor([&] { return body == "line-1\nline-2\n"; }, 10000)) << body.toStdString();
    // The second piece waited its delay after the first (a lower bound: a slow machine only adds).
    EXPECT_GE(secondPieceAt, 150);
    server.write("line-3\n");
    server.finish();
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished does not emit the signal again, and the loop would then
    // wait forever.
    if (!reply->isFinished())
        loop.exec();
    reply->deleteLater();
    EXPECT_EQ(body, "line-1\nline-2\nline-3\n");
}

TEST(LoopbackServer, FramingIsWrittenAsScripted)
{
    LoopbackServer server;
    LoopbackServer::Response chunked = LoopbackServer::Response::stream({ "ab", "cde" });
    server.enqueue(chunked);
    const QByteArray reply = rawExchange(server, "GET /x HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n", 800);
    EXPECT_TRUE(reply.startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(reply.contains("Transfer-Encoding: chunked\r\n"));
    // After the blank line that ends the headers, each piece is its own chunk: size 2 with "ab",
    // size 3 with "cde", then the zero-size chunk that ends the body.
    EXPECT_TRUE(reply.endsWith("\r\n\r\n2\r\nab\r\n3\r\ncde\r\n0\r\n\r\n"));

    LoopbackServer::Response closing = LoopbackServer::Response::text(200, "until-close");
    closing.framing = LoopbackServer::Framing::Close;
    server.enqueue(closing);
    // The request does not ask for a close, so the closed connection comes from the response's
    // framing, where it marks the end of the body.
    const QByteArray closed = rawExchange(server, "GET /y HTTP/1.1\r\nHost: a\r\n\r\n");
    EXPECT_TRUE(closed.contains("Connection: close\r\n"));
    EXPECT_TRUE(closed.endsWith("\r\n\r\nuntil-close"));
}

// Qt 6.4 reports some cut-off bodies as a clean finish (a close while it waits for more data ends
// the reply as done), so the test checks what the server did: the body stops short of its declared
// length and the connection is closed.
TEST(LoopbackServer, DroppedConnectionCutsTheBody)
{
    for (const LoopbackServer::Framing framing :
        { LoopbackServer::Framing::Chunked, LoopbackServer::Framing::ContentLength }) {
        LoopbackServer server;
        LoopbackServer::Response r = LoopbackServer::Response::stream({ "{\"a\":1}\n", "{\"b\":2}\n", "{\"c\":3}\n" });
        r.framing = framing;
        // Each piece is 8 bytes, so 10 lets through the first piece and two bytes of the second.
        // The limit counts body bytes, not chunk headers, so both framings give the same cut.
        r.dropAfterBodyBytes = 10;
        server.enqueue(r);

        QNetworkAccessManager nam;
        QNetworkReply *reply = nam.get(QNetworkRequest(server.url(QStringLiteral("/s"))));
        QByteArray body;
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] { body += reply->readAll(); });
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();

        EXPECT_EQ(body, "{\"a\":1}\n{\"");
        if (framing == LoopbackServer::Framing::ContentLength) {
            // The header still declares all three pieces, 3 x 8 = 24, although only 10 bytes are
            // sent.
            EXPECT_EQ(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(), 24);
        }
        // The client may report its end before the server has noted the closed connection, so this
        // waits instead of checking once.
        EXPECT_TRUE(server.waitFor([&] { return server.openConnectionCount() == 0; }));
        reply->deleteLater();
    }
}

TEST(LoopbackServer, HeldStreamTakesWritesUntilFinished)
{
    LoopbackServer server;
    server.enqueue(LoopbackServer::Response::eventStream({ ": hello\n\n" }));

    QNetworkAccessManager nam;
    QNetworkReply *reply = nam.get(QNetworkRequest(server.url(QStringLiteral("/api/events/stream?sessionId=s1"))));
    QByteArray body;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] { body += reply->readAll(); });
    bool finished = false;
    QObject::connect(reply, &QNetworkReply::finished, reply, [&] { finished = true; });

    // The stream must be open on the server before write() has anything to write to.
    ASSERT_TRUE(server.waitForHeldStreams(1));
    // Seeing the first event alone shows that it was delivered before anything else was written.
    ASSERT_TRUE(server.waitFor([&] { return body == ": hello\n\n"; }));
    server.write("data: a\n\n");
    ASSERT_TRUE(server.waitFor([&] { return body.endsWith("data: a\n\n"); }));
    EXPECT_FALSE(finished);
    server.finish();
    ASSERT_TRUE(server.waitFor([&] { return finished; }));
    EXPECT_EQ(reply->error(), QNetworkReply::NoError);
    EXPECT_EQ(body, ": hello\n\ndata: a\n\n");
    reply->deleteLater();
}

TEST(LoopbackServer, SeesTheClientCloseAHeldStream)
{
    LoopbackServer server;
    server.enqueue(LoopbackServer::Response::eventStream());
    QNetworkAccessManager nam;
    QNetworkReply *reply = nam.get(QNetworkRequest(server.url(QStringLiteral("/events"))));
    ASSERT_TRUE(server.waitForHeldStreams(1));
    EXPECT_EQ(server.peerClosedCount(), 0);
    // The close comes from the client while the server still holds the stream, which is what
    // peerClosedCount() counts; it was 0 just before.
    reply->abort();
    EXPECT_TRUE(server.waitForPeerClosed(1));
    reply->deleteLater();
}

TEST(LoopbackServer, KeepAliveServesSeveralRequestsOnOneConnection)
{
    LoopbackServer server;
    // A handler builds each answer from its request, so a reply that went to the wrong request
    // would show the wrong path.
    server.setHandler([](const LoopbackServer::Request &r) {
        return LoopbackServer::Response::json(200, "{\"path\":\"" + r.path + "\"}");
    });
    QNetworkAccessManager nam;
    for (const char *path : { "/one", "/two", "/three" }) {
        QNetworkReply *reply = nam.get(QNetworkRequest(server.url(QString::fromLatin1(path))));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // Each reply ends before the next request starts. Requests started together could make the
        // manager open several connections, and the count of 1 below would fail.
        loop.exec();
        EXPECT_EQ(reply->readAll(), "{\"path\":\"" + QByteArray(path) + "\"}");
        reply->deleteLater();
    }
    EXPECT_EQ(server.requestCount(), 3);
    EXPECT_EQ(server.connectionCount(), 1);
}

TEST(LoopbackServer, ParsesChunkedRequestBodies)
{
    LoopbackServer server;
    server.enqueue(LoopbackServer::Response::json(200, "{}"));
    // The reply is not looked at; only the request body matters, sent as chunks of 3 and 2 bytes
    // that must be joined to "abcde" without their size lines.
    rawExchange(server,
        "POST /upload HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
        "3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n",
        800);
    // Stops the test here if nothing was recorded, since the next line takes the first element.
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.requests()[0].body, "abcde");
}

} // namespace
} // namespace lexo::test
