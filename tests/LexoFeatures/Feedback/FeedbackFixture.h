/*
 * Gives the feedback tests a real client and view model that talk to a scripted HTTP server inside
 * the test process. A call from the model passes through the counting wrapper, the service and the
 * API client to the loopback server, whose handler asks the backend for an answer. Tests script
 * that answer with messages and with a status and delay per route; a mutex guards the script
 * because the handler runs on the server's thread. The harness declares its members so that what
 * is used is built before its users and destroyed after them.
 */
#pragma once

#include "LexoFeatures/Feedback/FeedbackViewModel.h"
#include "LexoServices/account/FeedbackService.h"
#include "LexoServices/account/Feedbacking.h"
#include "LexoServices/api/ApiClientFixture.h"

#include "support/LoopbackServer.h"
#include "support/WaitFor.h"
#include "support/fakes/FakeSessionGate.h"
#include "support/fakes/IdentityFakes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QMutexLocker>

#include <chrono>
#include <utility>

namespace lexo::test {

// The backend's side of the conversation on the loopback server: the thread with its messages, a
// stored copy of every message posted, the read mark, and switches that fail or delay a route.
class FeedbackBackend {
public:
    // A status other than 200 selects the refused answer; the delay holds back either kind, so a
    // test can act while a call is under way.
    struct Route {
        int status = 200;
        int delayMs = 0;
    };

    // Answers the server's requests; the backend outlives the server's thread.
    void serve(LoopbackServer &server)
    {
        server.setHandler([this](const LoopbackServer::Request &request) { return answer(request); });
    }

    void setMessages(const QList<FeedbackMessage> &messages)
    {
        QMutexLocker lock(&m_mutex);
        m_messages = messages;
    }
    void setOpen(Route route)
    {
        QMutexLocker lock(&m_mutex);
        m_open = route;
    }
    void setSend(Route route)
    {
        QMutexLocker lock(&m_mutex);
        m_send = route;
    }
    void setRead(Route route)
    {
        QMutexLocker lock(&m_mutex);
        m_read = route;
    }

    static FeedbackMessage message(const QString &id, const QString &sender, const QString &content)
    {
        return { id, sender, content, QStringLiteral("2026-05-01T08:00:00Z") };
    }

private:
    static QByteArray envelope(const QJsonValue &data)
    {
        return QJsonDocument(QJsonObject { { "success", true }, { "data", data } }).toJson(QJsonDocument::Compact);
    }
    static LoopbackServer::Response failure(Route route)
    {
        auto response = LoopbackServer::Response::json(
            route.status, R"({"success":false,"error":{"code":"BAD","message":"refused"}})");
        response.delayMs = route.delayMs;
        return response;
    }
    static LoopbackServer::Response success(const QJsonValue &data, Route route)
    {
        auto response = LoopbackServer::Response::json(200, envelope(data));
        response.delayMs = route.delayMs;
        return response;
    }

    // Runs under the lock from start to end, so one request sees one consistent script. Paths must
    // match exactly, and others get a 404. The delay is only written into the response here, so it
    // is not waited out while the lock is held.
    LoopbackServer::Response answer(const LoopbackServer::Request &request)
    {
        QMutexLocker lock(&m_mutex);
        if (request.path == "/api/feedback/threads/me") {
            if (m_open.status != 200)
                return failure(m_open);
            // The thread id given here must match the one in the two paths below, since the later
            // calls are addressed with it.
            const FeedbackThreadResponse response { { QStringLiteral("thread-1"), QStringLiteral("open"),
                                                        QStringLiteral("2026-05-01T08:00:00Z"), std::nullopt,
                                                        std::nullopt },
                m_messages, false };
            return success(response.toJson(), m_open);
        }
        if (request.path == "/api/feedback/threads/thread-1/messages") {
            if (m_send.status != 200)
                return failure(m_send);
            const QString content = QJsonDocument::fromJson(request.body).object().value("content").toString();
            // The counter moves only for accepted posts, so the first of them gets "sent-1" even
            // after a refused one. The message is not added to m_messages: a later open lists just
            // what setMessages gave.
            const FeedbackMessage stored
                = message(QStringLiteral("sent-%1").arg(++m_sentCount), QStringLiteral("user"), content);
            return success(QJsonObject { { "message", stored.toJson() } }, m_send);
        }
        if (request.path == "/api/feedback/threads/thread-1/read") {
            if (m_read.status != 200)
                return failure(m_read);
            return success(QJsonObject { { "userLastReadAt", "2026-05-01T09:00:00Z" } }, m_read);
        }
        return LoopbackServer::Response::json(404, "{}");
    }

    QMutex m_mutex;
    QList<FeedbackMessage> m_messages;
    Route m_open;
    Route m_send;
    Route m_read;
    int m_sentCount = 0;
};

// The feedback client with a count of its calls still running, so a test ends only once the read
// mark a load left running has come back.
class TrackedFeedback final : public Feedbacking {
public:
    explicit TrackedFeedback(Feedbacking &inner)
        : m_inner(inner)
    {
    }
    [[nodiscard]] int running() const { return m_running; }

    QCoro::Task<FeedbackThreadResponse> openMyThread() override
    {
        // A QCoro task starts running when it is called, so the count has risen before the caller
        // gets the task back. The guard lives in the coroutine's frame and lowers the count when
        // the call ends, by result or by exception.
        const Running running(m_running);
        QCoro::Task<FeedbackThreadResponse> opening = m_inner.openMyThread();
        co_return co_await std::move(opening);
    }
    QCoro::Task<FeedbackMessage> sendMessage(QString threadId, QString content) override
    {
        const Running running(m_running);
        QCoro::Task<FeedbackMessage> sending = m_inner.sendMessage(std::move(threadId), std::move(content));
        co_return co_await std::move(sending);
    }
    QCoro::Task<> markRead(QString threadId) override
    {
        const Running running(m_running);
        QCoro::Task<> marking = m_inner.markRead(std::move(threadId));
        co_await std::move(marking);
    }

private:
    struct Running {
        explicit Running(int &count)
            : count(count)
        {
            ++count;
        }
        ~Running() { --count; }
        // A copy would lower the count a second time without having raised it.
        Running(const Running &) = delete;
        Running &operator=(const Running &) = delete;
        int &count;
    };

    Feedbacking &m_inner;
    int m_running = 0;
};

// The real feedback client over the loopback server and the one model over it; a base of the
// fixtures, so it outlives a loaded screen. It ends once no call is left running.
struct FeedbackHarness {
    FeedbackHarness() { backend.serve(server); }
    ~FeedbackHarness()
    {
        // The destructor body runs before the members are destroyed, so calls still in flight can
        // finish while the server, client and service exist.
        waitFor([this] { return tracked.running() == 0; });
    }
    FeedbackHarness(const FeedbackHarness &) = delete;
    FeedbackHarness &operator=(const FeedbackHarness &) = delete;

    FeedbackBackend backend;
    LoopbackServer server;
    FakeHeaderInjector injector;
    // The lambda takes a duration and returns at once, so a pause the client asks of it costs the
    // tests no time.
    ApiClient client { server.baseUrl(), injector, ApiClient::makeShortSession(), {},
        [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; } };
    FeedbackService service { client,
        FeedbackService::Metadata::make(QStringLiteral("1.0.0"), QStringLiteral("zh_CN"), LexoRegion::intl) };
    TrackedFeedback tracked { service };
    FakeCrashReporter reporter;
    // A session is there: nothing is asked of it.
    FakeSessionGate session { true };
    FeedbackViewModel model { tracked, session, reporter };

    // Matches the exact path and counts refused requests too, so a retry shows up as a second one.
    [[nodiscard]] int requestsTo(const QByteArray &path) const
    {
        int count = 0;
        for (const auto &request : server.requests())
            count += request.path == path ? 1 : 0;
        return count;
    }
    [[nodiscard]] QStringList contents() const
    {
        QStringList list;
        for (const FeedbackMessage &message : model.messages())
            list.append(message.content);
        return list;
    }
};

} // namespace lexo::test
