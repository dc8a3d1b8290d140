#pragma once

#include "LexoFeatures/Feedback/FeedbackViewModel.h"
#include "LexoServices/account/FeedbackService.h"
#include "LexoServices/api/ApiClientFixture.h"

#include "support/LoopbackServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QMutexLocker>

#include <chrono>

namespace lexo::test {

// The backend's side of the conversation on the loopback server: the thread with its messages, a
// stored copy of every message posted, the read mark, and switches that fail or delay a route.
class FeedbackBackend {
public:
    struct Route {
        int status = 200;
        int delayMs = 0;
    };

    explicit FeedbackBackend(LoopbackServer &server)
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

    LoopbackServer::Response answer(const LoopbackServer::Request &request)
    {
        QMutexLocker lock(&m_mutex);
        if (request.path == "/api/feedback/threads/me") {
            if (m_open.status != 200)
                return failure(m_open);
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

// The real feedback client over the loopback server and the one model over it; a base of the
// fixtures, so it outlives a loaded screen.
struct FeedbackHarness {
    LoopbackServer server;
    FakeHeaderInjector injector;
    ApiClient client { server.baseUrl(), injector, ApiClient::makeShortSession(), {},
        [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; } };
    FeedbackBackend backend { server };
    FeedbackService service { client,
        FeedbackService::Metadata::make(QStringLiteral("1.0.0"), QStringLiteral("zh_CN"), LexoRegion::intl) };
    FeedbackViewModel model { service };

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
