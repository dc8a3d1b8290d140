#pragma once

#include "LexoServices/api/ApiClientFixture.h"
#include "support/fakes/IdentityFakes.h"

#include "domain/errors/DomainError.h"

#include "LexoServices/streams/EventStream.h"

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
    ApiClient client { server.baseUrl(), injector, ApiClient::makeShortSession(), [this] {
                          if (!consent)
                              throw DomainError::aiConsentRequired();
                      } };

    [[nodiscard]] int logCount(const QString &needle) const { return log.count(needle); }

    // The address of a port nobody listens on any more: connecting fails at once.
    [[nodiscard]] static QUrl unreachableUrl()
    {
        quint16 port = 0;
        {
            LoopbackServer closed;
            port = closed.port();
        }
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
    }
};

// Pulls a stream one event at a time, so a test can act between events.
template <typename Stream> class EventReader {
public:
    explicit EventReader(Stream stream)
        : m_stream(std::move(stream))
    {
    }

    // The next event; none once the stream has finished normally. A failure of the stream is thrown.
    auto next() { return await(m_stream.next()); }

private:
    Stream m_stream;
};

// Everything a stream delivers until it ends, and how it ended.
template <typename Event> struct CollectedEvents {
    QList<Event> events;
    std::exception_ptr error;
};

// Reads the whole stream in one task, as a screen does.
template <typename Event> QCoro::Task<CollectedEvents<Event>> collectAll(EventStream<Event> stream)
{
    CollectedEvents<Event> out;
    try {
        while (std::optional<Event> event = co_await stream.next())
            out.events.append(*event);
    } catch (...) {
        out.error = std::current_exception();
    }
    co_return out;
}

template <typename Event> CollectedEvents<Event> collectEvents(EventStream<Event> stream)
{
    return await(collectAll(std::move(stream)));
}

} // namespace lexo::test
