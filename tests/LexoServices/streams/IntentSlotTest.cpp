#include "LexoServices/streams/IntentSlot.h"

#include "support/FakeEventStream.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <memory>

namespace lexo {
namespace {

using test::FakeEventStream;

// How the lookups went, kept outside the owner so it can be read after the owner is gone.
struct Outcome {
    int finished = 0;
    int landed = 0;
};

// An owner that looks a word up per intent: each lookup waits for its answer, and only the newest
// intent's answer lands.
class Lookup : public QObject {
public:
    QStringList landed;

    void look(EventStream<QString> answer, std::shared_ptr<Outcome> outcome)
    {
        (void)run(std::move(answer), std::move(outcome));
    }

private:
    QCoro::Task<> run(EventStream<QString> answer, std::shared_ptr<Outcome> outcome)
    {
        const IntentSlot::Ticket ticket = m_intent.begin();
        QCoro::Task<std::optional<QString>> waiting = answer.next();
        const std::optional<QString> value = co_await std::move(waiting);
        ++outcome->finished;
        if (!ticket.isCurrent())
            co_return; // `this` may be gone
        ++outcome->landed;
        landed.append(value.value_or(QString()));
    }

    IntentSlot m_intent { this };
};

TEST(IntentSlotTest, OnlyTheNewestIntentLands)
{
    Lookup owner;
    auto outcome = std::make_shared<Outcome>();
    FakeEventStream<QString> first;
    FakeEventStream<QString> second;
    owner.look(first.stream(), outcome);
    owner.look(second.stream(), outcome);
    // The answers come back in the other order.
    second.push(QStringLiteral("second"));
    ASSERT_TRUE(test::waitFor([&] { return outcome->finished == 1; }));
    first.push(QStringLiteral("first"));
    ASSERT_TRUE(test::waitFor([&] { return outcome->finished == 2; }));
    EXPECT_EQ(owner.landed, QStringList { QStringLiteral("second") });
    EXPECT_EQ(outcome->landed, 1);
}

TEST(IntentSlotTest, ATicketIsNotCurrentOnceTheOwnerIsGone)
{
    auto outcome = std::make_shared<Outcome>();
    FakeEventStream<QString> answer;
    auto owner = std::make_unique<Lookup>();
    owner->look(answer.stream(), outcome);
    owner.reset();
    answer.push(QStringLiteral("late")); // resumes a lookup whose owner is gone
    ASSERT_TRUE(test::waitFor([&] { return outcome->finished == 1; }));
    EXPECT_EQ(outcome->landed, 0);

    // The same for a slot that outlives its owner.
    auto plainOwner = std::make_unique<QObject>();
    IntentSlot slot(plainOwner.get());
    const IntentSlot::Ticket ticket = slot.begin();
    ASSERT_TRUE(ticket.isCurrent());
    ASSERT_NE(ticket.context(), nullptr);
    plainOwner.reset();
    EXPECT_FALSE(ticket.isCurrent());
    EXPECT_EQ(ticket.context(), nullptr);
    EXPECT_FALSE(slot.begin().isCurrent());
}

TEST(IntentSlotTest, ACancelledIntentIsNotCurrentAndItsContextGoes)
{
    QObject owner;
    IntentSlot slot(&owner);
    const IntentSlot::Ticket first = slot.begin();
    QPointer<QObject> context = first.context();
    slot.cancel();
    EXPECT_FALSE(first.isCurrent());
    EXPECT_TRUE(context.isNull());
    const IntentSlot::Ticket second = slot.begin();
    EXPECT_TRUE(second.isCurrent());
    EXPECT_EQ(owner.children().size(), 1); // one context at a time
}

} // namespace
} // namespace lexo
