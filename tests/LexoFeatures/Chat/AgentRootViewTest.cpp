/*
 * Drives the chat screen in a window over a view model whose chat stream, voice and translation
 * are fakes. Tests load the screen, click and type through the loader, push the answer as stream
 * events and then read items by object name, the fakes' records or the links handed to the
 * desktop. Changes arrive through events, so the helpers settle, and drawn also waits for the
 * layout, before a test reads on. The model passed to load is the one that drives the screen; both
 * models share the same fakes.
 */
#include "LexoFeatures/Chat/ChatViewModel.h"

#include "LexoDesignSystem/DesignSystemQmlFixture.h"
#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoFeatures/Capture/CaptureFakes.h"
#include "LexoFeatures/Chat/ChatFakes.h"

#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/Settle.h"
#include "support/TempFolder.h"
#include "support/TextFieldParts.h"
#include "support/WaitFor.h"
#include "support/fakes/FakeVoiceCapture.h"
#include "support/fakes/IdentityFakes.h"

#include "LexoPlatform/SettingsUserDefaults.h"

#include <QDesktopServices>
#include <QMetaEnum>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <gtest/gtest.h>

namespace lexo {
namespace {

// Receives the links the screen hands to the desktop, in place of the browser.
class ChatLinkCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    // QDesktopServices calls this slot by its name, passed as "open" in the fixture, so a rename
    // breaks the catch at run time and not at compile time.
    void open(const QUrl &url) { opened.append(url); }
};

// The model and its fakes, built before the loader so the screen never outlives them.
struct AgentRootHarness {
    test::TempSettings settings;
    // Built over settings, so it has to stand after it: members are built in the order they are
    // declared, and the models below take references to the fakes above them.
    SettingsUserDefaults defaults { settings.settings() };
    test::FakeChatStream chat;
    test::FakeTranslation translation;
    test::FakeVoiceCapture voice;
    test::FakeChatTranscriber transcriber;
    test::FakeCrashReporter reporter;
    test::ManualClock clock;
    test::LogCapture log;
    test::FakeSessionGate session { true };
    ChatViewModel model { chat, session, &translation, nullptr, nullptr, &voice, &transcriber, defaults, reporter,
        clock };
    // Shares the fakes with model but has neither voice nor transcriber, which leaves the trailing
    // control at none when there is nothing to send. The references below belong to model, so a
    // test of this one asks it for its own conversation.
    ChatViewModel noVoice { chat, session, &translation, nullptr, nullptr, nullptr, nullptr, defaults, reporter,
        clock };
    ChatConversation &conversation = *model.conversation();
    ChatWordCards &cards = *model.wordCards();
    test::ChatCardPlayback playback { defaults };
};

// The order of the bases keeps the models alive longer than the screen: bases are built left to
// right and destroyed in reverse, so the harness goes last.
class AgentRootViewTest : public AgentRootHarness, public test::DesignSystemQmlTest {
protected:
    AgentRootHarness &h = *this;
    ChatLinkCatcher links;
    QQuickItem *screen = nullptr;

    AgentRootViewTest()
    {
        // "file" and "lexo-word" are caught too, so that a link opened by mistake lands in
        // links.opened, where a test can see it, and not on the desktop.
        for (const char *scheme : { "https", "http", "file", "lexo-word" })
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &links, "open");
    }
    ~AgentRootViewTest() override
    {
        // The handlers belong to the whole process, so they are taken back while links still
        // exists. The schemes must match those of the constructor.
        for (const char *scheme : { "https", "http", "file", "lexo-word" })
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    // Has to run before the helpers that look items up in the loaded screen. The scrolling test
    // asks for a smaller window, so that a few turns overflow it.
    void load(ChatViewModel &model, int width = 900, int height = 640)
    {
        screen = loader.loadItem(QUrl(QStringLiteral("qrc:/Lexo/Features/Chat/AgentRootView.qml")),
            { { QStringLiteral("viewModel"), QVariant::fromValue(&model) } }, width, height);
        ASSERT_TRUE(screen);
        test::settle();
    }
    template <typename T = QQuickItem> T *item(const char *name) const { return find<T>(name); }
    [[nodiscard]] QString field() const { return item<QObject>("chatInput")->property("text").toString(); }
    // The trailing control's case name.
    [[nodiscard]] QString trailing() const
    {
        // The property arrives as a number; its key, such as "send", makes a failed comparison
        // readable. A number without a key gives an empty string, which matches no expected name.
        return QString::fromLatin1(QMetaEnum::fromType<ChatViewModel::TrailingControl>().valueToKey(
            screen->property("trailingControl").toInt()));
    }
    // Types a question into the field and sends it with Return.
    void ask(const QString &question)
    {
        loader.click(item("chatInput"));
        loader.type(question);
        loader.key(Qt::Key_Return);
        drawn();
    }
    void reply(const QList<ChatStreamEvent> &events)
    {
        // The events are pushed in one go before the screen is drawn, so a state between two
        // events needs a call of its own. The tests send a question first, to have a reply to push
        // to.
        for (const ChatStreamEvent &event : events)
            h.chat.reply().push(event);
        drawn();
    }
    // Lets the events land and the window lay out what they changed.
    void drawn()
    {
        test::settle();
        QQuickTest::qWaitForPolish(loader.window(), 2000);
    }
    // Clicks the characters `text` inside the block text item `name`, where they are drawn.
    void clickText(const char *name, const QString &text)
    {
        loader.clickText(item(name), text);
        test::settle();
    }
};

TEST_F(AgentRootViewTest, AQuestionTypedAndSentGetsItsAnswerAsBlocks)
{
    load(h.model);
    EXPECT_TRUE(item("emptyState")->isVisible());
    EXPECT_FALSE(item("newConversationButton")->isEnabled());
    EXPECT_EQ(item<QObject>("emptyTitle")->property("text").toString(),
        LexoTexts::string(QStringLiteral("agent.emptyTitle")));
    capture(QStringLiteral("empty"));

    loader.click(item("chatInput"));
    loader.type(QStringLiteral("What does *run* mean?"));
    EXPECT_EQ(trailing(), QStringLiteral("send"));
    loader.key(Qt::Key_Return);
    drawn();
    ASSERT_EQ(h.chat.turns.size(), 1);
    EXPECT_EQ(h.chat.turns[0].message, QStringLiteral("What does *run* mean?"));
    EXPECT_EQ(field(), QString());
    EXPECT_EQ(trailing(), QStringLiteral("stop"));
    EXPECT_TRUE(item("newConversationButton")->isEnabled());

    // Return while the answer streams keeps the typed text.
    loader.type(QStringLiteral("and walk?"));
    loader.key(Qt::Key_Return);
    drawn();
    EXPECT_EQ(h.chat.turns.size(), 1);
    EXPECT_EQ(field(), QStringLiteral("and walk?"));

    reply({ ChatStreamEvent::start(QStringLiteral("c1")),
        ChatStreamEvent::tool(QStringLiteral("t"), QStringLiteral("started")) });
    EXPECT_TRUE(item("workingRow")->isVisible());
    capture(QStringLiteral("working"));
    reply({ ChatStreamEvent::text(
        QStringLiteral("## Meaning\n`run` is to move fast. See [the entry](https://example.com/run).\n"
                       "- `run out` means none is left\n1. He runs daily.\n2. <img src=x> and <b>bold</b>\n---\n")) });
    capture(QStringLiteral("streaming"));
    reply({ ChatStreamEvent::text(QStringLiteral("真棒！Keep going.")), ChatStreamEvent::done() });
    // The control is send and not the microphone because the field still holds "and walk?", kept
    // from the Return that sent nothing.
    EXPECT_EQ(trailing(), QStringLiteral("send"));
    capture(QStringLiteral("answered"));

    QStringList shown;
    // Seven blocks: heading, paragraph, bullet, two numbered items, divider and the last sentence,
    // which stands alone since the piece before it ended in a newline. The divider takes number 5,
    // so the sentence is 6.
    for (int block = 0; block < 7; ++block) {
        auto *text = loader.find(QStringLiteral("answerText_%1").arg(block));
        ASSERT_TRUE(text) << block;
        QString plain;
        QMetaObject::invokeMethod(
            text, "getText", Q_RETURN_ARG(QString, plain), Q_ARG(int, 0), Q_ARG(int, text->property("length").toInt()));
        shown.append(plain);
    }
    EXPECT_EQ(shown.at(0), QStringLiteral("Meaning"));
    EXPECT_EQ(shown.at(4), QStringLiteral("<img src=x> and <b>bold</b>")) << "tags are shown as text";
    EXPECT_EQ(shown.at(6), QStringLiteral("真棒！Keep going."));
    EXPECT_TRUE(loader.find(QStringLiteral("answerDivider")));

    // A marked word opens its card and nothing in the browser; a web link opens.
    clickText("answerText_2", QStringLiteral("run out"));
    ASSERT_EQ(h.cards.cardModel()->cards().size(), 1);
    EXPECT_EQ(h.cards.cardModel()->cards().constFirst().word, QStringLiteral("run out"));
    EXPECT_TRUE(links.opened.isEmpty());
    clickText("answerText_1", QStringLiteral("the entry"));
    ASSERT_EQ(links.opened.size(), 1);
    EXPECT_EQ(links.opened[0], QUrl(QStringLiteral("https://example.com/run")));

    loader.click(item("newConversationButton"));
    drawn();
    EXPECT_TRUE(item("emptyState")->isVisible());
    EXPECT_TRUE(h.conversation.messageModel()->messages().isEmpty());
}

TEST_F(AgentRootViewTest, OnlyWebAndMailLinksOpen)
{
    load(h.model);
    ask(QStringLiteral("links"));
    reply({ ChatStreamEvent::text(QStringLiteral("[here](file:///etc/passwd) or [there](http://example.com/x)")),
        ChatStreamEvent::done() });
    // Both links stand in one text item, so the same kind of click is refused for the first and
    // opens the second; the refusal is logged with the link's scheme.
    clickText("answerText_0", QStringLiteral("here"));
    EXPECT_TRUE(links.opened.isEmpty());
    EXPECT_TRUE(h.log.contains(QStringLiteral("Chat link not opened · file")));
    clickText("answerText_0", QStringLiteral("there"));
    EXPECT_EQ(links.opened, (QList<QUrl> { QUrl(QStringLiteral("http://example.com/x")) }));
}

// A word travels inside a link, where "%" starts an escape: decoded once too often, "100%25 sure"
// would open as "100% sure". The "%" in "50% off" begins no valid escape, and the backslash of
// "C:\" stands right before the end of the marked span.
TEST_F(AgentRootViewTest, AMarkedWordOpensAsWrittenWithItsEscapesAndBackslashes)
{
    load(h.model);
    ask(QStringLiteral("words"));
    reply({ ChatStreamEvent::text(QStringLiteral("Say `100%25 sure`, not `50% off`; type `C:\\` there.")),
        ChatStreamEvent::done() });
    capture(QStringLiteral("escapedWords"));
    QString shown;
    auto *text = item("answerText_0");
    ASSERT_TRUE(text);
    QMetaObject::invokeMethod(
        text, "getText", Q_RETURN_ARG(QString, shown), Q_ARG(int, 0), Q_ARG(int, text->property("length").toInt()));
    EXPECT_EQ(shown, QStringLiteral("Say 100%25 sure, not 50% off; type C:\\ there."));
    QStringList opened;
    for (const QString &word : { QStringLiteral("100%25 sure"), QStringLiteral("50% off"), QStringLiteral("C:\\") }) {
        clickText("answerText_0", word);
        opened.append(h.cards.cardModel()->cards().constLast().word);
    }
    EXPECT_EQ(opened, (QStringList { "100%25 sure", "50% off", "C:\\" }));
    EXPECT_TRUE(links.opened.isEmpty());
}

TEST_F(AgentRootViewTest, TheTrailingControlFollowsSendingTextAndVoice)
{
    load(h.noVoice);
    EXPECT_EQ(trailing(), QStringLiteral("none"));
    EXPECT_TRUE(item("trailingSpace")->isVisible());
    loader.click(item("chatInput"));
    // Blank text counts as nothing to send, so the control stays none even though the field is not
    // empty.
    loader.type(QStringLiteral("  "));
    EXPECT_EQ(trailing(), QStringLiteral("none"));
    // A blank question empties the field and sends nothing.
    loader.key(Qt::Key_Return);
    drawn();
    EXPECT_EQ(field(), QString());
    EXPECT_TRUE(h.chat.turns.isEmpty());
    loader.type(QStringLiteral("hi"));
    EXPECT_EQ(trailing(), QStringLiteral("send"));
    loader.key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(h.chat.turns.size(), 1);
    EXPECT_EQ(trailing(), QStringLiteral("stop"));
    // Stopping ends the send, and the field was emptied on sending, so the control falls back to
    // none and not to send.
    loader.click(item("stopButton"));
    EXPECT_FALSE(h.noVoice.conversation()->isSending());
    EXPECT_EQ(trailing(), QStringLiteral("none"));
}

TEST_F(AgentRootViewTest, ATranscriptJoinsTheFieldAndFocusesIt)
{
    h.transcriber.text = QStringLiteral("world");
    load(h.model);
    auto *input = item("chatInput");
    auto *mic = item("micButton");

    // An empty field: the microphone records, and its transcript becomes the field's text.
    loader.click(mic);
    EXPECT_TRUE(h.voice.isRecording());
    EXPECT_EQ(item("micCircle")->property("color").value<QColor>().alpha(), 255) << "filled while recording";
    capture(QStringLiteral("recording"));
    // Set before the second click: that click ends the recording and starts the transcription,
    // which must stay open long enough for the spinner to be seen.
    h.transcriber.hold = true;
    loader.click(mic);
    test::settle();
    EXPECT_TRUE(item("transcribingSpinner")->isVisible());
    EXPECT_FALSE(mic->isEnabled()) << "no second recording while one is transcribed";
    // The spinner's dots fade in before the picture.
    auto *dots = item("transcribingSpinner")->property("contentItem").value<QQuickItem *>();
    ASSERT_TRUE(dots);
    ASSERT_TRUE(test::waitFor([&] { return dots->opacity() == 1.0; }));
    capture(QStringLiteral("transcribing"));
    // Cleared before the held result is let go, so that the second recording below gets its
    // transcript without being held.
    h.transcriber.hold = false;
    h.transcriber.held.succeed(true);
    ASSERT_TRUE(test::waitFor([&] { return !h.conversation.isTranscribing(); }));
    test::settle();
    EXPECT_EQ(field(), QStringLiteral("world"));
    EXPECT_TRUE(input->hasActiveFocus());
    EXPECT_EQ(test::pendingTranscriptOf(h.conversation), std::nullopt);

    // Text in the field: the transcript joins it without a space.
    input->setProperty("text", QStringLiteral("hello"));
    // Focus leaves the field first, so that finding it there at the end proves the transcript
    // brought it back.
    screen->forceActiveFocus();
    // With text in the field the trailing control is for sending, so recording is switched on and
    // off through the conversation and not by the microphone button.
    h.conversation.toggleRecording();
    test::settle();
    h.conversation.toggleRecording();
    ASSERT_TRUE(test::waitFor([&] { return !h.conversation.isTranscribing(); }));
    test::settle();
    EXPECT_EQ(field(), QStringLiteral("helloworld"));
    EXPECT_TRUE(input->hasActiveFocus());
}

// The field's caret blinks while the user types and rests lit once the field is left alone, so the
// screen stops drawing frames; typing wakes it again.
TEST_F(AgentRootViewTest, TheFieldsCaretStopsBlinkingOnceTheFieldIsLeftAlone)
{
    load(h.model);
    QQuickItem *input = item("chatInput");
    loader.click(input);
    test::settle();
    ASSERT_TRUE(input->hasActiveFocus());
    QQuickItem *caret = test::caretOf(input);
    ASSERT_NE(caret, nullptr) << "the field's caret is the style's, which blinks for ever";
    QObject *blinkTimer = test::caretTimer(caret, u"caretBlink");
    ASSERT_NE(blinkTimer, nullptr);
    // A rest after 300 ms keeps the test short; each wait below allows 2000 ms for it. The checks
    // straight after typing have to run before the 300 ms are up.
    caret->setProperty("restAfterMs", 300);

    // The second round types into a caret already at rest, which shows that typing starts the
    // blink again.
    for (const QString &typed : { QStringLiteral("run"), QStringLiteral("s") }) {
        SCOPED_TRACE(typed.toStdString());
        loader.type(typed);
        EXPECT_TRUE(caret->isVisible());
        EXPECT_TRUE(blinkTimer->property("running").toBool());
        ASSERT_TRUE(test::waitFor([&] { return !blinkTimer->property("running").toBool(); }, 2000));
        // Resting means lit: a timer stopped in a dark phase of the blink would leave the field
        // without a visible caret.
        EXPECT_TRUE(caret->isVisible());
        EXPECT_EQ(caret->opacity(), 1.0);
    }
    EXPECT_EQ(field(), QStringLiteral("runs"));
}

TEST_F(AgentRootViewTest, ANewRowScrollsToTheBottomButAGrowingAnswerDoesNot)
{
    load(h.model, 700, 420);
    for (int turn = 0; turn < 6; ++turn) {
        ask(QStringLiteral("question %1").arg(turn));
        reply({ ChatStreamEvent::text(QStringLiteral("An answer of two lines.\nThe second line.")),
            ChatStreamEvent::done() });
    }
    auto *list = item("messageList");
    auto *scroll = item<QObject>("scrollAnimation");
    // A scroll still running would move the list again after contentY is set by hand.
    ASSERT_TRUE(test::waitFor([&] { return !scroll->property("running").toBool(); }));
    // A list's content need not start at 0: its top is originY less the top margin.
    list->setProperty("contentY", list->property("originY").toReal() - list->property("topMargin").toReal());
    test::settle();
    const qreal top = list->property("contentY").toReal();

    // Whether a move was animated is what the animation started, not whether it still runs when
    // looked at: on a busy machine the events and the frame before the look can outlast it.
    QSignalSpy moves(scroll, SIGNAL(started()));
    ask(QStringLiteral("one more"));
    test::settle();
    EXPECT_GE(moves.count(), 1) << "the move is animated";
    ASSERT_TRUE(test::waitFor([&] { return !scroll->property("running").toBool(); }));
    EXPECT_GT(list->property("contentY").toReal(), top);
    EXPECT_TRUE(list->property("atYEnd").toBool());

    moves.clear();
    reply({ ChatStreamEvent::text(QStringLiteral("Start.")) });
    EXPECT_GE(moves.count(), 1) << "the first piece of the answer is a new row";
    ASSERT_TRUE(test::waitFor([&] { return !scroll->property("running").toBool(); }));
    drawn();
    // Taken after the scroll and the layout have ended, so that a difference in the exact
    // comparison below comes from the text added next.
    const qreal settled = list->property("contentY").toReal();
    moves.clear();
    // The new lines grow the existing row, so the end of the list moves down while contentY has to
    // stay put.
    reply({ ChatStreamEvent::text(QStringLiteral("\nMore text.\nAnd more.\nAnd more again.")) });
    drawn();
    EXPECT_EQ(moves.count(), 0);
    EXPECT_FALSE(scroll->property("running").toBool());
    EXPECT_EQ(list->property("contentY").toReal(), settled);
    capture(QStringLiteral("long"));
}

TEST_F(AgentRootViewTest, ACutAnswerShowsItsFailureRowWhoseRetryAsksAgain)
{
    load(h.model);
    ask(QStringLiteral("What is a phrasal verb?"));
    reply({ ChatStreamEvent::text(QStringLiteral("A phrasal verb is a verb with a particle, like ")) });
    // The stream ends without a done event, which is what makes the answer count as cut; the piece
    // that did arrive stays visible along with the failure row.
    h.chat.reply().end();
    drawn();
    auto *retry = item("retryTurnButton");
    ASSERT_TRUE(retry);
    EXPECT_TRUE(retry->isVisible());
    EXPECT_EQ(item<QObject>("failureText")->property("text").toString(),
        LexoTexts::string(QStringLiteral("agent.streamFailed")));
    EXPECT_TRUE(item("userBubble")->isVisible());
    EXPECT_TRUE(item("assistantText")->isVisible());
    capture(QStringLiteral("rowKinds"));

    loader.click(retry);
    drawn();
    ASSERT_EQ(h.chat.turns.size(), 2);
    EXPECT_EQ(h.chat.turns[1].message, QStringLiteral("What is a phrasal verb?"));
    EXPECT_EQ(loader.find(QStringLiteral("failureRow")), nullptr) << "the retry takes the failure row's place";
}

} // namespace
} // namespace lexo

#include "AgentRootViewTest.moc"
