#pragma once

#include "ApiClientFixture.h"
#include "IdentityFakes.h"

#include "domain/DomainError.h"

#include <QCoro/QCoroAsyncGenerator>

namespace lexo::test {

// The main client (with its AI-consent gate) against a loopback server, and a recording crash
// reporter, for the translation and preview stream services.
class StreamServiceTest : public ::testing::Test {
protected:
    using Response = LoopbackServer::Response;

    LoopbackServer server;
    FakeHeaderInjector injector;
    FakeCrashReporter reporter;
    LogCapture log;
    bool consent = true;
    ApiClient client{server.baseUrl(), injector, ApiClient::makeShortSession(), [this] {
                         if (!consent)
                             throw DomainError::aiConsentRequired();
                     }};

    [[nodiscard]] int logCount(const QString &needle) const { return log.count(needle); }
};

// Pulls a stream one event at a time, so a test can act between events.
template<typename Event>
class EventReader {
public:
    explicit EventReader(QCoro::AsyncGenerator<Event> stream)
        : m_stream(std::move(stream))
    {
    }

    // The next event; none once the stream has finished normally. A failure of the stream is thrown.
    std::optional<Event> next() { return await(pull()); }

private:
    QCoro::Task<std::optional<Event>> pull()
    {
        if (!m_position)
            m_position = co_await m_stream.begin();
        else
            co_await ++*m_position;
        if (*m_position == m_stream.end())
            co_return std::nullopt;
        co_return Event(**m_position);
    }

    QCoro::AsyncGenerator<Event> m_stream;
    std::optional<typename QCoro::AsyncGenerator<Event>::iterator> m_position;
};

// Everything a stream delivers until it ends, and how it ended.
template<typename Event>
struct CollectedEvents {
    QList<Event> events;
    std::exception_ptr error;
};

template<typename Event>
CollectedEvents<Event> collectEvents(QCoro::AsyncGenerator<Event> stream)
{
    CollectedEvents<Event> out;
    EventReader<Event> reader(std::move(stream));
    try {
        while (std::optional<Event> event = reader.next())
            out.events.append(*event);
    } catch (...) {
        out.error = std::current_exception();
    }
    return out;
}

}  // namespace lexo::test
