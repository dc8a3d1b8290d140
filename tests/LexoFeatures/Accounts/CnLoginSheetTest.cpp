/*
 * Drives the China sign-in sheet with clicks and keys over fake services and a clock moved by
 * hand, then checks both what the screen shows and what the fake client was asked to do. SetUp
 * stores an anonymous session, builds the account model from it, loads the container and opens it,
 * in that order. The tests go from the number step to the code step and on to closing, or through
 * a failed send and a reopening. The last test loads the session placeholder alone on the plain
 * QML fixture.
 */
#include "LexoFeatures/Accounts/CnAccountViewModel.h"
#include "LexoFeatures/Accounts/CnLoginViewModel.h"
#include "LexoServices/china/CnAuthService.h"

#include "LexoFeatures/Accounts/AccountsFakes.h"
#include "LexoFeatures/Accounts/AccountsQmlFixture.h"

#include "domain/errors/NetworkError.h"
#include "support/FakeJwt.h"
#include "support/TextFieldParts.h"

#include "support/ManualClock.h"
#include "support/Settle.h"

#include <QJsonObject>
#include <QSignalSpy>

#include <chrono>
#include <memory>

namespace lexo {
namespace {

using namespace std::chrono_literals;

// The account is a required property, so it has to be handed over when the scene is loaded. SetUp
// finds the sheet by the objectName "container".
const QByteArray kContainerScene = R"(
import QtQuick
import Lexo.Features.Accounts

Rectangle {
    id: scene

    required property CnAccountViewModel account

    color: "#E6E4DC"

    CnLoginSheetContainer {
        objectName: "container"
        viewModel: scene.account
        termsURL: "https://example.cn/terms"
        privacyURL: "https://example.cn/privacy"
    }
}
)";

// What the screens run over; a base of the fixture so that it outlives the loaded QML.
struct CnLoginSheetTestServices {
    test::FakeCnOtpClient client;
    test::MemoryTokenStore store;
    // The lambda returns a fixed time, so what the service works out from it does not depend on
    // when the test runs.
    CnAuthService auth { client, store, QUrl("https://api.example.cn"), [] { return 1'800'000'000.0; } };
    test::FakeAccountService accounts;
    test::ManualClock clock;
    test::ChineseLocale locale;
    // Declared last and so destroyed first, before the services it was built from.
    std::unique_ptr<CnAccountViewModel> model;
};

// Bases are destroyed from right to left, so the order in this list is what lets the QML go before
// the services.
class CnLoginSheetTest : public CnLoginSheetTestServices, public test::AccountsQmlTest {
protected:
    QObject *container = nullptr;

    void SetUp() override
    {
        // This override hides the base's SetUp, which installs the fonts, so it has to be called
        // by name.
        AccountsQmlTest::SetUp();
        store.set = CnTokenSet { test::fakeJwt({ { "sub", "anon-cn" }, { "sign_in_provider", "anonymous" } }),
            "anon-refresh", 1'900'000'000.0, std::nullopt };
        // The state is set before the model is built, so the model starts out from the anonymous
        // session; the assertion below confirms it.
        auth.setState(CnAuthService::deriveState(*store.set));
        model = std::make_unique<CnAccountViewModel>(auth, client, accounts, clock, locale, nullptr);
        test::settle();
        ASSERT_TRUE(model->isAnonymous());
        ASSERT_NE(loader.loadItemText(kContainerScene, { { "account", QVariant::fromValue(model.get()) } }, 640, 560),
            nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
        container = loader.find("container");
        present(container);
    }

    // Looks the form up anew on each call and gives null when none is loaded. Comparing two
    // results therefore tells whether the sheet still has the same form model.
    [[nodiscard]] CnLoginViewModel *loginModel() const
    {
        const QObject *form = loader.find("cnLoginForm");
        return form ? qvariant_cast<CnLoginViewModel *>(form->property("viewModel")) : nullptr;
    }
    [[nodiscard]] bool inCodeStep() const
    {
        return loginModel() && loginModel()->step() == CnLoginViewModel::Step::code;
    }
};

TEST_F(CnLoginSheetTest, NumberConsentCodeAndClosingOnSignIn)
{
    QSignalSpy dismissed(container, SIGNAL(dismissed()));
    EXPECT_EQ(text("cnHeaderTitle"), "登录 Lexo");
    capture("phoneStep");

    // Digits only, folded to ASCII, at most 11; unticked, neither button nor Return sends.
    tap("phoneField");
    // The text holds twelve digits: the first eleven make 15900001111, the "x" is dropped and the
    // last 9 is over the limit.
    loader.type(QString::fromUtf8("１５９ 0000-1111x9"));
    EXPECT_EQ(item("phoneField")->property("text").toString(), "15900001111");
    EXPECT_FALSE(item("sendButton")->isEnabled());
    loader.key(Qt::Key_Return);
    // Gives a wrongly started send the time to reach the client, so that the empty call list means
    // something.
    test::settle();
    EXPECT_TRUE(client.calls.isEmpty());

    // A state other than signed in keeps the form and what was typed.
    CnLoginViewModel *const first = loginModel();
    auth.setState(LexoAuthState::signedOut());
    test::settle();
    EXPECT_TRUE(isOpen(container));
    EXPECT_EQ(loginModel(), first);
    EXPECT_EQ(item("phoneField")->property("text").toString(), "15900001111");

    tap("consentBox");
    EXPECT_TRUE(first->agreedToTerms());
    EXPECT_TRUE(item("sendButton")->isEnabled());
    // Return has to reach the number field, and the last click was on the consent box.
    item("phoneField")->forceActiveFocus();
    loader.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitFor([&] { return inCodeStep(); }));
    test::settle();
    EXPECT_EQ(client.calls, QStringList { "send:15900001111" });
    EXPECT_EQ(text("cnHeaderTitle"), "输入验证码");
    // The mask keeps the first three and the last four digits: 15900001111 becomes 159****1111.
    EXPECT_EQ(loader.find("cnHeader")->property("subtitle").toString(), "验证码已发送到 159****1111 · 10 分钟内有效");
    EXPECT_EQ(text("resendCountdown"), "60 秒后可重发");
    clock.advance(1s);
    // Read without settling, so the tick has to reach the label within advance().
    EXPECT_EQ(text("resendCountdown"), "59 秒后可重发");
    capture("codeStep");

    // "换手机号" keeps number, consent and countdown; the number step shows no countdown.
    tap("changeButton");
    EXPECT_FALSE(inCodeStep());
    EXPECT_EQ(item("phoneField")->property("text").toString(), "15900001111");
    // Number and consent are still good here; the 59 seconds left are what keeps the button off.
    EXPECT_FALSE(item("sendButton")->isEnabled());
    EXPECT_FALSE(shows("resendCountdown"));
    // With the one second above this makes 60 since the code was sent, which ends the countdown.
    clock.advance(59s);
    EXPECT_TRUE(item("sendButton")->isEnabled());
    tap("sendButton");
    ASSERT_TRUE(test::waitFor([&] { return inCodeStep(); }));

    // The code step takes the keys at once: nothing typed lands in the hidden number.
    test::settle();
    EXPECT_TRUE(item("codeField")->hasActiveFocus());
    // The "123456" hint stays in the focused, empty, centred field, the caret at its start.
    ASSERT_NE(test::drawnPlaceholder(item("codeField")), nullptr);
    EXPECT_EQ(test::drawnPlaceholder(item("codeField"))->property("text").toString(), "123456");
    // Both positions are taken in scene coordinates, as caret and hint need not share a parent;
    // two pixels of difference are allowed.
    EXPECT_NEAR(test::caretOf(item("codeField"))->mapToScene(QPointF()).x(),
        test::placeholderStartInScene(item("codeField")), 2);
    capture("codeFocused");
    loader.type("12a 345 678");
    EXPECT_EQ(first->phone(), "15900001111");
    EXPECT_EQ(item("codeField")->property("text").toString(), "123456");
    loader.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitFor([&] { return isClosed(container); }));
    EXPECT_EQ(client.calls.last(), "verify:15900001111|123456");
    // The last call alone would not reveal a code sent twice, so the calls are counted too.
    EXPECT_EQ(client.calls.count("verify:15900001111|123456"), 1);
    EXPECT_EQ(model->maskedPhone(), QString("159****1111"));
    EXPECT_EQ(dismissed.count(), 1);
}

TEST_F(CnLoginSheetTest, FailuresShowTheBackendsMessageAndTheCloseButtonCloses)
{
    QSignalSpy dismissed(container, SIGNAL(dismissed()));
    tap("phoneField");
    loader.type("15900001111");
    tap("consentBox");
    // The top-level "error" is null here, so the message shown has to come from
    // meta.error.message.
    client.sendFailure = test::failureOf(
        NetworkError::httpStatus(400, R"({"error":null,"meta":{"error":{"message":"今日次数已用完"}}})"));
    tap("sendButton");
    ASSERT_TRUE(test::waitFor([&] { return shows("cnError"); }));
    EXPECT_EQ(text("cnErrorMessage"), "今日次数已用完");
    // A message from the backend comes without a suggestion, so the line under it stays hidden.
    EXPECT_FALSE(shows("cnErrorHint"));
    capture("failed");

    tap("closeButton");
    ASSERT_TRUE(test::waitFor([&] { return isClosed(container); }));
    EXPECT_EQ(dismissed.count(), 1);
    // Opened again: a new form.
    present(container);
    EXPECT_EQ(item("phoneField")->property("text").toString(), "");
    EXPECT_FALSE(shows("cnError"));
}

using CnSessionPlaceholderTest = test::AccountsQmlTest;

TEST_F(CnSessionPlaceholderTest, SaysWhatToDoCentredAndAtMost260Wide)
{
    // The placeholder takes no properties, so the empty map is enough and no account model is
    // built.
    ASSERT_NE(loader.loadItemText(R"(
import QtQuick
import Lexo.Features.Accounts

CnSessionUnavailablePlaceholder {}
)",
                  {}, 360, 300),
        nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
    EXPECT_EQ(text("placeholderTitle"), "暂时无法连接");
    EXPECT_EQ(text("placeholderDetail"), "检查网络后重新打开浮窗即可 · 不需要登录");
    QQuickItem *detail = item("placeholderDetail");
    EXPECT_LE(detail->width(), 260);
    EXPECT_GT(detail->implicitHeight(), 0);
    const QRectF drawn = detail->mapRectToScene(QRectF(0, 0, detail->width(), detail->height()));
    // The scene is 360 wide, so its centre lies at 180.
    EXPECT_NEAR(drawn.center().x(), 180, 1);
    // Only the top edges are compared, so a one-pixel rectangle is enough for the title.
    EXPECT_LT(item("placeholderTitle")->mapRectToScene(QRectF(0, 0, 1, 1)).top(), drawn.top());
    capture("placeholder");
}

} // namespace
} // namespace lexo
