/*
 * Drives a ChatConversation through fakes for the stream, session gate, recorder and transcriber,
 * and compares the whole list of rows after each step. A test sends a question, pushes events into
 * the running reply, lets the event loop settle, then looks at rows, sending state, recorded turns
 * and log. The fakes are shared by the fixture and outlive the model. Because pushed events reach
 * the model when the loop runs, checks made before settling cover what happens at once, and those
 * after it cover the outcome. The voice tests add a real temporary file to the same fixture.
 */
#include "LexoFeatures/Chat/ChatConversation.h"

#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoFeatures/Chat/ChatFakes.h"
#include "LexoFeatures/Chat/ChatMessageItem.h"

#include "support/Await.h"
#include "support/LogCapture.h"
#include "support/Settle.h"
#include "support/TempFolder.h"
#include "support/fakes/FakeVoiceCapture.h"

#include "LexoPlatform/ErrorState.h"
#include "domain/errors/AuthError.h"
#include "domain/errors/NetworkError.h"
#include "domain/errors/SyncError.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>

#include <functional>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using Case = ChatMessage::Kind::Case;

// What a row shows, for comparing whole conversations.
struct ChatRow {
    Case kind;
    QString text;
    std::optional<QString> code = std::nullopt;
    bool isStreaming = false;
    bool isRetryable = false;

    // Compares what is shown and leaves out the message id, which is fresh for each message and
    // can't be predicted.
    friend bool operator==(const ChatRow &, const ChatRow &) = default;
    // GoogleTest prints rows through this operator when a comparison fails.
    friend std::ostream &operator<<(std::ostream &out, const ChatRow &row)
    {
        return out << int(row.kind) << ' ' << row.text.toStdString() << ' '
                   << row.code.value_or(QString()).toStdString() << (row.isStreaming ? " streaming" : "")
                   << (row.isRetryable ? " retryable" : "");
    }
};

// Expected texts come from the same table as the shown ones, so a change of wording there doesn't
// break these tests.
QString chatText(const char *key)
{
    return LexoTexts::string(QString::fromLatin1(key));
}

// Members are destroyed in reverse order, so the fakes must stay declared above the model that is
// built on them, and the tester below it.
class ChatConversationTest : public ::testing::Test {
protected:
    test::FakeChatStream chat;
    test::FakeVoiceCapture voice;
    test::FakeChatTranscriber transcriber;
    test::LogCapture log;
    test::FakeSessionGate session { true };
    ChatConversation model { chat, session, &voice, &transcriber };
    // Watches the list's signals during every test of this fixture and aborts the run if rows are
    // inserted, removed or changed against the item model rules.
    QAbstractItemModelTester tester { model.messageModel(), QAbstractItemModelTester::FailureReportingMode::Fatal };

    // A test may end with a reply still running. It is stopped and settled here, while the model
    // and the fakes still exist.
    ~ChatConversationTest() override
    {
        model.cancelStream();
        test::settle();
    }

    [[nodiscard]] QList<ChatRow> rows()
    {
        QList<ChatRow> out;
        for (const ChatMessage &message : model.messageModel()->messages())
            out.append({ message.kind.kind(), message.kind.text(), message.kind.code(), message.isStreaming,
                message.kind.isRetryable() });
        return out;
    }
    // Pushes the events into the running reply and lets the model take them.
    void reply(const QList<ChatStreamEvent> &events)
    {
        // All events are queued before the model sees the first, so the rows show the state after
        // the whole batch. To see a state in between, call reply twice.
        for (const ChatStreamEvent &event : events)
            chat.reply().push(event);
        test::settle();
    }
    // The answer taking text deltas, and the working row: none when the list shows none.
    [[nodiscard]] std::optional<QUuid> streamingMessageID()
    {
        return rowId([](const ChatMessage &message) { return message.isStreaming; });
    }
    [[nodiscard]] std::optional<QUuid> workingMessageID()
    {
        return rowId([](const ChatMessage &message) { return message.kind.kind() == Case::working; });
    }
    // Returns the first match from the top, or nullopt if no row matches.
    [[nodiscard]] std::optional<QUuid> rowId(const std::function<bool(const ChatMessage &)> &matches)
    {
        for (const ChatMessage &message : model.messageModel()->messages()) {
            if (matches(message))
                return message.id;
        }
        return std::nullopt;
    }
    static ChatRow user(const QString &text) { return { Case::user, text }; }
    // Without the flag this is a finished answer.
    static ChatRow answer(const QString &text, bool streaming = false)
    {
        return { Case::assistant, text, {}, streaming };
    }
    static ChatRow working() { return { Case::working, chatText("agent.working") }; }
    // The row for a reply that broke off: the general failure text, no code, and a retry offer.
    static ChatRow cut() { return { Case::failure, chatText("agent.streamFailed"), {}, false, true }; }
};

TEST_F(ChatConversationTest, AReplyGrowsOneAnswerAndTheNextTurnCarriesTheConversationId)
{
    // The blanks and the line break around the question are trimmed, both in the row and in the
    // turn that goes out.
    EXPECT_TRUE(model.send(QStringLiteral("  What does run mean?\n")));
    // True before the loop has run, so a second send is already refused at this point.
    EXPECT_TRUE(model.isSending());
    reply({ ChatStreamEvent::start(QStringLiteral("conv-1")), ChatStreamEvent::text(QStringLiteral("It means ")) });
    EXPECT_EQ(rows(),
        (QList<ChatRow> { user(QStringLiteral("What does run mean?")), answer(QStringLiteral("It means "), true) }));
    EXPECT_EQ(streamingMessageID(), model.messageModel()->messages().at(1).id);

    // The spies start after the first delta has made the answer row, so they count what the second
    // batch does and nothing earlier.
    QSignalSpy changed(model.messageModel(), &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(model.messageModel(), &QAbstractItemModel::rowsInserted);
    reply({ ChatStreamEvent::text(QStringLiteral("to move fast.")), ChatStreamEvent::done() });
    EXPECT_EQ(rows(),
        (QList<ChatRow> {
            user(QStringLiteral("What does run mean?")), answer(QStringLiteral("It means to move fast.")) }));
    // The second delta grows the existing row 1: no insert, and every change signal names that
    // row.
    EXPECT_EQ(inserted.count(), 0);
    ASSERT_GE(changed.count(), 1);
    for (const QList<QVariant> &signal : changed)
        EXPECT_EQ(signal.at(0).toModelIndex().row(), 1);
    EXPECT_FALSE(model.isSending());
    EXPECT_EQ(model.conversationId(), QStringLiteral("conv-1"));
    // The done event makes the model let go of the stream, though the fake never ended it.
    EXPECT_TRUE(chat.reply().isDropped());

    EXPECT_TRUE(model.send(QStringLiteral("And walk?")));
    ASSERT_EQ(chat.turns.size(), 2);
    // The first turn has no id to send. The start event brought conv-1, and the next turn carries
    // it.
    EXPECT_EQ(chat.turns[0].conversationId, std::nullopt);
    EXPECT_EQ(chat.turns[0].message, QStringLiteral("What does run mean?"));
    EXPECT_EQ(chat.turns[1].conversationId, QStringLiteral("conv-1"));
}

TEST_F(ChatConversationTest, ABlankTextOrASendWhileAReplyRunsIsRefused)
{
    // Trimming leaves nothing, so no turn goes out and the sending state stays off.
    EXPECT_FALSE(model.send(QStringLiteral(" \n\t ")));
    EXPECT_TRUE(chat.turns.isEmpty());
    EXPECT_FALSE(model.isSending());

    EXPECT_TRUE(model.send(QStringLiteral("first")));
    // A refused send leaves no trace: no second turn and no row for its text.
    EXPECT_FALSE(model.send(QStringLiteral("second")));
    EXPECT_EQ(chat.turns.size(), 1);
    EXPECT_EQ(rows(), QList<ChatRow> { user(QStringLiteral("first")) });
}

TEST_F(ChatConversationTest, EventsChangeTheConversationAsTheyArrive)
{
    const QString hi = QStringLiteral("Hi");
    struct EventCase {
        const char *name;
        QList<ChatStreamEvent> events;
        QList<ChatRow> rows; // after the user's row
        bool sending;
    };
    // Two started tools share one working row, and the first delta replaces it. A tool starting
    // after text puts the row below the answer, which goes on streaming. The phase is compared
    // exactly: "Started" is not "started" and so closes the row. An error event ends the answer
    // and adds its own message and code without a retry. An empty delta still opens an answer row.
    const QList<EventCase> cases {
        { "two tools started, then text",
            { ChatStreamEvent::tool(QStringLiteral("a"), QStringLiteral("started")),
                ChatStreamEvent::tool(QStringLiteral("b"), QStringLiteral("started")) },
            { working() }, true },
        { "the first delta takes the working row's place",
            { ChatStreamEvent::tool(QStringLiteral("a"), QStringLiteral("started")),
                ChatStreamEvent::tool(QStringLiteral("b"), QStringLiteral("started")), ChatStreamEvent::text(hi) },
            { answer(hi, true) }, true },
        { "a working row below text, closed by another phase",
            { ChatStreamEvent::text(hi), ChatStreamEvent::tool(QStringLiteral("a"), QStringLiteral("started")) },
            { answer(hi, true), working() }, true },
        { "a phase of another case closes the working row",
            { ChatStreamEvent::tool(QStringLiteral("a"), QStringLiteral("started")),
                ChatStreamEvent::tool(QStringLiteral("a"), QStringLiteral("Started")) },
            {}, true },
        { "done before any text", { ChatStreamEvent::start(QStringLiteral("c")), ChatStreamEvent::done() }, {}, false },
        { "an error after some text",
            { ChatStreamEvent::text(hi), ChatStreamEvent::error(QStringLiteral("服务繁忙"), QStringLiteral("BUSY")) },
            { answer(hi), { Case::failure, QStringLiteral("服务繁忙"), QStringLiteral("BUSY") } }, false },
        { "an empty first delta", { ChatStreamEvent::text(QString()) }, { answer(QString(), true) }, true },
        { "an unknown event", { ChatStreamEvent::unknown(QStringLiteral("ping")) }, {}, true },
    };
    for (const EventCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Several cases end with the reply still running. Starting anew stops it; otherwise the
        // next send would be refused.
        model.newConversation();
        ASSERT_TRUE(model.send(hi));
        reply(c.events);
        QList<ChatRow> expected { user(hi) };
        expected.append(c.rows);
        EXPECT_EQ(rows(), expected);
        EXPECT_EQ(model.isSending(), c.sending);
    }
    // One case sends the unknown event, so one line is expected. The error event in the table is
    // not logged as a failed stream.
    EXPECT_EQ(log.count(QStringLiteral("Chat stream event skipped · type=ping"), QStringLiteral("lexo.sync")), 1);
    EXPECT_FALSE(log.contains(QStringLiteral("Chat stream failed")));
}

TEST_F(ChatConversationTest, AStreamFailingBeforeItsFirstEventAddsOneRetryRow)
{
    // Makes the opening of the stream fail, so the model gets an error without having seen an
    // event.
    chat.openFailure = NetworkError::httpStatus(503, QStringLiteral("busy")).clone();
    ASSERT_TRUE(model.send(QStringLiteral("Hi")));
    test::settle();
    EXPECT_EQ(rows(), (QList<ChatRow> { user(QStringLiteral("Hi")), cut() }));
    EXPECT_FALSE(model.isSending());
    // The row shows a general text; the exact cause, here the HTTP status, goes to the log.
    EXPECT_EQ(log.count(QStringLiteral("Chat stream failed · network.http_503"), QStringLiteral("lexo.sync")), 1);

    // A cancelled request is no failure: no row, no log line.
    log.clear();
    model.newConversation();
    chat.openFailure = NetworkError::cancelled().clone();
    ASSERT_TRUE(model.send(QStringLiteral("Hi")));
    test::settle();
    EXPECT_EQ(rows(), QList<ChatRow> { user(QStringLiteral("Hi")) });
    EXPECT_FALSE(model.isSending());
    EXPECT_FALSE(log.contains(QStringLiteral("Chat stream failed")));
}

TEST_F(ChatConversationTest, ACutAnswerKeepsItsTextAndRetriesTheSameQuestion)
{
    const QString question = QStringLiteral("What does run mean?");
    const QString partial = QStringLiteral("It means");
    struct CutCase {
        const char *name;
        bool broken; // broken off with an error, or closed without done
    };
    for (const CutCase &c : { CutCase { "closed without done", false }, CutCase { "broken off", true } }) {
        SCOPED_TRACE(c.name);
        model.newConversation();
        // The turns and the log start empty for each case, so the indexes and counts below belong
        // to this pass alone.
        chat.turns.clear();
        log.clear();
        ASSERT_TRUE(model.send(question));
        // The second tool leaves a working row under the partial answer. The break must remove
        // that row and keep the text.
        reply({ ChatStreamEvent::start(QStringLiteral("conv-9")),
            ChatStreamEvent::tool(QStringLiteral("a"), QStringLiteral("started")), ChatStreamEvent::text(partial),
            ChatStreamEvent::tool(QStringLiteral("b"), QStringLiteral("started")) });
        if (c.broken)
            chat.reply().fail(SyncError::streamAborted(QStringLiteral("reset")));
        else
            chat.reply().end();
        test::settle();
        EXPECT_EQ(rows(), (QList<ChatRow> { user(question), answer(partial), cut() }));
        EXPECT_FALSE(workingMessageID());
        EXPECT_FALSE(model.isSending());
        // Both ways of breaking off show the same row, but a stream that just closes has no error
        // to log.
        EXPECT_EQ(log.count(QStringLiteral("Chat stream failed · sync.stream_aborted")), c.broken ? 1 : 0);

        // The retry sends the stored question again within conv-9. It takes the failure row away
        // and adds no second row for the question.
        model.retryLastTurn();
        ASSERT_EQ(chat.turns.size(), 2);
        EXPECT_EQ(chat.turns[1].message, question);
        EXPECT_EQ(chat.turns[1].conversationId, QStringLiteral("conv-9"));
        EXPECT_TRUE(model.isSending());
        reply({ ChatStreamEvent::tool(QStringLiteral("a"), QStringLiteral("started")) });
        EXPECT_EQ(rows(), (QList<ChatRow> { user(question), answer(partial), working() }));
        reply({ ChatStreamEvent::text(QStringLiteral("To move fast.")), ChatStreamEvent::done() });
        // The new reply gets a row of its own and is not joined to the partial text above it.
        EXPECT_EQ(
            rows(), (QList<ChatRow> { user(question), answer(partial), answer(QStringLiteral("To move fast.")) }));
        EXPECT_FALSE(model.isSending());
    }

    // An error event is the server's answer: no retry.
    model.newConversation();
    ASSERT_TRUE(model.send(question));
    reply({ ChatStreamEvent::error(QStringLiteral("不行")) });
    model.retryLastTurn();
    // The last pass left two turns, its question and its retry. The send above makes three, and
    // the retry adds none.
    EXPECT_EQ(chat.turns.size(), 3);
    EXPECT_FALSE(model.isSending());
}

// Without a session, a send and each press of the retry are a user's actions: each asks for the
// session at once, before its request looks for one, and is offered again when none came. Once the
// session is there, the retry asks for nothing more and streams.
TEST_F(ChatConversationTest, WithoutASessionASendAndEachRetryAskForTheSessionAtOnce)
{
    session.session = false;
    const ErrorState missing = ErrorState::of(AuthError::sessionUnavailable());
    // The notice joins the error's message and hint into one text, carries no code and can be
    // retried.
    const ChatRow notice { Case::failure, QString(missing.message % u" · " % missing.hint), {}, false, true };
    chat.openFailure = AuthError::sessionUnavailable().clone();
    ASSERT_TRUE(model.send(QStringLiteral("Hi")));
    // Checked before settling: the session is asked for inside send itself, not once the request
    // has failed.
    EXPECT_EQ(session.needs, 1);
    test::settle();
    EXPECT_EQ(rows(), (QList<ChatRow> { user(QStringLiteral("Hi")), notice }));
    for (int press = 0; press < 3; ++press) {
        SCOPED_TRACE(press);
        // Set again for each press. The retry further down streams without clearing it, so one
        // failure serves one opening.
        chat.openFailure = AuthError::sessionUnavailable().clone();
        model.retryLastTurn();
        // The send asked once, so press 0 brings the count to 2 and press 2 brings it to 4.
        EXPECT_EQ(session.needs, press + 2);
        test::settle();
        // A failed retry puts its notice in place of the old one, so the rows don't pile up.
        EXPECT_EQ(rows(), (QList<ChatRow> { user(QStringLiteral("Hi")), notice }));
    }
    // An opening that failed is not recorded as a turn, so none of the four attempts appears here.
    EXPECT_TRUE(chat.turns.isEmpty());

    session.session = true;
    model.retryLastTurn();
    // Still 4 from the last press: with a session present the retry doesn't ask again.
    EXPECT_EQ(session.needs, 4);
    ASSERT_EQ(chat.turns.size(), 1);
    reply({ ChatStreamEvent::text(QStringLiteral("Hello.")), ChatStreamEvent::done() });
    EXPECT_EQ(rows(), (QList<ChatRow> { user(QStringLiteral("Hi")), answer(QStringLiteral("Hello.")) }));
}

TEST_F(ChatConversationTest, ARetryOfferEndsWithTheNextQuestion)
{
    ASSERT_TRUE(model.send(QStringLiteral("one")));
    // Closing without a done event counts as a break and brings the retry offer.
    chat.reply().end();
    test::settle();
    ASSERT_EQ(rows().constLast(), cut());

    ASSERT_TRUE(model.send(QStringLiteral("two")));
    // The old failure row stays where it was but loses its retry flag once the next question is
    // sent.
    EXPECT_EQ(rows().at(1), (ChatRow { Case::failure, chatText("agent.streamFailed") }));
    // The second reply has to finish first. Otherwise the retry below could be refused just
    // because a reply is running.
    reply({ ChatStreamEvent::done() });
    model.retryLastTurn();
    EXPECT_EQ(chat.turns.size(), 2);
}

TEST_F(ChatConversationTest, AStopClosesTheReplyAndASendRightAfterStreamsToItsEnd)
{
    ASSERT_TRUE(model.send(QStringLiteral("one")));
    reply({ ChatStreamEvent::text(QStringLiteral("Part")),
        ChatStreamEvent::tool(QStringLiteral("a"), QStringLiteral("started")) });
    // Keeps a handle on the first stream, since chat.reply() gives the second one after the next
    // send.
    test::FakeEventStream<ChatStreamEvent> first = chat.reply();

    model.cancelStream();
    EXPECT_FALSE(model.isSending());
    // No settling before these checks: the stop drops the stream, tidies the rows and ends the
    // sending state at once.
    EXPECT_TRUE(first.isDropped());
    // A stop by the user keeps the partial text and removes the working row, but adds no failure
    // row and no retry.
    EXPECT_EQ(rows(), (QList<ChatRow> { user(QStringLiteral("one")), answer(QStringLiteral("Part")) }));
    EXPECT_FALSE(streamingMessageID());
    EXPECT_FALSE(workingMessageID());

    ASSERT_TRUE(model.send(QStringLiteral("two")));
    // A delta arriving late on the stopped stream must not reach the new reply. The rows at the
    // end contain no " late".
    first.push(ChatStreamEvent::text(QStringLiteral(" late")));
    test::settle();
    reply({ ChatStreamEvent::tool(QStringLiteral("a"), QStringLiteral("started")) });
    EXPECT_EQ(rows().constLast(), working());
    reply({ ChatStreamEvent::text(QStringLiteral("Two")) });
    // The end of the first reply must not switch off the sending state that now belongs to the
    // second.
    EXPECT_TRUE(model.isSending());
    reply({ ChatStreamEvent::text(QStringLiteral(" done")), ChatStreamEvent::done() });
    EXPECT_EQ(rows(),
        (QList<ChatRow> { user(QStringLiteral("one")), answer(QStringLiteral("Part")), user(QStringLiteral("two")),
            answer(QStringLiteral("Two done")) }));
    EXPECT_FALSE(model.isSending());
    EXPECT_FALSE(log.contains(QStringLiteral("Chat stream failed")));
}

TEST_F(ChatConversationTest, ANewConversationMidReplyForgetsEverything)
{
    ASSERT_TRUE(model.send(QStringLiteral("one")));
    reply({ ChatStreamEvent::start(QStringLiteral("conv-1")),
        ChatStreamEvent::tool(QStringLiteral("a"), QStringLiteral("started")) });
    QSignalSpy reset(model.messageModel(), &QAbstractItemModel::modelReset);

    model.newConversation();
    EXPECT_TRUE(model.messageModel()->messages().isEmpty());
    EXPECT_EQ(model.messageModel()->count(), 0);
    // The list empties without a modelReset signal, although all its rows are gone.
    EXPECT_EQ(reset.count(), 0);
    EXPECT_FALSE(model.conversationId());
    EXPECT_FALSE(model.isSending());
    EXPECT_TRUE(chat.reply().isDropped());

    ASSERT_TRUE(model.send(QStringLiteral("two")));
    // The id conv-1 was forgotten with the rows, so this question opens a conversation of its own.
    EXPECT_EQ(chat.turns.constLast().conversationId, std::nullopt);
    reply({ ChatStreamEvent::tool(QStringLiteral("a"), QStringLiteral("started")) });
    EXPECT_EQ(rows(), (QList<ChatRow> { user(QStringLiteral("two")), working() }));
}

TEST_F(ChatConversationTest, TheListModelShowsEachRow)
{
    ASSERT_TRUE(model.send(QStringLiteral("Hi")));
    reply({ ChatStreamEvent::text(QStringLiteral("Hello")),
        ChatStreamEvent::error(QStringLiteral("忙"), QStringLiteral("BUSY")) });
    const ChatMessageListModel &list = *model.messageModel();
    ASSERT_EQ(list.rowCount(), 3);
    EXPECT_EQ(list.count(), 3);
    const QHash<int, QByteArray> roles = list.roleNames();
    // Roles are looked up by name, so the test doesn't depend on their numbers. The cell's value
    // is a ChatMessageItem holding the whole row.
    auto row = [&](int at) { return list.data(list.index(at), roles.key("message")).value<ChatMessageItem>(); };
    EXPECT_EQ(row(0).kind(), ChatMessageListModel::Kind::user);
    EXPECT_EQ(row(1).kind(), ChatMessageListModel::Kind::assistant);
    EXPECT_EQ(row(1).text(), QStringLiteral("Hello"));
    // The error event also closed the answer above it, which no longer takes text.
    EXPECT_FALSE(row(1).isStreaming());
    EXPECT_EQ(row(2).kind(), ChatMessageListModel::Kind::failure);
    EXPECT_EQ(row(2).code(), QStringLiteral("BUSY"));
    EXPECT_FALSE(row(2).isRetryable());
    // A row without a code gives an invalid QVariant, not an empty string.
    EXPECT_FALSE(row(0).code().isValid());
    // The id is handed out as text without braces, and its own role gives the same value as the
    // item.
    EXPECT_EQ(row(2).messageId(), model.messageModel()->messages().at(2).id.toString(QUuid::WithoutBraces));
    EXPECT_EQ(list.data(list.index(2), roles.key("messageId")), row(2).messageId());
}

TEST(ChatMessage, AppendingChangesOnlyAnAnswer)
{
    ChatMessage answer = ChatMessage::make(ChatMessage::Kind::assistant(QString()), true);
    const QUuid id = answer.id;
    answer.appendText(QStringLiteral("Hel"));
    // An empty piece changes nothing: "Hel", "" and "lo" make "Hello", with the same id and still
    // streaming.
    answer.appendText(QString());
    answer.appendText(QStringLiteral("lo"));
    EXPECT_EQ(answer.kind, ChatMessage::Kind::assistant(QStringLiteral("Hello")));
    EXPECT_EQ(answer.id, id);
    EXPECT_TRUE(answer.isStreaming);

    // The other three kinds ignore appended text, so a stray delta can't alter a question, a
    // working row or a failure.
    for (const ChatMessage::Kind &kind :
        { ChatMessage::Kind::user(QStringLiteral("a")), ChatMessage::Kind::working(QStringLiteral("b")),
            ChatMessage::Kind::failure(QStringLiteral("c"), QStringLiteral("X")) }) {
        ChatMessage other = ChatMessage::make(kind);
        other.appendText(QStringLiteral("more"));
        EXPECT_EQ(other.kind, kind);
    }
    // Equal content still gives different ids, so two identical questions remain separate rows.
    EXPECT_NE(ChatMessage::make(ChatMessage::Kind::user(QStringLiteral("a"))).id,
        ChatMessage::make(ChatMessage::Kind::user(QStringLiteral("a"))).id);
}

// Voice input.

class ChatVoiceTest : public ChatConversationTest {
protected:
    test::TempFolder temp;

    // Writes a real file, because the tests check that it is gone from disk afterwards. The path
    // is the same on each call, so a deleted recording is simply created anew.
    QUrl recordingFile()
    {
        const QString path = temp.filePath(QStringLiteral("ABC.m4a"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("audio");
        return QUrl::fromLocalFile(path);
    }
    // Waits for the toggle to finish. On the press that stops a recording this includes the
    // transcription.
    void press() { test::await(model.runToggleRecording()); }
};

TEST_F(ChatVoiceTest, WithoutARecorderOrATranscriberThereIsNoVoice)
{
    ChatConversation noRecorder { chat, session, nullptr, &transcriber };
    ChatConversation noTranscriber { chat, session, &voice, nullptr };
    for (ChatConversation *other : { &noRecorder, &noTranscriber }) {
        EXPECT_FALSE(other->canUseVoice());
        test::await(other->runToggleRecording());
        // The second conversation does have the recorder but refuses before starting it, as the
        // recording could not be transcribed.
        EXPECT_FALSE(voice.isRecording());
        EXPECT_FALSE(other->isRecording());
    }
    EXPECT_TRUE(model.canUseVoice());
}

TEST_F(ChatVoiceTest, ATooShortRecordingTranscribesNothing)
{
    // The fake recorder then hands over no file when it stops, which is how a recording that is
    // too short looks to the model.
    voice.recordedFile = std::nullopt;
    QSignalSpy transcribing(&model, &ChatConversation::isTranscribingChanged);
    press();
    EXPECT_TRUE(model.isRecording());
    press();
    EXPECT_FALSE(model.isRecording());
    EXPECT_TRUE(transcriber.files.isEmpty());
    // The transcribing state never switches on, not even briefly.
    EXPECT_EQ(transcribing.count(), 0);
    EXPECT_TRUE(model.messageModel()->messages().isEmpty());
}

TEST_F(ChatVoiceTest, ATranscriptionHandsOverItsTextAndTheRecordingGoesWhateverTheOutcome)
{
    struct VoiceCase {
        const char *name;
        QString text;
        bool fails;
        std::optional<QString> pending;
        QList<ChatRow> rows;
    };
    const QList<VoiceCase> cases {
        { "text", QStringLiteral("What does run mean?"), false, QStringLiteral("What does run mean?"), {} },
        { "empty", QString(), false, std::nullopt, {} },
        { "failure", QString(), true, std::nullopt, { { Case::failure, chatText("agent.transcribeFailed") } } },
    };
    for (const VoiceCase &c : cases) {
        SCOPED_TRACE(c.name);
        model.newConversation();
        // Keeps the text of the first case from being taken for the result of the next.
        model.clearPendingTranscript();
        log.clear();
        transcriber.text = c.text;
        // Set in every pass, so that nullptr also clears a failure left by the pass before.
        transcriber.failure = c.fails ? NetworkError::httpStatus(500, QStringLiteral("x")).clone() : nullptr;
        const QUrl file = recordingFile();
        voice.recordedFile = file;

        // Records the order of the signals. The transcript must come between "on" and "off", so a
        // listener gets the text while isTranscribing is still true.
        QStringList order;
        QObject::connect(&model, &ChatConversation::pendingTranscriptChanged, &model,
            [&] { order.append(QStringLiteral("transcript")); });
        QObject::connect(&model, &ChatConversation::isTranscribingChanged, &model,
            [&] { order.append(model.isTranscribing() ? QStringLiteral("on") : QStringLiteral("off")); });
        // The first press starts the recording, the second stops it and transcribes the file.
        press();
        press();
        // The lambdas refer to this pass's order list. Left connected, they would write to a
        // destroyed list in the next pass.
        QObject::disconnect(&model, nullptr, &model, nullptr);

        ASSERT_EQ(transcriber.files.constLast(), file);
        // The recording is deleted in all three cases, including the failed one.
        EXPECT_FALSE(QFile::exists(file.toLocalFile()));
        EXPECT_EQ(test::pendingTranscriptOf(model), c.pending);
        EXPECT_EQ(order,
            c.pending ? (QStringList { QStringLiteral("on"), QStringLiteral("transcript"), QStringLiteral("off") })
                      : (QStringList { QStringLiteral("on"), QStringLiteral("off") }));
        // A transcript adds no row: it waits as pending text and is not sent by itself. A failure
        // adds a row without a retry.
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(
            log.count(QStringLiteral("Chat transcribe failed · network.http_500"), QStringLiteral("lexo.network")),
            c.fails ? 1 : 0);
    }
}

TEST_F(ChatVoiceTest, ADeniedMicrophoneLeavesThePressToTryAgain)
{
    voice.permission = false;
    press();
    EXPECT_FALSE(model.isRecording());
    voice.permission = true;
    // Created after the denied press, so the single change counted below is the start of the
    // second one.
    QSignalSpy recording(&model, &ChatConversation::isRecordingChanged);
    press();
    EXPECT_TRUE(model.isRecording());
    EXPECT_EQ(recording.count(), 1);
}

} // namespace
} // namespace lexo
