/*
 * Checks the chat stream's events as they are decoded and written back, and the JSON of the
 * request that starts a turn. "type" selects the event's case and decides which keys are required;
 * keys of other cases are ignored. A type that isn't recognised gives an unknown event, not an
 * error, so the stream can go on past it. isFinal() and isToolStarted() are derived from the
 * decoded event.
 */
#include "domain/chat/ChatStreamEvent.h"
#include "domain/chat/ChatTurnRequest.h"

#include "domain/json/JsonTestSupport.h"

#include <QJsonDocument>

namespace lexo {
namespace {

using ChatStreamEventFailure = JsonDecodingError::Kind;
using test::expectJsonFailures;

TEST(ChatStreamEvent, DecodesEachCaseAndIgnoresOtherKeys)
{
    struct Case {
        const char *json;
        ChatStreamEvent expected;
        // The expected isFinal(): true for error and done, false for the rest, including unknown
        // events.
        bool final;
    };
    // "delta":"" shows that a required string may be empty. "Done" differs from "done" in case
    // alone, yet becomes an unknown event and so doesn't end the stream.
    const Case cases[] = {
        { R"({"type":"start","conversationId":"c-1","delta":7})", ChatStreamEvent::start(QStringLiteral("c-1")),
            false },
        { R"({"type":"text","delta":""})", ChatStreamEvent::text(QString()), false },
        { R"({"type":"tool","name":"lookup","phase":"started"})",
            ChatStreamEvent::tool(QStringLiteral("lookup"), QStringLiteral("started")), false },
        { R"({"type":"error","message":"忙","code":"BUSY"})",
            ChatStreamEvent::error(QStringLiteral("忙"), QStringLiteral("BUSY")), true },
        { R"({"type":"error","message":"忙"})", ChatStreamEvent::error(QStringLiteral("忙")), true },
        { R"({"type":"error","message":"忙","code":null})", ChatStreamEvent::error(QStringLiteral("忙")), true },
        { R"({"type":"done","message":3})", ChatStreamEvent::done(), true },
        { R"({"type":"ping"})", ChatStreamEvent::unknown(QStringLiteral("ping")), false },
        { R"({"type":"Done"})", ChatStreamEvent::unknown(QStringLiteral("Done")), false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const auto event = fromJsonData<ChatStreamEvent>(c.json);
        EXPECT_EQ(event, c.expected);
        EXPECT_EQ(event.isFinal(), c.final);
        // Writing must keep enough to rebuild the event, including the original type text of an
        // unknown one such as "ping".
        EXPECT_EQ(ChatStreamEvent::fromJson(event.toJson()), event);
    }
}

TEST(ChatStreamEvent, OnlyThePhaseStartedOpensAWorkingPeriod)
{
    // The phase is free text compared by exact case, so "Started" decodes without trouble but
    // doesn't count. The last check shows that the word alone isn't enough: the event must be a
    // tool event.
    EXPECT_TRUE(ChatStreamEvent::tool(QStringLiteral("x"), QStringLiteral("started")).isToolStarted());
    EXPECT_FALSE(ChatStreamEvent::tool(QStringLiteral("x"), QStringLiteral("Started")).isToolStarted());
    EXPECT_FALSE(ChatStreamEvent::tool(QStringLiteral("x"), QStringLiteral("finished")).isToolStarted());
    EXPECT_FALSE(ChatStreamEvent::text(QStringLiteral("started")).isToolStarted());
}

TEST(ChatStreamEvent, FailsTheWholeLine)
{
    // An unknown "type" is tolerated, but a missing, null or non-string one is not. Once the type
    // is known, its own keys are strict.
    expectJsonFailures<ChatStreamEvent>({
        { R"({"delta":"x"})", ChatStreamEventFailure::keyNotFound, R"(Missing required key "type")", "type" },
        { R"({"type":null})", ChatStreamEventFailure::valueNotFound, R"(Null for required key "type")", "type" },
        { R"({"type":1})", ChatStreamEventFailure::typeMismatch, "Expected String but found a number", "type" },
        { R"({"type":"start"})", ChatStreamEventFailure::keyNotFound, R"(Missing required key "conversationId")",
            "conversationId" },
        { R"({"type":"text","delta":5})", ChatStreamEventFailure::typeMismatch, "Expected String but found a number",
            "delta" },
        { R"({"type":"tool","phase":"started"})", ChatStreamEventFailure::keyNotFound, R"(Missing required key "name")",
            "name" },
        { R"({"type":"tool","name":"lookup"})", ChatStreamEventFailure::keyNotFound, R"(Missing required key "phase")",
            "phase" },
        { R"({"type":"error","code":"X"})", ChatStreamEventFailure::keyNotFound, R"(Missing required key "message")",
            "message" },
        { R"({"type":"error","message":"m","code":5})", ChatStreamEventFailure::typeMismatch,
            "Expected String but found a number", "code" },
        { R"(["type","done"])", ChatStreamEventFailure::typeMismatch, "Expected an object but found an array", "" },
    });
}

TEST(ChatTurnRequest, TheFirstTurnHasNoConversationKeyAtAll)
{
    struct Case {
        ChatTurnRequest request;
        QByteArray json;
    };
    // An absent id omits the key, while an empty id is still written as "", so the two must not be
    // merged. The spaces in " hi " show that the message isn't trimmed.
    const Case cases[] = {
        { { std::nullopt, QStringLiteral(" hi ") }, R"({"message":" hi "})" },
        { { QStringLiteral("c-1"), QStringLiteral("hi") }, R"({"conversationId":"c-1","message":"hi"})" },
        { { QString(), QStringLiteral("hi") }, R"({"conversationId":"","message":"hi"})" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json.toStdString());
        // Compares exact bytes. This works because QJsonObject sorts its keys, which puts
        // "conversationId" before "message".
        EXPECT_EQ(QJsonDocument(c.request.toJson()).toJson(QJsonDocument::Compact), c.json);
        EXPECT_EQ(fromJsonData<ChatTurnRequest>(c.json), c.request);
    }
}

} // namespace
} // namespace lexo
