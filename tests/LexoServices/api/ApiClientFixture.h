#pragma once

#include "LexoServices/api/ApiClient.h"
#include "LexoServices/api/AuthHeaderInjecting.h"

#include "support/Await.h"
#include "support/LogCapture.h"
#include "support/LoopbackServer.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <exception>
#include <optional>

namespace lexo::test {

// Stamps a numbered bearer token and the fixed identity headers, and records every call.
class FakeHeaderInjector final : public AuthHeaderInjecting {
public:
    QList<bool> forceRefreshFlags;
    // A forced refresh gets no token (the identity service rejected the refresh).
    bool refreshFails = false;

    QCoro::Task<void> inject(HttpRequest &request, bool forceRefresh) override
    {
        forceRefreshFlags.append(forceRefresh);
        if (!(forceRefresh && refreshFails))
            request.setHeader("Authorization", "Bearer token-" + QByteArray::number(forceRefreshFlags.size()));
        request.setHeader("X-Lexo-Mac-Install-ID", "INSTALL-1");
        request.setHeader("X-Session-Id", "SESSION-1");
        request.setHeader("X-Lexo-Client-Platform", "mac");
        co_return;
    }
};

// The main client against a loopback server, with retry waits recorded instead of slept.
class ApiClientTest : public ::testing::Test {
protected:
    using Response = LoopbackServer::Response;

    LoopbackServer server;
    FakeHeaderInjector injector;
    QList<std::chrono::milliseconds> waits;
    LogCapture log;
    ApiClient client { server.baseUrl(), injector, ApiClient::makeShortSession(), {},
        [this](std::chrono::milliseconds delay) -> QCoro::Task<void> {
            waits.append(delay);
            co_return;
        } };

    QByteArray send(HTTPMethod method, const QString &path) { return await(client.requestData(method, path)); }
};

// What a line stream delivered before it ended, and how it ended.
struct Collected {
    QStringList lines;
    std::exception_ptr error;
};

inline QCoro::Task<Collected> collect(QCoro::Task<LineStream> opening)
{
    Collected out;
    LineStream stream = co_await std::move(opening);
    try {
        while (std::optional<QString> line = co_await stream.next())
            out.lines.append(*line);
    } catch (...) {
        out.error = std::current_exception();
    }
    co_return out;
}

// The error of type E that `run` throws; a failure of the test when it throws nothing or another type.
template <typename E, typename F> std::optional<E> errorOf(F &&run)
{
    try {
        run();
        ADD_FAILURE() << "nothing was thrown";
    } catch (const E &error) {
        return error;
    } catch (const std::exception &other) {
        ADD_FAILURE() << "another error was thrown: " << other.what();
    }
    return std::nullopt;
}

// Any LexoError that `run` throws, kept with its concrete type.
template <typename F> std::unique_ptr<LexoError> lexoErrorOf(F &&run)
{
    try {
        run();
        ADD_FAILURE() << "nothing was thrown";
    } catch (const LexoError &error) {
        return error.clone();
    } catch (const std::exception &other) {
        ADD_FAILURE() << "another error was thrown: " << other.what();
    }
    return nullptr;
}

template <typename E> std::optional<E> errorOf(const std::exception_ptr &error)
{
    return errorOf<E>([&] {
        if (error)
            std::rethrow_exception(error);
    });
}

} // namespace lexo::test
