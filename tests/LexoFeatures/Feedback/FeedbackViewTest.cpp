/*
 * Shows the feedback sheet in a QML window and checks what a user sees and does there. A test
 * scripts the backend where it needs to, loads the scene over a model and opens the sheet, then
 * finds items by object name to read, click or type into them. What goes out is checked through
 * the recorded requests and the model, what is drawn through item properties, geometry and
 * captured pictures. Loading, fading and layout finish later than the call that starts them, so
 * the tests wait for a condition or force a frame before they look.
 */
#include "LexoFeatures/Feedback/FeedbackFixture.h"

#include "LexoDesignSystem/DesignSystemQmlFixture.h"
#include "LexoServices/account/Feedbacking.h"

#include "domain/errors/NetworkError.h"

#include "support/Settle.h"
#include "support/WaitFor.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace lexo {
namespace {

using test::FeedbackBackend;

// The sheet as a presenter shows it, over a given model.
const QByteArray feedbackScene = R"(
import QtQuick
import Lexo.Features.Feedback

Item {
    id: scene
    required property FeedbackViewModel model
    FeedbackSheet { objectName: "sheet"; viewModel: scene.model }
}
)";

// A client whose thread cannot be opened: the request was given up on, an error without a hint.
class CancelledFeedback final : public Feedbacking {
public:
    QCoro::Task<FeedbackThreadResponse> openMyThread() override
    {
        // The co_return below makes this a coroutine, so the error surfaces when the model awaits
        // the task, as that of a failed request would.
        throw NetworkError::cancelled();
        co_return {};
    }
    QCoro::Task<FeedbackMessage> sendMessage(QString, QString) override { co_return {}; }
    QCoro::Task<> markRead(QString) override { co_return; }
};

// What the screen shows, built before the loader and dropped after it: the loopback conversation
// and a second model whose loads are given up on.
struct FeedbackViewParts : test::FeedbackHarness {
    CancelledFeedback cancelled;
    // Built over the client above, which must therefore be declared first.
    FeedbackViewModel failing { cancelled, session, reporter };
};

// The order of the bases matters: they are built from left to right and destroyed in reverse, so
// the models outlive the loaded items that are bound to them.
class FeedbackViewTest : public FeedbackViewParts, public test::DesignSystemQmlTest {
protected:
    void SetUp() override
    {
        test::DesignSystemQmlTest::SetUp();
        // Set before a scene is loaded, so that the sheet runs with reduced motion from its first
        // opening.
        accessibility.setReduceMotion(true);
    }

    void show(FeedbackViewModel &shown)
    {
        ASSERT_NE(loader.loadItemText(feedbackScene, { { "model", QVariant::fromValue(&shown) } }, 760, 720), nullptr);
        open();
    }
    void open()
    {
        QObject *sheet = loader.find("sheet");
        ASSERT_NE(sheet, nullptr);
        QMetaObject::invokeMethod(sheet, "open");
        // The call only has to start the opening, so the helper waits until the sheet reports it
        // done; a click sent sooner could miss its target.
        ASSERT_TRUE(test::waitFor([&] { return sheet->property("opened").toBool(); }));
    }
    [[nodiscard]] bool isOpen() const { return loader.find("sheet")->property("visible").toBool(); }
    [[nodiscard]] bool shows(const char *name) const
    {
        const auto *item = loader.find<QQuickItem>(QString::fromLatin1(name));
        // isVisible also takes the ancestors into account, so an item inside a hidden area does
        // not count as shown, nor does one that does not exist.
        return item && item->isVisible();
    }
    [[nodiscard]] QString text(const char *name) const
    {
        const QObject *item = loader.find(QString::fromLatin1(name));
        return item ? item->property("text").toString() : QString();
    }
    // Grabbing the window renders a frame, which first runs pending layout; the picture itself is
    // thrown away. Positions read or clicked before this may be stale.
    void polish() const { (void)loader.window()->grabWindow(); }
    void tap(const char *name)
    {
        polish();
        loader.click(find(name));
    }
    QQuickItem *messageRow(int index) const
    {
        return loader.find<QQuickItem>(QStringLiteral("feedbackMessage_%1").arg(index));
    }
    // The bubble of a message row and the row's own frame.
    static QRectF bubbleIn(QQuickItem *row)
    {
        auto *bubble = row->findChild<QQuickItem *>(QStringLiteral("feedbackBubble"));
        return bubble ? QRectF(bubble->x(), bubble->y(), bubble->width(), bubble->height()) : QRectF();
    }
    // A spinner fades in: a picture is taken once it is drawn in full.
    [[nodiscard]] bool spinnerShown(const char *name) const
    {
        const QObject *spinner = loader.find(QString::fromLatin1(name));
        const auto *content = spinner ? spinner->property("contentItem").value<QQuickItem *>() : nullptr;
        return content && content->isVisible() && content->opacity() == 1.0;
    }
    [[nodiscard]] qreal sendFaceOpacity() const
    {
        return loader.find("feedbackSendFace")->property("opacity").toReal();
    }
};

TEST_F(FeedbackViewTest, AFirstOpeningLoadsThenShowsTheEmptyNoteAndReopeningAsksNothing)
{
    // The 400 ms leave the loading area on screen long enough to be read and captured before the
    // answer replaces it.
    backend.setOpen({ 200, 400 });
    show(model);
    ASSERT_TRUE(test::waitFor([&] { return shows("feedbackLoading"); }));
    EXPECT_EQ(text("feedbackLoadingText"), QStringLiteral("加载对话…"));
    EXPECT_FALSE(shows("feedbackEmpty"));
    ASSERT_TRUE(test::waitFor([&] { return spinnerShown("feedbackLoadingSpinner"); }));
    capture(QStringLiteral("loading"));

    ASSERT_TRUE(test::waitFor([&] { return shows("feedbackEmpty"); }));
    EXPECT_FALSE(shows("feedbackLoading"));
    const auto *empty = loader.find("feedbackEmpty");
    EXPECT_EQ(empty->property("title").toString(), QStringLiteral("还没有消息"));
    EXPECT_EQ(empty->property("supporting").toString(), QStringLiteral("有问题或建议都可以告诉我 · 我会尽快回复"));
    capture(QStringLiteral("empty"));

    tap("feedbackCloseButton");
    ASSERT_TRUE(test::waitFor([&] { return !isOpen(); }));
    open();
    test::settle();
    // Still the one request of the first opening: an empty conversation counts as loaded, so
    // reopening must not fetch it again.
    EXPECT_EQ(requestsTo("/api/feedback/threads/me"), 1);
    EXPECT_TRUE(shows("feedbackEmpty"));
}

TEST_F(FeedbackViewTest, AFailedFirstLoadShowsThePanelWhoseRetryLoadsAgain)
{
    backend.setOpen({ 400, 0 });
    show(model);
    ASSERT_TRUE(test::waitFor([&] { return shows("feedbackError"); }));
    EXPECT_EQ(text("panelMessage"), QStringLiteral("请求未被接受"));
    EXPECT_EQ(text("panelSuggestion"), QStringLiteral("请检查输入或稍后再试"));
    EXPECT_EQ(find("panelRetry")->property("label").toString(), QStringLiteral("重试"));
    capture(QStringLiteral("error"));

    // The retry has no key of its own.
    loader.key(Qt::Key_R, Qt::ControlModifier);
    test::settle();
    EXPECT_EQ(requestsTo("/api/feedback/threads/me"), 1);

    backend.setOpen({ 200, 0 });
    backend.setMessages({ FeedbackBackend::message("m1", "dev", "现在好了") });
    // The backend was changed before this click, so the second request finds a good answer and the
    // list takes the panel's place.
    tap("panelRetry");
    ASSERT_TRUE(test::waitFor([&] { return shows("feedbackMessageList"); }));
    EXPECT_FALSE(shows("feedbackError"));
    EXPECT_EQ(requestsTo("/api/feedback/threads/me"), 2);
}

TEST_F(FeedbackViewTest, AnErrorWithoutAHintSuggestsRestarting)
{
    // This model does not touch the loopback server; its error brings a message but no hint, so a
    // general suggestion has to fill that place.
    show(failing);
    ASSERT_TRUE(test::waitFor([&] { return shows("feedbackError"); }));
    EXPECT_EQ(text("panelMessage"), QStringLiteral("请求已取消"));
    EXPECT_EQ(text("panelSuggestion"), QStringLiteral("如多次失败 · 重启应用后再试"));
}

TEST_F(FeedbackViewTest, TheConversationPlacesEachSenderAndTheComposerSendsOnReturn)
{
    // Twelve copies of a ten-character phrase give 120 characters, enough to need several lines in
    // a bubble.
    const QString longText = QStringLiteral("这是一条很长的反馈，").repeated(12);
    backend.setMessages({ FeedbackBackend::message("m1", "system", "我们已收到你的反馈"),
        FeedbackBackend::message("m2", "dev", "谢谢，能说说是哪个单词吗？"),
        FeedbackBackend::message("m3", "user", "<b>x</b>"), FeedbackBackend::message("m4", "user", longText) });
    show(model);
    ASSERT_TRUE(test::waitFor([&] { return shows("feedbackMessageList"); }));
    polish();

    QQuickItem *system = messageRow(0);
    QQuickItem *developer = messageRow(1);
    QQuickItem *markup = messageRow(2);
    QQuickItem *longRow = messageRow(3);
    ASSERT_TRUE(system && developer && markup && longRow);
    const qreal rowWidth = system->width();
    EXPECT_EQ(bubbleIn(system).x(), 0);
    EXPECT_EQ(bubbleIn(developer).x(), 0);
    // The user's bubble sits against the right edge: its x plus its width must equal the row's
    // width to within half a pixel.
    EXPECT_NEAR(bubbleIn(markup).right(), rowWidth, 0.5);
    // The developer's reply carries the label; the note and the user's messages do not.
    EXPECT_TRUE(developer->findChild<QQuickItem *>("feedbackBubbleSender")->isVisible());
    EXPECT_FALSE(system->findChild<QQuickItem *>("feedbackBubbleSender")->isVisible());
    // Markup stays text: all eight characters are drawn.
    auto *markupText = markup->findChild<QQuickItem *>("feedbackBubbleText");
    EXPECT_EQ(markupText->property("text").toString(), QStringLiteral("<b>x</b>"));
    // Read as markup, the text would shrink to a single bold x, narrower than this bound.
    EXPECT_GT(markupText->property("contentWidth").toReal(), 40);
    // A long message wraps and leaves 80 free on the other side.
    EXPECT_NEAR(bubbleIn(longRow).x(), 80, 1);
    EXPECT_GT(bubbleIn(longRow).height(), 60);
    capture(QStringLiteral("conversation"));

    // Blank text: the button is dimmed and off, Return sends nothing.
    tap("feedbackInput");
    // Typed keys go to the item with the focus, which the click has just given to the input.
    loader.type(QStringLiteral("   "));
    EXPECT_FALSE(find("feedbackSendButton")->isEnabled());
    EXPECT_DOUBLE_EQ(sendFaceOpacity(), 0.4);
    loader.key(Qt::Key_Return);
    test::settle();
    EXPECT_EQ(requestsTo("/api/feedback/threads/thread-1/messages"), 0);

    // Shift+Return starts a line; Return sends the trimmed text.
    loader.type(QStringLiteral("第一行"));
    loader.key(Qt::Key_Return, Qt::ShiftModifier);
    loader.type(QStringLiteral("第二行"));
    // The three blanks typed earlier are still in the field, so the draft begins with them;
    // sending strips them but keeps the newline between the two lines.
    EXPECT_EQ(model.draft(), QStringLiteral("   第一行\n第二行"));
    EXPECT_DOUBLE_EQ(sendFaceOpacity(), 1.0);
    loader.key(Qt::Key_Return);
    // Four messages were loaded, so the first one sent makes five and the next one six.
    ASSERT_TRUE(test::waitFor([&] { return model.messages().size() == 5; }));
    EXPECT_EQ(model.messages().last().content, QStringLiteral("第一行\n第二行"));
    EXPECT_EQ(text("feedbackInput"), QString());

    // Ctrl+Return is the button's key.
    loader.type(QStringLiteral("再来一条"));
    loader.key(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::waitFor([&] { return model.messages().size() == 6; }));
    EXPECT_EQ(model.messages().last().content, QStringLiteral("再来一条"));
}

TEST_F(FeedbackViewTest, SendingShowsTheSpinnerAndAFailureTheInlineErrorWithTheDraftKept)
{
    backend.setMessages({ FeedbackBackend::message("m1", "dev", "你好，有什么可以帮你？") });
    show(model);
    ASSERT_TRUE(test::waitFor([&] { return shows("feedbackMessageList"); }));

    // The first number is the refusing status, the second the delay in milliseconds that keeps the
    // sending state on screen for the checks before the failure.
    backend.setSend({ 400, 400 });
    tap("feedbackInput");
    loader.type(QStringLiteral("单词卡打不开"));
    loader.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitFor([&] { return shows("feedbackSendSpinner"); }));
    EXPECT_FALSE(find("feedbackSendButton")->isEnabled());
    EXPECT_DOUBLE_EQ(sendFaceOpacity(), 0.4);
    ASSERT_TRUE(test::waitFor([&] { return spinnerShown("feedbackSendSpinner"); }));
    capture(QStringLiteral("sending"));

    ASSERT_TRUE(test::waitFor([&] { return shows("feedbackInlineError"); }));
    EXPECT_EQ(text("feedbackInlineErrorText"), QStringLiteral("请求未被接受"));
    // A refused text must stay in the field for another try, and the list must keep just its one
    // loaded message, so nothing unsent looks sent.
    EXPECT_EQ(text("feedbackInput"), QStringLiteral("单词卡打不开"));
    EXPECT_EQ(model.messages().size(), 1);
    capture(QStringLiteral("inlineError"));
}

} // namespace
} // namespace lexo
