/*
 * Drives the feedback view model against the loopback server and checks its state after loads,
 * sends and resets. A test scripts a route, starts runLoad or runSend, and then either awaits the
 * task or acts while it is still suspended to see the busy state. The read mark needs separate
 * care, because runLoad ends without waiting for it: tests wait for its request or for the count
 * of running calls to reach zero. One test does without the server and uses a client that throws a
 * foreign exception instead.
 */
#include "LexoFeatures/Feedback/FeedbackFixture.h"

#include "LexoServices/account/Feedbacking.h"

#include "support/Await.h"
#include "support/LogCapture.h"
#include "support/Settle.h"
#include "support/WaitFor.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <stdexcept>

namespace lexo {
namespace {

using test::FeedbackBackend;

class FeedbackViewModelTest : public test::FeedbackHarness, public ::testing::Test {
protected:
    // Checks the list model's signals and indexes on each change and aborts the run on a breach,
    // so the inserts, replacements and resets below are verified without further code.
    QAbstractItemModelTester tester { model.messageList(), QAbstractItemModelTester::FailureReportingMode::Fatal };

    // The messages are set first because the backend puts them into its answer when the open
    // request arrives. A failed ASSERT in here leaves only this helper, not the calling test.
    void loadThread(const QList<FeedbackMessage> &messages)
    {
        backend.setMessages(messages);
        test::await(model.runLoad());
        ASSERT_TRUE(model.hasThread());
    }
};

TEST_F(FeedbackViewModelTest, ALoadTakesTheThreadAndMarksItReadThenASendPostsTheTrimmedDraft)
{
    // The read mark goes out on every load, even with nothing unread, and its failure shows nowhere.
    backend.setRead({ 400, 0 });
    loadThread({ FeedbackBackend::message("m1", "system", "欢迎"), FeedbackBackend::message("m2", "dev", "你好") });
    EXPECT_EQ(contents(), (QStringList { "欢迎", "你好" }));
    EXPECT_EQ(model.thread()->id, QStringLiteral("thread-1"));
    EXPECT_FALSE(model.isLoading());
    // runLoad has already finished here, so the mark's request is waited for on its own; settling
    // then gives its refusal time to come back before the error is checked.
    ASSERT_TRUE(server.waitFor([&] { return requestsTo("/api/feedback/threads/thread-1/read") == 1; }));
    test::settle();
    EXPECT_FALSE(model.hasError());

    model.setDraft(QStringLiteral(" 单词卡很好用\n"));
    EXPECT_TRUE(model.canSend());
    test::await(model.runSend());
    QList<QJsonObject> posts;
    for (const auto &request : server.requests())
        if (request.path == "/api/feedback/threads/thread-1/messages")
            posts.append(QJsonDocument::fromJson(request.body).object());
    EXPECT_EQ(posts, (QList<QJsonObject> { QJsonObject { { "content", "单词卡很好用" } } }));
    EXPECT_EQ(contents(), (QStringList { "欢迎", "你好", "单词卡很好用" }));
    EXPECT_EQ(model.messages().last().id, QStringLiteral("sent-1"));
    EXPECT_EQ(model.draft(), QString());
    EXPECT_FALSE(model.isSending());
    EXPECT_FALSE(model.canSend());
}

// The read mark is work nobody waits for: its failure shows nowhere, but it is logged and reported
// once, not swallowed.
TEST_F(FeedbackViewModelTest, AFailedReadMarkShowsNowhereButIsLoggedAndReportedOnce)
{
    // Capturing starts before the load, since the mark goes out with it and its log line could
    // otherwise be missed.
    test::LogCapture log;
    backend.setRead({ 400, 0 });
    loadThread({ FeedbackBackend::message("m1", "dev", "你好") });
    ASSERT_TRUE(test::waitFor([&] { return tracked.running() == 0; }));
    test::settle();
    EXPECT_FALSE(model.hasError());
    EXPECT_EQ(log.count(QStringLiteral("Feedback thread mark read failed · network.http_400"),
                  QStringLiteral("lexo.network")),
        1)
        << log.allText().toStdString();
    ASSERT_EQ(reporter.captures.size(), 1);
    EXPECT_EQ(reporter.captures.first().code, QStringLiteral("network.http_400"));
    EXPECT_EQ(reporter.captures.first().hint, QStringLiteral("Feedback thread mark read"));
}

TEST_F(FeedbackViewModelTest, SendsThatMakeNoRequest)
{
    struct Row {
        const char *name;
        bool withThread;
        QString draft;
    };
    // In this order: the second row loads the thread the first must not have.
    const Row rows[] = {
        { "no thread yet", false, QStringLiteral("hello") },
        { "blank draft", true, QStringLiteral("  \n\t \n") },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        if (row.withThread && !model.hasThread())
            loadThread({});
        // The row with a thread waits until the load's read mark has been requested; for the first
        // row the threshold is 0, which holds at once.
        server.waitFor([&] { return requestsTo("/api/feedback/threads/thread-1/read") >= (row.withThread ? 1 : 0); });
        const int before = requestsTo("/api/feedback/threads/thread-1/messages");
        model.setDraft(row.draft);
        QSignalSpy errors(&model, &FeedbackViewModel::lastErrorChanged);
        // Neither row may reach the server, and neither counts as an error: the draft stays as
        // typed, blanks included, and lastErrorChanged is not emitted.
        test::await(model.runSend());
        EXPECT_EQ(requestsTo("/api/feedback/threads/thread-1/messages"), before);
        EXPECT_EQ(model.draft(), row.draft);
        EXPECT_EQ(errors.count(), 0);
        EXPECT_FALSE(model.isSending());
    }
}

TEST_F(FeedbackViewModelTest, ASecondSendWhileOneRunsIsIgnored)
{
    loadThread({});
    // The delay keeps the first send unanswered for 300 ms, so the second is tried while it is
    // still running.
    backend.setSend({ 200, 300 });
    model.setDraft(QStringLiteral("first"));
    QCoro::Task<> first = model.runSend();
    EXPECT_TRUE(model.isSending());
    EXPECT_FALSE(model.canSend());
    test::await(model.runSend());
    test::await(std::move(first));
    EXPECT_EQ(requestsTo("/api/feedback/threads/thread-1/messages"), 1);
    EXPECT_EQ(contents(), QStringList { "first" });
}

TEST_F(FeedbackViewModelTest, FailuresKeepTheDraftAndTheListAndALaterLoadReplacesTheList)
{
    loadThread({ FeedbackBackend::message("m1", "dev", "有什么问题吗") });
    backend.setSend({ 400, 0 });
    model.setDraft(QStringLiteral(" 发不出去 "));
    test::await(model.runSend());
    ASSERT_TRUE(model.hasError());
    EXPECT_FALSE(model.lastErrorState().message.isEmpty());
    EXPECT_EQ(model.draft(), QStringLiteral(" 发不出去 "));
    EXPECT_EQ(model.messages().size(), 1);
    EXPECT_FALSE(model.isSending());

    backend.setSend({ 200, 0 });
    // No new draft is set: the text kept from the refusal goes out again, trimmed, and the success
    // clears the error.
    test::await(model.runSend());
    EXPECT_FALSE(model.hasError());
    EXPECT_EQ(contents(), (QStringList { "有什么问题吗", "发不出去" }));

    // A failing load keeps what was loaded and sent.
    backend.setOpen({ 400, 0 });
    test::await(model.runLoad());
    EXPECT_TRUE(model.hasError());
    EXPECT_TRUE(model.hasThread());
    EXPECT_EQ(contents(), (QStringList { "有什么问题吗", "发不出去" }));
    EXPECT_FALSE(model.isLoading());

    // The server's list replaces the local one.
    backend.setOpen({ 200, 0 });
    backend.setMessages({ FeedbackBackend::message("m9", "dev", "收到") });
    test::await(model.runLoad());
    EXPECT_FALSE(model.hasError());
    EXPECT_EQ(contents(), QStringList { "收到" });
}

// The message area: the load and its failure only while there is no message, the list from the
// first message on, whatever fails later; a reset empties it.
TEST_F(FeedbackViewModelTest, TheAreaShowsTheLoadOrItsFailureOnlyUntilThereAreMessages)
{
    using Area = FeedbackViewModel::Area;
    QSignalSpy areaChanges(&model, &FeedbackViewModel::areaChanged);
    EXPECT_EQ(model.area(), Area::empty);
    backend.setOpen({ 400, 0 });
    // The task runs up to its first suspension before runLoad returns, so the loading area can be
    // seen on the next line without turning the event loop.
    QCoro::Task<> failing = model.runLoad();
    EXPECT_EQ(model.area(), Area::loading);
    test::await(std::move(failing));
    EXPECT_EQ(model.area(), Area::error);

    backend.setOpen({ 200, 0 });
    backend.setMessages({ FeedbackBackend::message("m1", "dev", "你好") });
    QCoro::Task<> loading = model.runLoad();
    EXPECT_EQ(model.area(), Area::loading);
    test::await(std::move(loading));
    EXPECT_EQ(model.area(), Area::list);

    // With a message present, a load leaves the area at the list even when it fails, so this step
    // adds nothing to the count of changes at the end.
    backend.setOpen({ 400, 0 });
    test::await(model.runLoad());
    EXPECT_TRUE(model.hasError());
    EXPECT_EQ(model.area(), Area::list);
    model.reset();
    EXPECT_EQ(model.area(), Area::empty);
    // Each change told once: loading, error, loading, list, empty.
    EXPECT_EQ(areaChanges.count(), 5);
}

// A client that fails with something that is not one of the application's errors.
class ForeignFailureFeedback final : public Feedbacking {
public:
    QCoro::Task<FeedbackThreadResponse> openMyThread() override
    {
        // The co_return behind the throw is not reached, but it makes this function a coroutine:
        // the exception is kept in the task and rethrown where the task is awaited, not thrown at
        // the call.
        throw std::runtime_error("socket gone");
        co_return {};
    }
    QCoro::Task<FeedbackMessage> sendMessage(QString, QString) override { co_return {}; }
    QCoro::Task<> markRead(QString) override { co_return; }
};

TEST(FeedbackViewModelForeignErrorTest, AForeignFailureIsTheSyncErrorWithItsTexts)
{
    ForeignFailureFeedback service;
    test::FakeCrashReporter reporter;
    test::FakeSessionGate session { true };
    FeedbackViewModel model(service, session, reporter);
    // The load ends normally although its client threw, because the model turns the exception into
    // the general error checked below.
    test::await(model.runLoad());
    ASSERT_TRUE(model.hasError());
    EXPECT_EQ(model.lastErrorState().code, QStringLiteral("sync.unknown"));
    EXPECT_EQ(model.lastErrorState().message, QStringLiteral("同步异常"));
    EXPECT_EQ(model.lastErrorState().hint, QStringLiteral("请稍后重试"));
    EXPECT_FALSE(model.isLoading());
}

TEST_F(FeedbackViewModelTest, ResetEmptiesTheConversationAndAnAnswerArrivingLaterIsDropped)
{
    loadThread({ FeedbackBackend::message("m1", "dev", "上一个账号的对话") });
    backend.setSend({ 200, 300 });
    model.setDraft(QStringLiteral("还在路上"));
    QCoro::Task<> sending = model.runSend();
    model.reset();
    EXPECT_FALSE(model.hasThread());
    EXPECT_EQ(model.messages().size(), 0);
    EXPECT_EQ(model.draft(), QString());
    EXPECT_FALSE(model.isSending());
    // Awaiting the old task lets the late answer arrive, so the empty list afterwards shows that
    // it was discarded and not merely still pending.
    test::await(std::move(sending));
    EXPECT_EQ(model.messages().size(), 0);
    EXPECT_EQ(model.draft(), QString());

    // A load that began before the reset leaves nothing behind either.
    backend.setOpen({ 200, 300 });
    QCoro::Task<> loading = model.runLoad();
    model.reset();
    test::await(std::move(loading));
    EXPECT_FALSE(model.hasThread());
    EXPECT_EQ(model.messages().size(), 0);
    EXPECT_FALSE(model.isLoading());

    // The next account's load posts to its own thread as usual.
    backend.setOpen({ 200, 0 });
    backend.setMessages({});
    // A reset discards what was running but must not block what starts later, so this load has to
    // work in full after two dropped calls.
    test::await(model.runLoad());
    EXPECT_TRUE(model.hasThread());
}

} // namespace
} // namespace lexo
