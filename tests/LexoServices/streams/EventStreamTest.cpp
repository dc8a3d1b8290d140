/*
 * Checks the fake stream that other tests can lean on, and then pump(), which reads a stream into
 * a handler for as long as a context object lives. A test pushes events or an ending into a
 * FakeEventStream and hands its stream to a reader, either the background Reader below or pump().
 * Results land in shared records that the reading coroutines co-own, so they stay readable after a
 * stream or context is gone. As delivery may need the event loop, tests wait for a condition
 * before comparing.
 */
#include "LexoServices/streams/EventStream.h"
#include "LexoServices/streams/Pump.h"
#include "support/TranslationEvents.h"

#include "support/Settle.h"

#include "support/Await.h"
#include "support/FakeEventStream.h"
#include "support/WaitFor.h"

#include "domain/capture/QuickTranslateStreamEvent.h"
#include "domain/errors/NetworkError.h"
#include "domain/errors/SyncError.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>

namespace lexo {
namespace {

using test::FakeEventStream;
using test::settle;
using EventStreamEvent = QuickTranslateStreamEvent;

EventStreamEvent eventStreamPartial(const char16_t *translation)
{
    return test::partialEvent(translation);
}

EventStreamEvent eventStreamDone(const char16_t *translation)
{
    return test::doneEvent(translation);
}

// Reads a stream in the background as a screen does, keeping what arrives and how it ended; the
// test may drop the stream at any time.
template <typename T> class Reader {
public:
    // `ended` is set after a failure as well; `error` tells the two endings apart.
    struct Record {
        QList<T> events;
        std::exception_ptr error;
        bool ended = false;
    };

    // Reading begins inside the constructor, since a QCoro task runs at once up to its first real
    // wait. An event already queued is therefore in the record when the constructor returns.
    explicit Reader(EventStream<T> stream)
        : m_stream(std::make_shared<EventStream<T>>(std::move(stream)))
        , m_record(std::make_shared<Record>())
    {
        (void)read(m_stream, m_record);
    }

    [[nodiscard]] const Record &record() const { return *m_record; }
    // Not to be called after drop(), which leaves no stream to refer to.
    [[nodiscard]] EventStream<T> &stream() { return *m_stream; }
    void drop() { m_stream.reset(); }

private:
    // The stream is held only while a read starts, so dropping it lets the producer go.
    static QCoro::Task<std::optional<T>> nextOf(const std::weak_ptr<EventStream<T>> &weak)
    {
        // The strong reference ends with this function, so the read that is then awaited does not
        // keep the stream alive. If the stream is already gone, an empty one supplies the read,
        // and the caller has a task to await either way.
        if (const std::shared_ptr<EventStream<T>> stream = weak.lock())
            return stream->next();
        return EventStream<T>().next();
    }

    // Static, with its parameters by value: the coroutine never touches the Reader and co-owns the
    // record it writes to.
    static QCoro::Task<> read(std::weak_ptr<EventStream<T>> weak, std::shared_ptr<Record> record)
    {
        try {
            for (;;) {
                QCoro::Task<std::optional<T>> reading = nextOf(weak);
                std::optional<T> event = co_await std::move(reading);
                if (!event)
                    break;
                record->events.append(std::move(*event));
            }
        } catch (...) {
            // Nobody awaits this coroutine, so the exception is kept for the test to examine.
            record->error = std::current_exception();
        }
        record->ended = true;
    }

    std::shared_ptr<EventStream<T>> m_stream;
    std::shared_ptr<Record> m_record;
};

TEST(FakeEventStreamTest, DeliversWhatIsPushedInOrderAndWaitsWhileNothingIs)
{
    FakeEventStream<EventStreamEvent> fake;
    fake.push(eventStreamPartial(u"跑"));
    Reader<EventStreamEvent> reader(fake.stream());
    EXPECT_EQ(reader.record().events, QList<EventStreamEvent> { eventStreamPartial(u"跑") }); // already there: no wait

    // Paused: the reader waits and nothing ends.
    settle();
    // An empty queue must leave the read pending; if it counted as the end, the reader would stop
    // at the first pause.
    EXPECT_TRUE(fake.isReaderWaiting());
    EXPECT_FALSE(reader.record().ended);

    fake.push(eventStreamPartial(u"奔跑"));
    EXPECT_EQ(reader.record().events.size(), 1); // delivered from the event loop, not inside push()
    ASSERT_TRUE(test::waitFor([&] { return reader.record().events.size() == 2; }));
    fake.push(eventStreamDone(u"跑步"));
    fake.push(eventStreamPartial(u"late")); // after the last event: never read
    ASSERT_TRUE(test::waitFor([&] { return reader.record().ended; }));
    EXPECT_EQ(reader.record().events,
        (QList<EventStreamEvent> { eventStreamPartial(u"跑"), eventStreamPartial(u"奔跑"), eventStreamDone(u"跑步") }));
    EXPECT_FALSE(reader.record().error);
    EXPECT_TRUE(fake.isEnded());
    // Ending and being dropped are different states: the stream ran out while the reader still
    // held it.
    EXPECT_FALSE(fake.isDropped());
}

TEST(FakeEventStreamTest, EndsAsTheTestSays)
{
    struct Case {
        const char *name;
        std::function<void(FakeEventStream<EventStreamEvent> &)> finish;
        QList<EventStreamEvent> events;
        QString errorCode; // empty: no failure
    };
    // An error event ends the stream but arrives as an ordinary last event, so its `errorCode` is
    // empty. Only fail() makes the read throw, and what was pushed before it is still delivered.
    const QList<Case> cases {
        { "ended", [](FakeEventStream<EventStreamEvent> &fake) { fake.end(); }, { eventStreamPartial(u"跑") }, {} },
        { "error event",
            [](FakeEventStream<EventStreamEvent> &fake) { fake.push(EventStreamEvent::error(QStringLiteral("忙"))); },
            { eventStreamPartial(u"跑"), EventStreamEvent::error(QStringLiteral("忙")) }, {} },
        { "failed",
            [](FakeEventStream<EventStreamEvent> &fake) {
                fake.fail(SyncError::streamAborted(QStringLiteral("reset")));
            },
            { eventStreamPartial(u"跑") }, SyncError::streamAborted(QStringLiteral("reset")).code() },
        { "failed offline", [](FakeEventStream<EventStreamEvent> &fake) { fake.fail(NetworkError::noConnection()); },
            { eventStreamPartial(u"跑") }, NetworkError::noConnection().code() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeEventStream<EventStreamEvent> fake;
        Reader<EventStreamEvent> reader(fake.stream());
        fake.push(eventStreamPartial(u"跑"));
        c.finish(fake);
        // Pushed after each kind of ending, this must never show up among the events.
        fake.push(eventStreamPartial(u"late"));
        ASSERT_TRUE(test::waitFor([&] { return reader.record().ended; }));
        EXPECT_EQ(reader.record().events, c.events);
        QString code;
        try {
            // Rethrowing is the way to look inside an exception_ptr. A foreign exception type
            // would pass the handler below and fail the test.
            if (reader.record().error)
                std::rethrow_exception(reader.record().error);
        } catch (const LexoError &error) {
            code = error.code();
        }
        EXPECT_EQ(code, c.errorCode);
        EXPECT_TRUE(fake.isEnded());
        EXPECT_FALSE(fake.isDropped());
    }
}

// Destroying the stream, stopping it and assigning another over it must look the same to the
// producer, and each must finish the read that is still waiting.
TEST(FakeEventStreamTest, SeesTheReaderLetGoAndEndsItsWaitingRead)
{
    struct Case {
        const char *name;
        std::function<void(Reader<EventStreamEvent> &)> letGo;
    };
    const QList<Case> cases {
        { "dropped", [](Reader<EventStreamEvent> &reader) { reader.drop(); } },
        { "stopped", [](Reader<EventStreamEvent> &reader) { reader.stream().stop(); } },
        { "replaced", [](Reader<EventStreamEvent> &reader) { reader.stream() = EventStream<EventStreamEvent>(); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeEventStream<EventStreamEvent> fake;
        // The handle moves several times before the reader has it. Emptied handles stay in scope,
        // and neither they nor the moves may count as letting go.
        EventStream<EventStreamEvent> first = fake.stream();
        EventStream<EventStreamEvent> moved = std::move(first);
        Reader<EventStreamEvent> reader(std::move(moved));
        fake.push(eventStreamPartial(u"跑"));
        ASSERT_TRUE(test::waitFor([&] { return reader.record().events.size() == 1; }));
        // Lets the reader get back to waiting, so that letting go meets a pending read.
        settle();
        ASSERT_TRUE(fake.isReaderWaiting());
        EXPECT_FALSE(fake.isDropped()); // moving the handle stops nothing

        c.letGo(reader);
        EXPECT_TRUE(fake.isDropped());
        // Nobody is left to receive this, so the count below stays at one.
        fake.push(eventStreamPartial(u"奔跑"));
        ASSERT_TRUE(test::waitFor([&] { return reader.record().ended; }));
        EXPECT_EQ(reader.record().events.size(), 1);
        EXPECT_FALSE(reader.record().error);
    }
}

// What pump handed over and how it ended.
struct Pumped {
    QList<EventStreamEvent> events;
    // Empty until pump() returns: true when the stream ended by itself, false when the context was
    // missing or died. A failure leaves it empty and fills `error` instead.
    std::optional<bool> result;
    std::exception_ptr error;
};

QCoro::Task<> runPump(EventStream<EventStreamEvent> stream, QObject *context, std::shared_ptr<Pumped> out)
{
    try {
        // The handler holds its own reference to the record, so it can be called however long the
        // pump runs.
        QCoro::Task<bool> pumping
            = pump(std::move(stream), context, [out](EventStreamEvent event) { out->events.append(std::move(event)); });
        out->result = co_await std::move(pumping);
    } catch (...) {
        out->error = std::current_exception();
    }
}

// One event is queued before the pump starts and two come after, so both ways of delivery must
// keep a single order.
TEST(PumpTest, HandsOverEveryEventInOrderAndReportsTheEnd)
{
    FakeEventStream<EventStreamEvent> fake;
    QObject context;
    auto out = std::make_shared<Pumped>();
    fake.push(eventStreamPartial(u"跑"));
    (void)runPump(fake.stream(), &context, out);
    fake.push(eventStreamPartial(u"奔跑"));
    fake.push(eventStreamDone(u"跑步"));
    ASSERT_TRUE(test::waitFor([&] { return out->result.has_value(); }));
    EXPECT_EQ(*out->result, true);
    EXPECT_EQ(out->events,
        (QList<EventStreamEvent> { eventStreamPartial(u"跑"), eventStreamPartial(u"奔跑"), eventStreamDone(u"跑步") }));
    EXPECT_FALSE(out->error);
}

// Here the context dies while the pump waits for an event, so no handler call is there to notice
// it.
TEST(PumpTest, StopsTheStreamWhenItsContextDiesMidStream)
{
    FakeEventStream<EventStreamEvent> fake;
    auto context = std::make_unique<QObject>();
    auto out = std::make_shared<Pumped>();
    (void)runPump(fake.stream(), context.get(), out);
    fake.push(eventStreamPartial(u"跑"));
    ASSERT_TRUE(test::waitFor([&] { return out->events.size() == 1; }));
    settle();
    ASSERT_TRUE(fake.isReaderWaiting());
    EXPECT_FALSE(fake.isDropped());

    context.reset();
    EXPECT_TRUE(fake.isDropped()); // at once, not at the next event
    fake.push(eventStreamPartial(u"奔跑"));
    ASSERT_TRUE(test::waitFor([&] { return out->result.has_value(); }));
    EXPECT_EQ(*out->result, false);
    EXPECT_EQ(out->events.size(), 1);
    EXPECT_FALSE(out->error);
}

TEST(PumpTest, AContextThatDiesInTheHandlerGetsNoFurtherEvent)
{
    FakeEventStream<EventStreamEvent> fake;
    // A raw pointer, because the handler deletes the object itself. A second handler call would
    // delete it again, so the pump has to check the context after every event.
    auto *context = new QObject;
    QList<EventStreamEvent> got;
    fake.push(eventStreamPartial(u"跑"));
    fake.push(eventStreamPartial(u"奔跑")); // already queued: would be handed over straight after
    bool finished = false;
    // The captures of a coroutine lambda live in the lambda object and not in the coroutine's
    // frame, so `run` needs a name and has to outlive the work it starts.
    auto run = [&]() -> QCoro::Task<> {
        QCoro::Task<bool> pumping = pump(fake.stream(), context, [&](EventStreamEvent event) {
            got.append(std::move(event));
            delete context;
        });
        EXPECT_FALSE(co_await std::move(pumping));
        finished = true;
    };
    (void)run();
    ASSERT_TRUE(test::waitFor([&] { return finished; }));
    EXPECT_EQ(got, QList<EventStreamEvent> { eventStreamPartial(u"跑") });
    EXPECT_TRUE(fake.isDropped());
}

// The event pushed ahead of the failure is still handed over, and the exception then comes out of
// awaiting the pump in place of a result.
TEST(PumpTest, AFailureReachesTheCallerAfterTheStreamStopped)
{
    FakeEventStream<EventStreamEvent> fake;
    QObject context;
    auto out = std::make_shared<Pumped>();
    (void)runPump(fake.stream(), &context, out);
    fake.push(eventStreamPartial(u"跑"));
    fake.fail(NetworkError::noConnection());
    ASSERT_TRUE(test::waitFor([&] { return bool(out->error); }));
    EXPECT_EQ(out->events.size(), 1);
    EXPECT_FALSE(out->result);
    EXPECT_THROW(std::rethrow_exception(out->error), NetworkError);
    EXPECT_TRUE(fake.isDropped());
}

// A null context is treated like one that has died: the result is false and the stream is let go,
// although an event was ready to read.
TEST(PumpTest, WithoutAContextReadsNothing)
{
    FakeEventStream<EventStreamEvent> fake;
    fake.push(eventStreamPartial(u"跑"));
    auto out = std::make_shared<Pumped>();
    (void)runPump(fake.stream(), nullptr, out);
    ASSERT_TRUE(test::waitFor([&] { return out->result.has_value(); }));
    EXPECT_EQ(*out->result, false);
    EXPECT_TRUE(out->events.isEmpty());
    EXPECT_TRUE(fake.isDropped());
}

TEST(PumpTest, ALongBurstArrivesWholeWithoutDeepeningTheStack)
{
    // Events already queued are handed over without suspending; a reader resumed by its producer
    // for every event would overflow the stack here.
    constexpr int count = 200'000;
    FakeEventStream<int> fake;
    for (int i = 0; i < count; ++i)
        fake.push(i);
    // The end queues up behind the numbers, so the pump has to hand over all of them before it
    // returns true.
    fake.end();
    QObject context;
    QList<int> got;
    got.reserve(count);
    bool finished = false;
    auto run = [&]() -> QCoro::Task<> {
        QCoro::Task<bool> pumping = pump(fake.stream(), &context, [&](int value) { got.append(value); });
        EXPECT_TRUE(co_await std::move(pumping));
        finished = true;
    };
    (void)run();
    ASSERT_TRUE(test::waitFor([&] { return finished; }));
    // Comparing with 0 to 199,999 in order catches a lost, repeated or misplaced event, which a
    // check of the size alone would not.
    QList<int> expected(count);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(got, expected);
}

} // namespace
} // namespace lexo
