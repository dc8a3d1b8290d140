#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <optional>

namespace lexo::test {

// A scripted HTTP/1.1 server on 127.0.0.1 with a random port, running on its own thread so that a
// test can block on it while the code under test runs on the main event loop.
//
// Responses are scripted in order (`enqueue`) or computed per request (`setHandler`); the handler wins
// when both are set. Every request is recorded. A response may be sent in delayed chunks, held open
// for later writes (event streams), or dropped in the middle of its body.
class LoopbackServer {
public:
    struct Header {
        QByteArray name;
        QByteArray value;
    };

    struct Chunk {
        QByteArray bytes;
        int delayMs = 0; // wait before writing this chunk
    };

    enum class Framing {
        ContentLength, // body length known in advance; the connection stays alive
        Chunked, // Transfer-Encoding: chunked; each scripted chunk is one HTTP chunk
        Close, // no length: the body ends when the server closes the connection
    };

    struct Response {
        int status = 200;
        QList<Header> headers;
        QList<Chunk> chunks;
        Framing framing = Framing::ContentLength;
        // Keep the body open after the scripted chunks; the test writes more with `write` and ends it
        // with `finish` or `drop`. Only with Chunked or Close framing.
        bool hold = false;
        // Close the socket abruptly after this many body bytes have been written.
        std::optional<qint64> dropAfterBodyBytes;
        // Wait this long before sending the status line.
        int delayMs = 0;
        // Close the socket abruptly instead of answering (after reading the request).
        bool dropBeforeHead = false;
        // Send nothing until the test calls `releaseAnswers` (then as scripted).
        bool heldUntilReleased = false;

        Response &header(const QByteArray &name, const QByteArray &value);

        static Response json(int status, const QByteArray &body);
        static Response text(
            int status, const QByteArray &body, const QByteArray &contentType = "text/plain; charset=utf-8");
        // A chunked body delivered piece by piece with `delayMs` between pieces.
        static Response stream(
            const QList<QByteArray> &pieces, int delayMs = 0, const QByteArray &contentType = "application/x-ndjson");
        // An event stream (text/event-stream) held open after `pieces` until the test ends it.
        static Response eventStream(const QList<QByteArray> &pieces = {});
    };

    struct Request {
        QByteArray method;
        QByteArray target; // as sent: path plus "?" and raw query
        QByteArray path; // still percent-encoded
        QByteArray rawQuery;
        QList<Header> headers;
        QByteArray body;
        int connection = 0; // 1-based index of the connection it arrived on

        [[nodiscard]] QByteArray header(const QByteArray &name) const; // case-insensitive, first match
        [[nodiscard]] bool hasHeader(const QByteArray &name) const;
        [[nodiscard]] QUrlQuery query() const; // fully decoded query items
        [[nodiscard]] QString queryValue(const QString &key) const; // form-decoded ('+' stays '+')
    };

    using Handler = std::function<Response(const Request &)>;

    // Listens on `port` of 127.0.0.1; 0 picks a free one.
    explicit LoopbackServer(quint16 port = 0);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer &) = delete;
    LoopbackServer &operator=(const LoopbackServer &) = delete;

    [[nodiscard]] quint16 port() const;
    [[nodiscard]] QUrl baseUrl() const; // "http://127.0.0.1:<port>"
    [[nodiscard]] QUrl url(const QString &pathAndQuery) const;

    void enqueue(const Response &response);
    void setHandler(Handler handler);
    // Answer for requests when neither a queued response nor a handler is there.
    void setFallback(const Response &response);

    [[nodiscard]] QList<Request> requests() const;
    [[nodiscard]] int requestCount() const;
    [[nodiscard]] int connectionCount() const; // connections accepted so far
    [[nodiscard]] int openConnectionCount() const;
    [[nodiscard]] int peerClosedCount() const; // connections the client closed

    // Held streams, in the order they were opened (0-based). Writes go to the newest by default.
    [[nodiscard]] int heldStreamCount() const;
    // Whether each held stream is still open (not ended, not closed by either side), in that order.
    [[nodiscard]] QList<bool> heldStreamsOpen() const;
    // Also callable from a handler (the server's thread).
    void write(const QByteArray &bytes, int stream = -1);
    void finish(int stream = -1); // end the body properly (last chunk, or close for Close framing)
    void drop(int stream = -1); // close the socket abruptly

    // Answers scripted `heldUntilReleased` that wait, and their release, in the order they came.
    [[nodiscard]] int heldAnswerCount() const;
    void releaseAnswers();

    // Spin the calling thread's event loop until the condition holds or the time runs out.
    bool waitForRequests(int count, int timeoutMs = 5000) const;
    bool waitForHeldStreams(int count, int timeoutMs = 5000) const;
    bool waitForPeerClosed(int count, int timeoutMs = 5000) const;
    bool waitFor(const std::function<bool()> &condition, int timeoutMs = 5000) const;

    class Worker;

private:
    void onWorker(const std::function<void(Worker &)> &work);

    std::unique_ptr<Worker> m_worker;
    class Thread;
    std::unique_ptr<Thread> m_thread;
};

} // namespace lexo::test
