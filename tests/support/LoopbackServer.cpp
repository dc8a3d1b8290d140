/*
 * Plays a scripted HTTP peer over real sockets that belong to a private thread. There a Worker
 * gathers bytes per connection, cuts out one request at a time, records it, picks an answer and
 * writes head, chunks and ending, in steps that may be spread over timers. The script, the record
 * and the counters are shared with the test under one mutex, while sockets are touched on the
 * private thread alone. Public calls that need a socket are queued to that thread and block until
 * it has done the work.
 */
#include "LoopbackServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <deque>
#include <utility>

namespace lexo::test {

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 409:
        return "Conflict";
    case 413:
        return "Payload Too Large";
    case 422:
        return "Unprocessable Entity";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    default:
        return "Status";
    }
}

bool sameName(const QByteArray &a, const QByteArray &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Response / Request helpers

LoopbackServer::Response &LoopbackServer::Response::header(const QByteArray &name, const QByteArray &value)
{
    headers.append({ name, value });
    return *this;
}

LoopbackServer::Response LoopbackServer::Response::json(int status, const QByteArray &body)
{
    Response r;
    r.status = status;
    r.header("Content-Type", "application/json; charset=utf-8");
    r.chunks.append({ body, 0 });
    return r;
}

LoopbackServer::Response LoopbackServer::Response::text(
    int status, const QByteArray &body, const QByteArray &contentType)
{
    Response r;
    r.status = status;
    r.header("Content-Type", contentType);
    r.chunks.append({ body, 0 });
    return r;
}

// The delay is stored with each piece, the first included: three pieces at 20 ms take about 60 ms
// after the head.
LoopbackServer::Response LoopbackServer::Response::stream(
    const QList<QByteArray> &pieces, int delayMs, const QByteArray &contentType)
{
    Response r;
    r.framing = Framing::Chunked;
    r.header("Content-Type", contentType);
    for (const QByteArray &piece : pieces)
        r.chunks.append({ piece, delayMs });
    return r;
}

LoopbackServer::Response LoopbackServer::Response::eventStream(const QList<QByteArray> &pieces)
{
    Response r = stream(pieces, 0, "text/event-stream");
    r.header("Cache-Control", "no-cache");
    r.hold = true;
    return r;
}

QByteArray LoopbackServer::Request::header(const QByteArray &name) const
{
    for (const Header &h : headers) {
        if (sameName(h.name, name))
            return h.value;
    }
    return {};
}

bool LoopbackServer::Request::hasHeader(const QByteArray &name) const
{
    for (const Header &h : headers) {
        if (sameName(h.name, name))
            return true;
    }
    return false;
}

QUrlQuery LoopbackServer::Request::query() const
{
    return QUrlQuery(QString::fromUtf8(rawQuery));
}

// Splits before decoding, so an encoded "%26" or "%3D" stays part of its value. For
// "a=1+2&b=x%3Dy" the key "b" gives "x=y" and "a" gives "1+2". The first match wins, and a key
// without "=" yields a null string just as a missing key does.
QString LoopbackServer::Request::queryValue(const QString &key) const
{
    const QList<QByteArray> pairs = rawQuery.split('&');
    for (const QByteArray &pair : pairs) {
        const qsizetype eq = pair.indexOf('=');
        const QByteArray k = eq < 0 ? pair : pair.left(eq);
        if (QString::fromUtf8(QByteArray::fromPercentEncoding(k)) == key)
            return eq < 0 ? QString() : QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(eq + 1)));
    }
    return {};
}

// ---------------------------------------------------------------------------------------------------
// Worker: lives on the server thread.

class LoopbackServer::Worker : public QObject {
public:
    // State of one accepted connection. Slots and timers hold it weakly, so one that fires after
    // the client has gone finds nothing to write to.
    struct Conn {
        int index = 0;
        QPointer<QTcpSocket> socket;
        QByteArray buffer;
        bool busy = false; // a response is being written
        // Set before a close from this side, so the disconnected slot does not count it as the
        // client's.
        bool closedByUs = false;
    };

    // A stream left open after its scripted chunks. It owns its Conn, so the entry outlives the
    // connection, and entries are not removed, so a stream's index stays the same.
    struct Held {
        std::shared_ptr<Conn> conn;
        Framing framing = Framing::Chunked;
        bool open = true;
    };

    mutable QMutex mutex;
    std::deque<Response> queue;
    Handler handler;
    std::optional<Response> fallback;
    QList<Request> recorded;
    int connections = 0;
    int openConnections = 0;
    int peerClosed = 0;
    QList<Held> held;
    // The starts of the answers held until the test releases them.
    QList<std::function<void()>> heldAnswers;

    QTcpServer *server = nullptr;
    QList<std::shared_ptr<Conn>> conns;

    // Runs on the server's thread, so that the QTcpServer and the sockets it creates belong there.
    // A port that cannot be bound ends the process through qFatal.
    quint16 listen(quint16 port)
    {
        server = new QTcpServer(this);
        if (!server->listen(QHostAddress::LocalHost, port))
            qFatal("LoopbackServer: cannot listen: %s", qPrintable(server->errorString()));
        QObject::connect(server, &QTcpServer::newConnection, this, [this] { acceptAll(); });
        return server->serverPort();
    }

    void stop()
    {
        for (const auto &c : std::as_const(conns)) {
            if (c->socket) {
                c->closedByUs = true;
                c->socket->abort();
            }
        }
        conns.clear();
        delete server;
        server = nullptr;
    }

    void acceptAll()
    {
        while (QTcpSocket *socket = server->nextPendingConnection()) {
            auto conn = std::make_shared<Conn>();
            {
                QMutexLocker lock(&mutex);
                conn->index = ++connections;
                ++openConnections;
            }
            conn->socket = socket;
            conns.append(conn);
            std::weak_ptr<Conn> weak = conn;
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, weak] {
                if (auto c = weak.lock())
                    onReadable(c);
            });
            QObject::connect(socket, &QTcpSocket::disconnected, this, [this, weak, socket] {
                // The socket is still emitting this signal, so it can't be deleted on the spot.
                // This comes before the early return so that a socket without a Conn is freed too.
                socket->deleteLater();
                auto c = weak.lock();
                if (!c)
                    return;
                // A closed connection is forgotten, so long runs of connections keep memory flat.
                conns.removeOne(c);
                QMutexLocker lock(&mutex);
                --openConnections;
                if (!c->closedByUs)
                    ++peerClosed;
                for (Held &h : held) {
                    if (h.conn == c)
                        h.open = false;
                }
            });
        }
    }

    void onReadable(const std::shared_ptr<Conn> &c)
    {
        c->buffer += c->socket->readAll();
        processBuffer(c);
    }

    // Parses one complete request from the buffer, if there is one.
    std::optional<Request> takeRequest(const std::shared_ptr<Conn> &c)
    {
        // Nothing is removed from the buffer until the whole request is there, so each early
        // return leaves it intact and parsing starts afresh on the next read.
        const qsizetype headerEnd = c->buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return std::nullopt;
        const QList<QByteArray> lines = c->buffer.left(headerEnd).split('\n');
        Request req;
        req.connection = c->index;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        req.method = first.value(0);
        req.target = first.value(1);
        const qsizetype q = req.target.indexOf('?');
        req.path = q < 0 ? req.target : req.target.left(q);
        req.rawQuery = q < 0 ? QByteArray() : req.target.mid(q + 1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                req.headers.append({ line.left(colon).trimmed(), line.mid(colon + 1).trimmed() });
        }
        qsizetype pos = headerEnd + 4;
        if (sameName(req.header("Transfer-Encoding"), "chunked")) {
            QByteArray body;
            for (;;) {
                const qsizetype lineEnd = c->buffer.indexOf("\r\n", pos);
                if (lineEnd < 0)
                    return std::nullopt;
                bool ok = false;
                const qsizetype size = c->buffer.mid(pos, lineEnd - pos).trimmed().toLongLong(&ok, 16);
                if (!ok)
                    return std::nullopt;
                if (size == 0) {
                    // The last chunk is followed by an empty line. For "0\r\n\r\n" at offset 0,
                    // lineEnd is 1, trailerEnd is 3 and parsing ends at 5.
                    const qsizetype trailerEnd = c->buffer.indexOf("\r\n", lineEnd + 2);
                    if (trailerEnd < 0)
                        return std::nullopt;
                    pos = trailerEnd + 2;
                    break;
                }
                // The data and its closing CRLF must both be there. "5\r\nhello\r\n" has lineEnd 1
                // and needs 1 + 2 + 5 + 2 = 10 bytes, which is also where the next size line
                // starts.
                if (c->buffer.size() < lineEnd + 2 + size + 2)
                    return std::nullopt;
                body += c->buffer.mid(lineEnd + 2, size);
                pos = lineEnd + 2 + size + 2;
            }
            req.body = body;
        } else {
            // A missing Content-Length converts to 0, so a plain GET is complete with its headers.
            const qsizetype length = req.header("Content-Length").toLongLong();
            if (c->buffer.size() < pos + length)
                return std::nullopt;
            req.body = c->buffer.mid(pos, length);
            pos += length;
        }
        c->buffer.remove(0, pos);
        return req;
    }

    void processBuffer(const std::shared_ptr<Conn> &c)
    {
        // While an answer is under way further requests stay in the buffer, which keeps answers in
        // the order of the requests.
        if (c->busy || !c->socket)
            return;
        std::optional<Request> req = takeRequest(c);
        if (!req)
            return;
        Response response;
        {
            // Recorded before any answer is chosen or sent, so a test whose client has its answer
            // finds the request in requests().
            QMutexLocker lock(&mutex);
            recorded.append(*req);
        }
        Handler h;
        {
            // The handler is copied under the lock but called without it, because it may itself
            // call enqueue, requests or write, which would block forever on a mutex this thread
            // already holds.
            QMutexLocker lock(&mutex);
            h = handler;
        }
        if (h) {
            response = h(*req);
        } else {
            QMutexLocker lock(&mutex);
            if (!queue.empty()) {
                response = queue.front();
                queue.pop_front();
            } else if (fallback) {
                response = *fallback;
            } else {
                response = Response::json(500, R"({"success":false,"error":"no scripted response"})");
            }
        }
        // Set before any delay, so bytes that arrive while the timer runs do not start a second
        // answer.
        c->busy = true;
        std::weak_ptr<Conn> weak = c;
        // Owns a copy of the response, since it may run from a timer or a release long after this
        // call has returned.
        auto begin = [this, weak, response] {
            if (auto conn = weak.lock())
                sendHead(conn, response);
        };
        if (response.heldUntilReleased) {
            QMutexLocker lock(&mutex);
            heldAnswers.append([this, begin, delay = response.delayMs] {
                if (delay > 0)
                    QTimer::singleShot(delay, this, begin);
                else
                    begin();
            });
        } else if (response.delayMs > 0)
            QTimer::singleShot(response.delayMs, this, begin);
        else
            begin();
    }

    void sendHead(const std::shared_ptr<Conn> &c, const Response &r)
    {
        if (!c->socket)
            return;
        if (r.dropBeforeHead) {
            abortConn(c);
            return;
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reasonPhrase(r.status) + "\r\n";
        for (const Header &h : r.headers)
            head += h.name + ": " + h.value + "\r\n";
        switch (r.framing) {
        case Framing::ContentLength: {
            // The full scripted length is announced even if the body will be cut: chunks of 100
            // and 50 bytes give 150, and with dropAfterBodyBytes at 120 the client is left 30
            // short.
            qsizetype total = 0;
            for (const Chunk &chunk : r.chunks)
                total += chunk.bytes.size();
            head += "Content-Length: " + QByteArray::number(total) + "\r\n";
            break;
        }
        case Framing::Chunked:
            head += "Transfer-Encoding: chunked\r\n";
            break;
        case Framing::Close:
            head += "Connection: close\r\n";
            break;
        }
        head += "\r\n";
        c->socket->write(head);
        sendChunk(c, r, 0, 0);
    }

    // Sends the bytes as one HTTP chunk when chunked: 26 bytes go out as "1a", CRLF, the data,
    // CRLF. Empty input is dropped because a chunk of size 0 would end the body.
    void writeBody(const std::shared_ptr<Conn> &c, Framing framing, const QByteArray &bytes)
    {
        if (!c->socket || bytes.isEmpty())
            return;
        if (framing == Framing::Chunked)
            c->socket->write(QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n");
        else
            c->socket->write(bytes);
        c->socket->flush();
    }

    void abortConn(const std::shared_ptr<Conn> &c)
    {
        if (!c->socket)
            return;
        // Must come before abort(), which emits disconnected while it runs. abort() also discards
        // unsent data, hence the flush.
        c->closedByUs = true;
        c->socket->flush();
        c->socket->abort();
    }

    // Writes chunk `index`, then calls itself for the next one until none is left. `sent` is the
    // number of body bytes in the chunks before it, without chunk framing.
    void sendChunk(const std::shared_ptr<Conn> &c, const Response &r, int index, qint64 sent)
    {
        if (!c->socket)
            return;
        if (index >= r.chunks.size()) {
            finishResponse(c, r);
            return;
        }
        std::weak_ptr<Conn> weak = c;
        auto write = [this, weak, r, index, sent] {
            auto conn = weak.lock();
            if (!conn || !conn->socket)
                return;
            QByteArray bytes = r.chunks[index].bytes;
            // With a limit of 120 and chunks of 100 and 50, the first goes out whole (100 < 120)
            // and the second is cut to 120 - 100 = 20 bytes before the abort. A limit equal to the
            // body's length drops too, before the body is ended; a larger one has no effect.
            if (r.dropAfterBodyBytes && sent + bytes.size() >= *r.dropAfterBodyBytes) {
                bytes.truncate(*r.dropAfterBodyBytes - sent);
                writeBody(conn, r.framing, bytes);
                // Gives the cut body up to a second to leave, since the abort discards what is
                // still queued.
                conn->socket->waitForBytesWritten(1000);
                abortConn(conn);
                return;
            }
            writeBody(conn, r.framing, bytes);
            sendChunk(conn, r, index + 1, sent + bytes.size());
        };
        if (r.chunks[index].delayMs > 0)
            QTimer::singleShot(r.chunks[index].delayMs, this, write);
        else
            write();
    }

    void finishResponse(const std::shared_ptr<Conn> &c, const Response &r)
    {
        // busy stays true for a held stream, so further requests on its connection wait until
        // finish.
        if (r.hold) {
            QMutexLocker lock(&mutex);
            held.append({ c, r.framing, true });
            return;
        }
        endBody(c, r.framing);
    }

    void endBody(const std::shared_ptr<Conn> &c, Framing framing)
    {
        if (!c->socket)
            return;
        if (framing == Framing::Chunked)
            c->socket->write("0\r\n\r\n");
        // The close is the end of the body here. disconnectFromHost, unlike abort, sends what is
        // still queued first.
        if (framing == Framing::Close) {
            c->closedByUs = true;
            c->socket->disconnectFromHost();
            return;
        }
        // The connection can be used again; a request that came in meanwhile is already buffered
        // and won't trigger another readyRead.
        c->busy = false;
        processBuffer(c);
    }

    // A negative index means the newest: with three held streams -1 gives entry 2, while 3 gives
    // null, as does an empty list.
    Held *heldAt(int stream)
    {
        QMutexLocker lock(&mutex);
        if (held.isEmpty())
            return nullptr;
        const int i = stream < 0 ? int(held.size()) - 1 : stream;
        return i < held.size() ? &held[i] : nullptr;
    }

    void writeHeld(const QByteArray &bytes, int stream)
    {
        if (Held *h = heldAt(stream); h && h->open)
            writeBody(h->conn, h->framing, bytes);
    }

    void finishHeld(int stream)
    {
        if (Held *h = heldAt(stream); h && h->open) {
            h->open = false;
            endBody(h->conn, h->framing);
        }
    }

    void dropHeld(int stream)
    {
        if (Held *h = heldAt(stream); h && h->open) {
            h->open = false;
            abortConn(h->conn);
        }
    }
};

class LoopbackServer::Thread : public QThread { };

// ---------------------------------------------------------------------------------------------------

LoopbackServer::LoopbackServer(quint16 port)
    : m_worker(std::make_unique<Worker>())
    , m_thread(std::make_unique<Thread>())
{
    m_thread->setObjectName(QStringLiteral("LoopbackServer"));
    // Moved before listen is called, so the call below runs on the new thread. It blocks, so the
    // port is bound once the constructor returns.
    m_worker->moveToThread(m_thread.get());
    m_thread->start();
    QMetaObject::invokeMethod(
        m_worker.get(), [w = m_worker.get(), port] { w->listen(port); }, Qt::BlockingQueuedConnection);
}

// The sockets have to be closed on their own thread while its event loop still runs, so stop comes
// before quit. The wait makes sure that thread is done before the members are destroyed.
LoopbackServer::~LoopbackServer()
{
    QMetaObject::invokeMethod(
        m_worker.get(), [w = m_worker.get()] { w->stop(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

// Not for use in a handler: a blocking queued call from the server's own thread would wait for
// itself. baseUrl and url share this rule.
quint16 LoopbackServer::port() const
{
    quint16 p = 0;
    QMetaObject::invokeMethod(
        m_worker.get(), [w = m_worker.get(), &p] { p = w->server->serverPort(); }, Qt::BlockingQueuedConnection);
    return p;
}

QUrl LoopbackServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port()));
}

QUrl LoopbackServer::url(const QString &pathAndQuery) const
{
    return QUrl(baseUrl().toString() + pathAndQuery);
}

void LoopbackServer::enqueue(const Response &response)
{
    QMutexLocker lock(&m_worker->mutex);
    m_worker->queue.push_back(response);
}

void LoopbackServer::setHandler(Handler handler)
{
    QMutexLocker lock(&m_worker->mutex);
    m_worker->handler = std::move(handler);
}

void LoopbackServer::setFallback(const Response &response)
{
    QMutexLocker lock(&m_worker->mutex);
    m_worker->fallback = response;
}

QList<LoopbackServer::Request> LoopbackServer::requests() const
{
    QMutexLocker lock(&m_worker->mutex);
    return m_worker->recorded;
}

int LoopbackServer::requestCount() const
{
    QMutexLocker lock(&m_worker->mutex);
    return int(m_worker->recorded.size());
}

int LoopbackServer::connectionCount() const
{
    QMutexLocker lock(&m_worker->mutex);
    return m_worker->connections;
}

int LoopbackServer::openConnectionCount() const
{
    QMutexLocker lock(&m_worker->mutex);
    return m_worker->openConnections;
}

int LoopbackServer::peerClosedCount() const
{
    QMutexLocker lock(&m_worker->mutex);
    return m_worker->peerClosed;
}

int LoopbackServer::heldAnswerCount() const
{
    QMutexLocker lock(&m_worker->mutex);
    return int(m_worker->heldAnswers.size());
}

void LoopbackServer::releaseAnswers()
{
    onWorker([](Worker &w) {
        QList<std::function<void()>> answers;
        {
            QMutexLocker lock(&w.mutex);
            // Taken out under the lock and run without it, because starting an answer can lock the
            // mutex again. An answer held after this swap waits for the next release.
            answers = std::exchange(w.heldAnswers, {});
        }
        for (const std::function<void()> &answer : std::as_const(answers))
            answer();
    });
}

int LoopbackServer::heldStreamCount() const
{
    QMutexLocker lock(&m_worker->mutex);
    return int(m_worker->held.size());
}

QList<bool> LoopbackServer::heldStreamsOpen() const
{
    QMutexLocker lock(&m_worker->mutex);
    QList<bool> open;
    for (const Worker::Held &held : std::as_const(m_worker->held))
        open.append(held.open);
    return open;
}

// On the server's own thread (a handler pushing to a held stream) the work runs at once; from any
// other thread it waits for the server's thread to do it.
void LoopbackServer::onWorker(const std::function<void(Worker &)> &work)
{
    if (QThread::currentThread() == m_thread.get()) {
        work(*m_worker);
        return;
    }
    QMetaObject::invokeMethod(
        m_worker.get(), [w = m_worker.get(), &work] { work(*w); }, Qt::BlockingQueuedConnection);
}

void LoopbackServer::write(const QByteArray &bytes, int stream)
{
    onWorker([&](Worker &w) { w.writeHeld(bytes, stream); });
}

void LoopbackServer::finish(int stream)
{
    onWorker([&](Worker &w) { w.finishHeld(stream); });
}

void LoopbackServer::drop(int stream)
{
    onWorker([&](Worker &w) { w.dropHeld(stream); });
}

// Tests the condition before the clock, so one that already holds succeeds even with a timeout of
// 0. Between tests it runs this thread's events, which lets a client living here make progress.
bool LoopbackServer::waitFor(const std::function<bool()> &condition, int timeoutMs) const
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// The counts run from the server's creation, so pass the total expected, not the number of new
// ones. The same holds for the two waits below.
bool LoopbackServer::waitForRequests(int count, int timeoutMs) const
{
    return waitFor([&] { return requestCount() >= count; }, timeoutMs);
}

bool LoopbackServer::waitForHeldStreams(int count, int timeoutMs) const
{
    return waitFor([&] { return heldStreamCount() >= count; }, timeoutMs);
}

bool LoopbackServer::waitForPeerClosed(int count, int timeoutMs) const
{
    return waitFor([&] { return peerClosedCount() >= count; }, timeoutMs);
}

} // namespace lexo::test
