/*
 * Drives the sign-in chooser and the e-mail sheet as loaded QML, through taps and keys, and
 * compares what they show with the view models behind them. The services are fakes under a real
 * auth service; the Google fake starts with its gate closed, so a sign-in waits until a test opens
 * the gate or cancels. SetUp brings up an anonymous session, loads the scene and presents the
 * chooser. The e-mail sheet is opened from the chooser, and a sign-in by either way closes the
 * chooser through the shared account model.
 */
#include "LexoFeatures/Accounts/AccountViewModel.h"
#include "LexoFeatures/Accounts/OTPLoginViewModel.h"
#include "LexoServices/identity/FirebaseAuthService.h"

#include "LexoFeatures/Accounts/AccountsFakes.h"
#include "LexoFeatures/Accounts/AccountsQmlFixture.h"
#include "support/fakes/IdentityFakes.h"

#include "domain/errors/AuthError.h"

#include "domain/errors/NetworkError.h"
#include "support/Await.h"

#include "support/ManualClock.h"
#include "support/Settle.h"

#include <QPointer>
#include <QSignalSpy>

#include <chrono>

namespace lexo {
namespace {

using namespace std::chrono_literals;

// The account is a required property, so the scene can't be created unless the loader is given an
// initial value under that name.
const QByteArray kChooserScene = R"(
import QtQuick
import Lexo.Features.Accounts

Rectangle {
    id: scene

    required property AccountViewModel account

    color: "#E6E4DC"

    SignInSheet {
        objectName: "chooser"
        viewModel: scene.account
    }
}
)";

// What the screens run over; a base of the fixture so that it outlives the loaded QML.
struct SignInSheetTestServices {
    test::FakeIdentitySdk sdk;
    test::BrowserGoogleSignIn google;
    test::FakeCrashReporter reporter;
    FirebaseAuthService auth { sdk, google, reporter };
    test::FakeOtp otp;
    test::FakeAccountService accounts;
    test::ManualClock clock;
    test::ChineseLocale locale;
    AccountViewModel model { auth, otp, accounts, clock, locale, nullptr };
};

class SignInSheetTest : public SignInSheetTestServices, public test::AccountsQmlTest {
protected:
    // Looked up in the loaded scene by its object name; the fixture doesn't own it.
    QObject *chooser = nullptr;

    void SetUp() override
    {
        AccountsQmlTest::SetUp();
        model.start();
        // Awaited and settled before the scene loads, so the chooser opens on an account that is
        // known to be anonymous. The signup test expects this uid in its verify request.
        test::await(auth.bootstrap()); // anonymous "anon-1"
        test::settle();
        ASSERT_TRUE(model.isAnonymous());
        ASSERT_NE(
            loader.loadItemText(kChooserScene, { { "account", QVariant::fromValue(&model) } }, 720, 620), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
        chooser = loader.find("chooser");
        present(chooser);
    }

    // Looked up anew on each call because the sheet comes and goes; null while there is none.
    [[nodiscard]] QObject *otpSheet() const { return loader.find("otpLoginSheet"); }
    // Read from the sheet's own property, so it is the model the screen is bound to at that
    // moment. Null without a sheet, so a caller has to make sure that one is open.
    [[nodiscard]] OTPLoginViewModel *otpModel() const
    {
        return otpSheet() ? qvariant_cast<OTPLoginViewModel *>(otpSheet()->property("viewModel")) : nullptr;
    }
    // The e-mail sheet opened from the chooser, in the given mode, an address typed and sent.
    void openEmailSheet(bool login)
    {
        // This helper opens the sheet and picks the mode; typing and sending the address are left
        // to the test.
        tap("emailButton");
        // The lookup is inside the wait because the sheet may not exist yet right after the tap.
        ASSERT_TRUE(test::waitFor([&] { return isOpen(otpSheet()); }));
        EXPECT_TRUE(model.showingOTPSheet());
        // The sheet starts in signup mode, so a tap is needed for login alone. The check below
        // would catch a different default.
        if (login)
            tap("loginMode");
        ASSERT_EQ(otpModel()->mode(), login ? OTPLoginViewModel::Mode::login : OTPLoginViewModel::Mode::signup);
    }
};

TEST_F(SignInSheetTest, ChooserShowsTheBrowserWaitAFailureAndNothingForACancel)
{
    EXPECT_EQ(text("chooserHeaderTitle"), "登录 Lexo");
    EXPECT_EQ(text("appleEmailHint"), "在手机上用 Apple 登录过？先到手机版「我的 → 账号」绑定邮箱，再在这里用邮箱登录");
    EXPECT_FALSE(shows("chooserError"));
    EXPECT_FALSE(shows("googleWaiting"));
    capture("idle");

    tap("googleButton");
    EXPECT_EQ(google.signIns, 1);
    EXPECT_TRUE(item("googleButton")->property("isLoading").toBool());
    EXPECT_FALSE(item("emailButton")->isEnabled());
    EXPECT_TRUE(shows("googleWaiting"));
    capture("working");
    // Neither button answers while Google runs.
    tap("googleButton");
    tap("emailButton");
    test::settle();
    EXPECT_EQ(google.signIns, 1);
    EXPECT_FALSE(model.showingOTPSheet());
    EXPECT_EQ(otpSheet(), nullptr);

    // "取消" from the keyboard: a cancel shows no error box.
    item("cancelGoogleButton")->forceActiveFocus();
    loader.key(Qt::Key_Space);
    ASSERT_TRUE(test::waitFor([&] { return !model.isWorking(); }));
    EXPECT_EQ(google.cancels, 1);
    EXPECT_FALSE(shows("chooserError"));
    EXPECT_FALSE(shows("googleWaiting"));
    EXPECT_TRUE(item("emailButton")->isEnabled());

    // Set before the gate opens, because that is when the waiting sign-in ends and picks up its
    // result.
    google.failure = AuthError::googleSignInFailed("denied");
    tap("googleButton");
    google.gate.open();
    ASSERT_TRUE(test::waitFor([&] { return !model.isWorking(); }));
    EXPECT_TRUE(shows("chooserError"));
    EXPECT_EQ(text("chooserErrorMessage"), "Google 登录失败");
    // The expected hint comes from a newly built error instead of being written out, so the hint
    // row must be visible exactly when that text isn't empty. The reasons differ ("denied" and
    // "x") because the hint isn't meant to depend on them.
    EXPECT_EQ(shows("chooserErrorHint"), !AuthError::googleSignInFailed("x").hint().isEmpty());
    EXPECT_EQ(text("chooserErrorHint"), AuthError::googleSignInFailed("x").hint());
    // A failure leaves the chooser open, so that another way to sign in can be tried.
    EXPECT_TRUE(isOpen(chooser));
    capture("failed");
}

TEST_F(SignInSheetTest, ClosesWhenTheAccountTurnsSignedInButNotForOneAlreadySignedIn)
{
    QSignalSpy dismissed(chooser, SIGNAL(dismissed()));
    // Without the gate the Google sign-in runs straight through.
    google.gate.closed = false;
    tap("googleButton");
    ASSERT_TRUE(test::waitFor([&] { return isClosed(chooser); }));
    EXPECT_TRUE(model.isSignedIn());
    EXPECT_EQ(dismissed.count(), 1);

    // The account is signed in already, so nothing changes while the sheet is open. A sheet that
    // closed on the state, and not on the change to it, would shut at once here.
    present(chooser);
    test::settle();
    EXPECT_TRUE(isOpen(chooser));
    loader.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitFor([&] { return isClosed(chooser); }));
    // One from the sign-in and one from Escape: both ways of closing report a dismissal.
    EXPECT_EQ(dismissed.count(), 2);
}

TEST_F(SignInSheetTest, EmailSignupSendsAndVerifiesOnceAndClosesBothSheets)
{
    openEmailSheet(false);
    EXPECT_EQ(loader.find("otpHeader")->property("subtitle").toString(), "新用户首次绑定邮箱 · 词库数据无缝转入");
    capture("emailStep.signup");

    EXPECT_TRUE(item("emailField")->hasActiveFocus());
    tap("emailField");
    loader.type("me@xio");
    EXPECT_FALSE(item("sendButton")->isEnabled());
    // Return has to obey the same check as the disabled button. "me@xio" has no dot, so nothing
    // may be sent.
    loader.key(Qt::Key_Return);
    test::settle();
    EXPECT_TRUE(otp.calls.isEmpty());

    // Selects the refused address, so that the next one replaces it and isn't typed onto its end.
    loader.key(Qt::Key_A, Qt::ControlModifier);
    loader.type("me@x.io");
    EXPECT_TRUE(item("sendButton")->isEnabled());
    loader.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitFor([&] { return otpModel()->step() == OTPLoginViewModel::Step::code; }));
    // Gives a second send, such as one from Return being handled twice, time to show up before the
    // calls are compared.
    test::settle();
    EXPECT_EQ(otp.calls, QStringList { "send:me@x.io|signup" });
    EXPECT_EQ(loader.find("otpHeader")->property("subtitle").toString(),
        "我们刚发了一封 6 位验证码到 me@x.io · 10 分钟内有效");
    EXPECT_EQ(text("resendCountdown"), "60 秒后可重发");
    EXPECT_FALSE(shows("resendButton"));
    clock.advance(1s);
    EXPECT_EQ(text("resendCountdown"), "59 秒后可重发");
    EXPECT_EQ(item("verifyButton")->property("label").toString(), "注册并登录");
    capture("codeStep.signup");

    // The code step takes the keys at once: nothing typed lands in the hidden address.
    EXPECT_TRUE(item("codeField")->hasActiveFocus());
    // Typed with a letter and blanks to show that the field displays the cleaned code and not the
    // raw keys.
    loader.type("12a 345 678");
    EXPECT_EQ(otpModel()->email(), "me@x.io");
    EXPECT_EQ(item("codeField")->property("text").toString(), "123456");
    EXPECT_TRUE(item("verifyButton")->isEnabled());
    loader.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitFor([&] { return isClosed(chooser); }));
    EXPECT_EQ(otp.calls, (QStringList { "send:me@x.io|signup", "signup:me@x.io|123456|anon-1" }));
    EXPECT_TRUE(model.isSignedIn());
    EXPECT_TRUE(test::waitFor([&] { return !model.showingOTPSheet(); }));
    // Either outcome is fine, since a closed sheet may already have been destroyed when it is
    // looked up.
    EXPECT_TRUE(test::waitFor([&] { return otpSheet() == nullptr || isClosed(otpSheet()); }));
}

TEST_F(SignInSheetTest, EmailLoginKeepsTheCountdownAcrossChangeEmailAndShowsFailures)
{
    openEmailSheet(true);
    EXPECT_EQ(loader.find("otpHeader")->property("subtitle").toString(), "已有账号 · 输入注册邮箱");
    capture("emailStep.login");
    tap("emailField");
    loader.type("ME@X.IO");
    tap("sendButton");
    ASSERT_TRUE(test::waitFor([&] { return otpModel()->step() == OTPLoginViewModel::Step::code; }));
    EXPECT_EQ(otp.calls, QStringList { "send:ME@X.IO|login" });
    EXPECT_EQ(item("verifyButton")->property("label").toString(), "登录");
    // 60 - 43 leaves 17 seconds, which is the amount advanced further down to free the send
    // button.
    clock.advance(43s);
    EXPECT_EQ(text("resendCountdown"), "17 秒后可重发");
    capture("codeStep.login");

    // "换邮箱" keeps the countdown: the send button stays disabled until it has run out.
    tap("changeButton");
    EXPECT_EQ(otpModel()->step(), OTPLoginViewModel::Step::email);
    EXPECT_EQ(item("emailField")->property("text").toString(), "ME@X.IO");
    EXPECT_FALSE(item("sendButton")->isEnabled());
    clock.advance(17s);
    EXPECT_TRUE(item("sendButton")->isEnabled());

    // A refused request shows its message and hint; the next one hides them when it starts.
    otp.sendFailure = test::failureOf(NetworkError::httpStatus(429));
    tap("sendButton");
    ASSERT_TRUE(test::waitFor([&] { return shows("otpError"); }));
    EXPECT_EQ(text("otpErrorMessage"), "尝试次数过多 · 30 分钟后再试");
    EXPECT_EQ(text("otpErrorHint"), "请稍后再试或换其他方式登录");
    // The next send is set to succeed but is held at the gate, so the error box can be seen to
    // vanish when the request starts and not when it ends.
    otp.sendFailure = {};
    otp.gate.closed = true;
    // The refused send started no countdown, so the button can be tapped again at once.
    tap("sendButton");
    EXPECT_FALSE(shows("otpError"));
    EXPECT_TRUE(item("sendButton")->property("isLoading").toBool());
    otp.gate.open();
    ASSERT_TRUE(test::waitFor([&] { return otpModel()->step() == OTPLoginViewModel::Step::code; }));
}

TEST_F(SignInSheetTest, AVerifyRunningWhenTheEmailSheetClosesStillSignsIn)
{
    openEmailSheet(false);
    tap("emailField");
    loader.type("me@x.io");
    loader.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitFor([&] { return otpModel()->step() == OTPLoginViewModel::Step::code; }));
    // A QPointer, because the model is looked at after its sheet has closed and again when it
    // should be destroyed.
    const QPointer<OTPLoginViewModel> loginModel = otpModel();
    otp.gate.closed = true;
    tap("codeField");
    loader.type("654321");
    tap("verifyButton");
    ASSERT_TRUE(loginModel->isWorking());

    tap("otpCloseButton");
    ASSERT_TRUE(test::waitFor([&] { return !model.showingOTPSheet(); }));
    test::settle();
    ASSERT_FALSE(loginModel.isNull()); // kept while its request runs
    // Closing the e-mail sheet leads back to the chooser, which has to stay until the sign-in
    // arrives.
    EXPECT_TRUE(isOpen(chooser));

    otp.gate.open();
    // The chooser follows the account and not the e-mail sheet, so it closes even though that
    // sheet is long gone.
    ASSERT_TRUE(test::waitFor([&] { return isClosed(chooser); }));
    EXPECT_TRUE(model.isSignedIn());
    EXPECT_TRUE(test::waitFor([&] { return loginModel.isNull(); })); // then let go
}

} // namespace
} // namespace lexo
