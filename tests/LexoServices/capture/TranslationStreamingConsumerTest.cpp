/*
 * Checks, against a scripted event source, how a QObject turns a translation stream into the
 * properties a screen shows. The fake service hands the consumer a stream and keeps a handle to
 * it, so a test can push events or a failure and wait for the properties to follow. A query goes
 * from translate() into the run() coroutine, which takes a ticket from the intent slot, opens the
 * stream and pumps its events into apply(). A newer query or the end of the consumer ends that
 * ticket, which closes the stream and keeps late events off the properties.
 */
#include "LexoServices/capture/TranslationStreaming.h"
#include "LexoServices/streams/IntentSlot.h"
#include "LexoServices/streams/Pump.h"
#include "support/TranslationEvents.h"

#include "support/FakeEventStream.h"
#include "support/WaitFor.h"

#include "domain/errors/DomainError.h"
#include "domain/errors/SyncError.h"

#include <QObject>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace lexo {
namespace {

using test::FakeEventStream;
using Event = QuickTranslateStreamEvent;

Event partial(const char16_t *translation)
{
    return test::partialEvent(translation);
}

Event done(const char16_t *translation)
{
    return test::doneEvent(translation);
}

// A translation service that hands out one test-driven stream per query.
class FakeTranslation final : public TranslationStreaming {
public:
    QStringList queries;
    // Grows in step with queries, one entry per accepted query, so a test waits for the size to
    // change before it takes a stream from here.
    QList<FakeEventStream<Event>> streams;

    QCoro::Task<QuickTranslateEventStream> quickTranslate(QString query) override
    {
        // Thrown inside the coroutine, so it surfaces at the caller's co_await and not at the call
        // itself. Neither list has grown by then, so a rejected query leaves no stream to wait
        // for.
        if (query.isEmpty())
            throw DomainError::invalidInput(QStringLiteral("query"), QStringLiteral("请输入要翻译的内容"));
        queries.append(query);
        const FakeEventStream<Event> fake;
        // The copy in the list and the local one have to stand for the same stream: the test
        // pushes through the first while the consumer reads what the second returns.
        streams.append(fake);
        co_return fake.stream();
    }
};

// Shaped as a screen's view model: one translation at a time, shown as properties; a new query
// replaces the one in flight.
class TranslationConsumer : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString translation READ translation NOTIFY translationChanged)
    Q_PROPERTY(bool isDone READ isDone NOTIFY isDoneChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)

public:
    explicit TranslationConsumer(TranslationStreaming &service)
        : m_service(service)
    {
    }

    [[nodiscard]] QString translation() const { return m_translation; }
    [[nodiscard]] bool isDone() const { return m_isDone; }
    [[nodiscard]] QString errorMessage() const { return m_errorMessage; }

    // A QCoro task starts at once and runs on after its task object is dropped, so nobody awaits
    // the result. A LexoError therefore has to reach the screen through errorMessage.
    void translate(QString query) { (void)run(std::move(query)); }

Q_SIGNALS:
    void translationChanged();
    void isDoneChanged();
    void errorMessageChanged();

private:
    QCoro::Task<> run(QString query)
    {
        // Taken before anything else: the new ticket ends the previous one, and with it the
        // previous stream, before translate() returns.
        const IntentSlot::Ticket ticket = m_intent.begin();
        // The reset runs before the first suspension, so the old result is not shown beside a new
        // query.
        setTranslation(QString());
        setDone(false);
        setErrorMessage(QString());
        try {
            QCoro::Task<QuickTranslateEventStream> opening = m_service.quickTranslate(std::move(query));
            QuickTranslateEventStream stream = co_await std::move(opening);
            // The slot may have moved on, or the consumer may be gone, while the stream was
            // opening. Leaving here drops the stream unread and touches no member.
            if (!ticket.isCurrent())
                co_return;
            // The callback captures this, so it must not run after the consumer has gone. The
            // ticket's context is what bounds the pump to the life of this query.
            QCoro::Task<bool> pumping
                = pump(std::move(stream), ticket.context(), [this](const Event &event) { apply(event); });
            co_await std::move(pumping);
        } catch (const LexoError &error) {
            // Without the check, the failure of a replaced query would overwrite the message of
            // the newer one.
            if (ticket.isCurrent())
                setErrorMessage(error.userMessage());
        }
    }

    void apply(const Event &event)
    {
        switch (event.kind()) {
        case Event::Kind::partial:
            // A partial without a translation falls back to the text already shown, and the setter
            // then sees no change and stays silent.
            setTranslation(event.partialValue().translation.value_or(m_translation));
            break;
        case Event::Kind::done:
            // The final text replaces the partials and is set before isDone, so a slot that reacts
            // to isDone already reads the finished translation.
            setTranslation(event.result().translation);
            setDone(true);
            break;
        // An error event is ordinary stream data and does not pass through the catch in run(). The
        // partial text shown so far stays, and isDone stays false.
        case Event::Kind::error:
            setErrorMessage(event.message());
            break;
        }
    }

    // Like the other two setters, it drops equal values and stores a new one before emitting, so a
    // slot reading the property sees the new value.
    void setTranslation(const QString &value)
    {
        if (value == m_translation)
            return;
        m_translation = value;
        Q_EMIT translationChanged();
    }
    void setDone(bool value)
    {
        if (value == m_isDone)
            return;
        m_isDone = value;
        Q_EMIT isDoneChanged();
    }
    void setErrorMessage(const QString &value)
    {
        if (value == m_errorMessage)
            return;
        m_errorMessage = value;
        Q_EMIT errorMessageChanged();
    }

    TranslationStreaming &m_service;
    IntentSlot m_intent { this };
    QString m_translation;
    bool m_isDone = false;
    QString m_errorMessage;
};

TEST(TranslationStreamingConsumerTest, PartialsThenDoneLandInOrder)
{
    FakeTranslation service;
    QStringList shown; // every translation the consumer showed, in order
    TranslationConsumer consumer(service);
    QObject::connect(
        &consumer, &TranslationConsumer::translationChanged, &consumer, [&] { shown.append(consumer.translation()); });
    consumer.translate(QStringLiteral("run"));
    ASSERT_TRUE(test::waitFor([&] { return service.streams.size() == 1; }));
    FakeEventStream<Event> fake = service.streams.first();

    fake.push(partial(u"跑"));
    ASSERT_TRUE(test::waitFor([&] { return consumer.translation() == u"跑"; }));
    fake.push(partial(u"奔跑"));
    // Pushed straight after the second partial, with no wait between, so the list below also shows
    // that quick events are applied one by one and not merged.
    fake.push(done(u"跑步"));
    ASSERT_TRUE(test::waitFor([&] { return consumer.isDone(); }));
    // No empty string comes first, although the connection was made before translate(): clearing a
    // translation that is already empty emits nothing.
    EXPECT_EQ(shown, (QStringList { QStringLiteral("跑"), QStringLiteral("奔跑"), QStringLiteral("跑步") }));
    EXPECT_EQ(consumer.translation(), QStringLiteral("跑步"));
    EXPECT_TRUE(consumer.errorMessage().isEmpty());
    EXPECT_EQ(service.queries, QStringList { QStringLiteral("run") });
}

TEST(TranslationStreamingConsumerTest, ANewQueryClosesTheStreamInFlightAndOnlyItsOwnEventsLand)
{
    FakeTranslation service;
    TranslationConsumer consumer(service);
    consumer.translate(QStringLiteral("run"));
    ASSERT_TRUE(test::waitFor([&] { return service.streams.size() == 1; }));
    FakeEventStream<Event> first = service.streams.first();
    first.push(partial(u"跑"));
    ASSERT_TRUE(test::waitFor([&] { return consumer.translation() == u"跑"; }));

    consumer.translate(QStringLiteral("walk"));
    // Checked without waiting, since the old stream must be dropped within the call to
    // translate().
    EXPECT_TRUE(first.isDropped());
    ASSERT_TRUE(test::waitFor([&] { return service.streams.size() == 2; }));
    FakeEventStream<Event> second = service.streams.last();
    EXPECT_FALSE(second.isDropped());
    first.push(done(u"跑步")); // the closed stream's late answer
    second.push(done(u"走"));
    ASSERT_TRUE(test::waitFor([&] { return consumer.isDone(); }));
    // The wait above would also end if the late answer had landed; the text is what tells the two
    // apart.
    EXPECT_EQ(consumer.translation(), QStringLiteral("走"));
}

TEST(TranslationStreamingConsumerTest, DestroyingTheConsumerClosesTheStream)
{
    FakeTranslation service;
    auto consumer = std::make_unique<TranslationConsumer>(service);
    consumer->translate(QStringLiteral("run"));
    ASSERT_TRUE(test::waitFor([&] { return service.streams.size() == 1; }));
    FakeEventStream<Event> fake = service.streams.first();
    fake.push(partial(u"跑"));
    ASSERT_TRUE(test::waitFor([&] { return consumer->translation() == u"跑"; }));
    // Makes sure the coroutine is suspended in a read, so the destruction below hits it in the
    // middle of a wait.
    ASSERT_TRUE(test::waitFor([&] { return fake.isReaderWaiting(); }));

    consumer.reset();
    EXPECT_TRUE(fake.isDropped());
    fake.push(partial(u"奔跑")); // nobody reads it: the consumer's coroutine ends without touching it
    EXPECT_TRUE(test::waitFor([&] { return !fake.isReaderWaiting(); }));
}

TEST(TranslationStreamingConsumerTest, FailuresShowTheirMessage)
{
    struct Case {
        const char *name;
        QString query;
        // Empty when no stream opens; the loop then goes straight to waiting for the message.
        std::function<void(FakeEventStream<Event> &)> drive;
        QString message;
    };
    // A failure can arrive as an event, as a broken stream or as an exception before there is a
    // stream. For the last two the expected text is taken from an equal error's userMessage(), so
    // its wording is not fixed here.
    const QList<Case> cases {
        { "error event", QStringLiteral("run"),
            [](FakeEventStream<Event> &fake) { fake.push(Event::error(QStringLiteral("服务繁忙"))); },
            QStringLiteral("服务繁忙") },
        { "stream broke", QStringLiteral("run"),
            [](FakeEventStream<Event> &fake) { fake.fail(SyncError::streamAborted(QStringLiteral("reset"))); },
            SyncError::streamAborted(QStringLiteral("reset")).userMessage() },
        { "never opened", QString(), nullptr,
            DomainError::invalidInput(QStringLiteral("query"), QStringLiteral("请输入要翻译的内容")).userMessage() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeTranslation service;
        TranslationConsumer consumer(service);
        consumer.translate(c.query);
        if (c.drive) {
            ASSERT_TRUE(test::waitFor([&] { return service.streams.size() == 1; }));
            FakeEventStream<Event> fake = service.streams.first();
            fake.push(partial(u"跑"));
            c.drive(fake);
        }
        ASSERT_TRUE(test::waitFor([&] { return !consumer.errorMessage().isEmpty(); }));
        EXPECT_EQ(consumer.errorMessage(), c.message);
        EXPECT_FALSE(consumer.isDone());
    }
}

} // namespace
} // namespace lexo

#include "TranslationStreamingConsumerTest.moc"
