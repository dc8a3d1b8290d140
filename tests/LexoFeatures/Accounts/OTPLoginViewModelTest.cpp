/*
 * Exercises the e-mail login model from a typed address to a signed-in session, with a real auth
 * service over a fake identity SDK and a fake OTP client. The path is setEmail, runSendCode,
 * setCode, runVerify: a send moves the model to the code step and starts a 60 second countdown,
 * and a verify ends in a custom token sign-in through auth. The fixture bootstraps an anonymous
 * session first, because a signup sends its uid along. Requests are checked through the strings
 * the OTP fake records, and the countdown through a manual clock.
 */
#include "LexoFeatures/Accounts/OTPLoginViewModel.h"
#include "LexoServices/identity/FirebaseAuthService.h"

#include "LexoFeatures/Accounts/AccountsFakes.h"
#include "support/fakes/IdentityFakes.h"

#include "domain/errors/AuthError.h"
#include "domain/errors/NetworkError.h"

#include "support/Await.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/Settle.h"

#include <QSignalSpy>

#include <chrono>
#include <memory>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using namespace std::chrono_literals;
using OTPLoginViewModelStep = OTPLoginViewModel::Step;
using Mode = OTPLoginViewModel::Mode;

class OTPLoginViewModelTest : public ::testing::Test {
protected:
    // Stands first, so it exists before the services and the model and is destroyed after them.
    test::LogCapture log;
    test::FakeIdentitySdk sdk;
    test::FakeGoogleSignIn google;
    test::FakeCrashReporter reporter;
    FirebaseAuthService auth { sdk, google, reporter };
    test::FakeOtp otp;
    test::ManualClock clock;
    // Held by pointer so that a test can destroy the model while a request of its own is still
    // running.
    std::unique_ptr<OTPLoginViewModel> model = std::make_unique<OTPLoginViewModel>(otp, auth, clock);

    OTPLoginViewModelTest() { test::await(auth.bootstrap()); } // anonymous "anon-1"

    // The model in the code step, its countdown just started.
    void sendTo(const QString &email)
    {
        model->setEmail(email);
        test::await(model->runSendCode());
        ASSERT_EQ(model->step(), OTPLoginViewModelStep::code);
    }
};

// A row goes through the static check, canSendCode and a real runSendCode, so that the button and
// the request are held to the same rule.
TEST_F(OTPLoginViewModelTest, AddressCheckDecidesWhetherACodeIsRequested)
{
    const struct {
        QString email;
        bool valid;
    } cases[] = {
        { "me@x.io", true },
        { "j.k@l", true }, // the "." may stand before the "@"
        { "u@@v.w", true }, // a second "@" is allowed
        { " me@x.io\n", true }, // sent untrimmed: the client trims
        { "ME@X.IO", true }, // sent in capitals
        { "@me.io", false },
        { "me.io@", false },
        { "me@xio", false },
        { "m@.i", false }, // four characters
        { "", false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.email.toStdString());
        // A new client and model for the row, so that neither recorded calls nor a running
        // countdown carry over from the address before.
        test::FakeOtp fresh;
        OTPLoginViewModel vm(fresh, auth, clock);
        vm.setEmail(c.email);
        EXPECT_EQ(OTPLoginViewModel::isValidEmail(c.email), c.valid);
        EXPECT_EQ(vm.canSendCode(), c.valid);
        QSignalSpy working(&vm, &OTPLoginViewModel::isWorkingChanged);
        test::await(vm.runSendCode());
        if (c.valid) {
            EXPECT_EQ(fresh.calls, QStringList { "send:" + c.email + "|signup" });
            EXPECT_FALSE(vm.hasError());
            EXPECT_EQ(vm.step(), OTPLoginViewModelStep::code);
        } else {
            EXPECT_TRUE(fresh.calls.isEmpty());
            ASSERT_TRUE(vm.hasError());
            EXPECT_EQ(vm.lastErrorState().message, "请输入有效邮箱");
            EXPECT_EQ(vm.lastErrorState().hint, "示例：name@example.com");
            // No signal means that the refusal came before the model marked itself as working.
            EXPECT_EQ(working.count(), 0);
            EXPECT_EQ(vm.step(), OTPLoginViewModelStep::email);
        }
    }
}

// The rows pin the order of the checks. A 429 wins over a "cooldown" body, "cooldown" wins over
// "invalid", and "invalid" has its own message in the e-mail step alone. What matches none of
// these becomes a failed send or a failed verify, depending on the step.
TEST_F(OTPLoginViewModelTest, FailuresMapByStatusBodyAndStep)
{
    const struct {
        const char *name;
        NetworkError error;
        OTPLoginViewModelStep step;
        // Seconds left on the local countdown, which go into the cooldown message: 23 gives "请 23
        // 秒后再试", while 0 is replaced by the full 60.
        int countdown;
        QString code;
        QString message;
        QString hint;
        // Filled for the two fallback errors, with the response body, or with the status as in
        // "HTTP 502" when there was no body. The more specific errors leave it empty.
        QString detail;
    } cases[] = {
        { "cooldown keeps the seconds left", NetworkError::httpStatus(400, R"({"error":"cooldown"})"),
            OTPLoginViewModelStep::code, 23, "auth.otp_cooldown", "请 23 秒后再试", "60 秒内只能发送一次", {} },
        { "cooldown without a countdown is 60", NetworkError::httpStatus(400, "cooldown invalid"),
            OTPLoginViewModelStep::email, 0, "auth.otp_cooldown", "请 60 秒后再试", "60 秒内只能发送一次", {} },
        { "the match is case-sensitive", NetworkError::httpStatus(400, "COOLDOWN"), OTPLoginViewModelStep::email, 0,
            "auth.otp_send_failed", "验证码发送失败", "请检查邮箱地址后重试", "COOLDOWN" },
        { "invalid in the e-mail step", NetworkError::httpStatus(400, "email invalid"), OTPLoginViewModelStep::email, 0,
            "auth.otp_email_invalid", "请输入有效邮箱", "示例：name@example.com", {} },
        { "invalid in the code step", NetworkError::httpStatus(400, "email invalid"), OTPLoginViewModelStep::code, 12,
            "auth.otp_verify_failed", "验证码错误", "请重新输入验证码", "email invalid" },
        { "429 in the e-mail step", NetworkError::httpStatus(429, "cooldown"), OTPLoginViewModelStep::email, 0,
            "auth.otp_rate_limited", "尝试次数过多 · 30 分钟后再试", "请稍后再试或换其他方式登录", {} },
        { "429 in the code step", NetworkError::httpStatus(429), OTPLoginViewModelStep::code, 5,
            "auth.otp_rate_limited", "尝试次数过多 · 30 分钟后再试", "请稍后再试或换其他方式登录", {} },
        { "502 without a body", NetworkError::httpStatus(502), OTPLoginViewModelStep::email, 0, "auth.otp_send_failed",
            "验证码发送失败", "请检查邮箱地址后重试", "HTTP 502" },
        { "500 with a body in the code step", NetworkError::httpStatus(500, "boom"), OTPLoginViewModelStep::code, 0,
            "auth.otp_verify_failed", "验证码错误", "请重新输入验证码", "boom" },
        { "400 without a body", NetworkError::httpStatus(400), OTPLoginViewModelStep::code, 0, "auth.otp_verify_failed",
            "验证码错误", "请重新输入验证码", "HTTP 400" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<LexoError> mapped = OTPLoginViewModel::mapError(c.error, c.step, c.countdown);
        EXPECT_EQ(mapped->code(), c.code);
        EXPECT_EQ(mapped->userMessage(), c.message);
        EXPECT_EQ(mapped->hint(), c.hint);
        EXPECT_EQ(mapped->diagnostics().value("detail"), c.detail);
    }
    // Errors other than an HTTP status pass unchanged.
    const std::unique_ptr<LexoError> timeout
        = OTPLoginViewModel::mapError(NetworkError::timeout(), OTPLoginViewModelStep::email, 0);
    // Has to stop the test on null, because the next line dereferences the same cast.
    ASSERT_NE(dynamic_cast<const NetworkError *>(timeout.get()), nullptr);
    EXPECT_EQ(dynamic_cast<const NetworkError *>(timeout.get())->kind(), NetworkError::Kind::timeout);
}

TEST_F(OTPLoginViewModelTest, CountdownRunsOnTheClockAndARefusedResendLeavesIt)
{
    sendTo("me@x.io");
    EXPECT_EQ(model->resendCooldownSeconds(), 60);
    EXPECT_FALSE(model->canSendCode());
    clock.advance(1s);
    EXPECT_EQ(model->resendCooldownSeconds(), 59);
    // One advance of 36 s must count as 36 ticks and not as one: 59 - 36 = 23.
    clock.advance(36s);
    EXPECT_EQ(model->resendCooldownSeconds(), 23);

    // The backend refuses a resend: its message names the local seconds; the countdown runs on.
    otp.sendFailure = test::failureOf(NetworkError::httpStatus(400, R"({"error":"cooldown"})"));
    // Called although canSendCode is false at this point. runSendCode doesn't hold back for a
    // running countdown, which is how the refusal from the backend can be reached.
    test::await(model->runSendCode());
    EXPECT_EQ(model->lastErrorState().message, "请 23 秒后再试");
    EXPECT_EQ(model->lastErrorState().hint, "60 秒内只能发送一次");
    EXPECT_EQ(model->resendCooldownSeconds(), 23);
    EXPECT_FALSE(model->isWorking());

    clock.advance(23s);
    EXPECT_EQ(model->resendCooldownSeconds(), 0);
    EXPECT_TRUE(model->canSendCode());
    clock.advance(5s);
    EXPECT_EQ(model->resendCooldownSeconds(), 0);
    // No sleeper is left on the clock once the countdown has reached 0, so an idle model doesn't
    // keep waking up.
    EXPECT_EQ(clock.sleeperCount(), 0);
}

TEST_F(OTPLoginViewModelTest, AResendRestartsOneCountdownAndChangeEmailKeepsIt)
{
    sendTo("me@x.io");
    clock.advance(30s);
    // Half a second into a tick, so that the two countdowns would tick at different moments. The
    // resend happens at 30.5 s: the old one would tick at 31 s, the new one first ticks at 31.5 s.
    clock.advance(500ms);
    EXPECT_EQ(model->resendCooldownSeconds(), 30);
    test::await(model->runSendCode()); // the resend
    EXPECT_EQ(model->resendCooldownSeconds(), 60);
    clock.advance(600ms); // the old countdown's tick comes and goes without counting
    EXPECT_EQ(model->resendCooldownSeconds(), 60);
    // 600 + 400 ms make one full second since the resend, so this is the first tick that counts.
    clock.advance(400ms);
    EXPECT_EQ(model->resendCooldownSeconds(), 59);
    clock.advance(10s);
    EXPECT_EQ(model->resendCooldownSeconds(), 49);

    model->setCode("123");
    // Going back drops the typed code but keeps the address and the countdown, so the step back
    // doesn't open the send button early.
    model->changeEmail();
    EXPECT_EQ(model->step(), OTPLoginViewModelStep::email);
    EXPECT_EQ(model->code(), "");
    EXPECT_EQ(model->email(), "me@x.io");
    EXPECT_FALSE(model->canSendCode());
    clock.advance(1s);
    EXPECT_EQ(model->resendCooldownSeconds(), 48);
    clock.advance(48s);
    EXPECT_TRUE(model->canSendCode());
}

TEST_F(OTPLoginViewModelTest, CodeKeepsSixDigitsAndAShortCodeSendsNothing)
{
    sendTo("me@x.io");
    QSignalSpy verifiable(model.get(), &OTPLoginViewModel::canVerifyChanged);
    model->setCode("12345");
    EXPECT_FALSE(model->canVerify());
    // runVerify checks the length itself and doesn't rely on a caller having asked canVerify
    // first.
    test::await(model->runVerify());
    EXPECT_EQ(model->lastErrorState().message, "请输入 6 位数字验证码");
    EXPECT_EQ(model->lastErrorState().hint, "验证码是 6 位数字");
    EXPECT_EQ(otp.calls.size(), 1); // only the send

    // Non-digits are dropped before the cut to six: "12a 345 678" becomes 12345678 and then
    // 123456. Cutting first would leave fewer digits.
    model->setCode("12a 345 678");
    EXPECT_EQ(model->code(), "123456");
    EXPECT_TRUE(model->canVerify());
    // The one change is from false to true. Setting five digits raised no signal, since the empty
    // code before them could not be verified either.
    EXPECT_EQ(verifiable.count(), 1);
    // Full-width digits must come out as ASCII digits. Had they been dropped like the letter
    // above, the code would now be empty.
    model->setCode("１２３４５６");
    EXPECT_EQ(model->code(), "123456");
}

TEST_F(OTPLoginViewModelTest, VerifySendsTheAnonymousUidOnlyForASignupFromAnAnonymousSession)
{
    const struct {
        const char *name;
        Mode mode;
        // Signs in before the model is built, so the session is no longer anonymous when the
        // verify looks for a uid.
        bool signedInFirst;
        // The expected verify call. A signup ends with the anonymous uid, or with "-" when none is
        // sent; a login has no such part.
        QString call;
    } cases[] = {
        { "signup while anonymous", Mode::signup, false, "signup:me@x.io|654321|anon-1" },
        { "signup while signed in", Mode::signup, true, "signup:me@x.io|654321|-" },
        { "login while anonymous", Mode::login, false, "login:me@x.io|654321" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.signedInFirst)
            test::await(auth.signInWithCustomToken("earlier"));
        test::FakeOtp fresh;
        OTPLoginViewModel vm(fresh, auth, clock);
        vm.setMode(c.mode);
        vm.setEmail("me@x.io");
        test::await(vm.runSendCode());
        vm.setCode("654321");
        test::await(vm.runVerify());
        // Guards the two index reads below, which need both the send and the verify to be there.
        ASSERT_EQ(fresh.calls.size(), 2);
        EXPECT_EQ(fresh.calls[0], "send:me@x.io|" + QString(c.mode == Mode::signup ? "signup" : "login"));
        EXPECT_EQ(fresh.calls[1], c.call);
        EXPECT_TRUE(vm.didSucceed());
        EXPECT_FALSE(vm.isWorking());
        EXPECT_EQ(vm.step(), OTPLoginViewModelStep::code);
        EXPECT_FALSE(vm.hasError());
        // In either mode the verify is not the end: its token still has to be exchanged for a
        // session here.
        EXPECT_EQ(sdk.calls.last(), "signInWithCustomToken:custom-1");
        EXPECT_EQ(auth.state(), LexoAuthState::signedIn("user-1", QString("a@example.com")));
        // Back to an anonymous session for the next case.
        test::await(auth.signOut());
    }
    // Read after the loop, when both modes have run. The log may name the mode but must not hold
    // the address.
    EXPECT_TRUE(log.contains("OTP verified + customToken sign-in succeeded · mode=login", "lexo.auth"));
    EXPECT_FALSE(log.contains("me@x.io"));
}

TEST_F(OTPLoginViewModelTest, AFailedCustomTokenSignInIsShownAndIsNoSuccess)
{
    sendTo("me@x.io");
    // The code itself is accepted here and the sign-in after it fails, so didSucceed has to wait
    // for both steps.
    sdk.customTokenResult = AuthError::unknown("token rejected");
    model->setCode("111111");
    test::await(model->runVerify());
    EXPECT_EQ(model->lastErrorState().message, "登录验证失败");
    EXPECT_EQ(model->lastErrorState().hint, "请重试登录");
    EXPECT_FALSE(model->didSucceed());
    EXPECT_FALSE(model->isWorking());
    // The typed code stays in place, so a retry doesn't need it entered again.
    EXPECT_EQ(model->code(), "111111");
    EXPECT_EQ(auth.state(), LexoAuthState::anonymous("anon-1"));
}

TEST_F(OTPLoginViewModelTest, AVerifyStillSignsInAfterTheModelIsGone)
{
    sendTo("me@x.io");
    model->setCode("222222");
    // Holds the verify open while the model is destroyed, so the sign-in that follows can't depend
    // on the model being alive.
    otp.gate.closed = true;
    model->verify();
    EXPECT_TRUE(model->isWorking());
    EXPECT_FALSE(model->canVerify());
    model.reset(); // the sheet closed
    otp.gate.open();
    test::settle();
    EXPECT_EQ(auth.state(), LexoAuthState::signedIn("user-1", QString("a@example.com")));
    // This is the countdown started by sendTo. It is not cancelled along with the model, so it
    // must cope with the model being gone when it wakes.
    EXPECT_EQ(clock.sleeperCount(), 1);
    clock.advance(1s); // the countdown of the gone model ends at its next tick
    EXPECT_EQ(clock.sleeperCount(), 0);
}

} // namespace
} // namespace lexo
