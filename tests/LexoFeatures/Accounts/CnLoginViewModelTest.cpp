/*
 * Runs the China sign-in view model without QML: a test sets number, consent and code, awaits the
 * send or the login, and checks step, error texts, countdown and the calls the client recorded.
 * Client, token store and clock are fakes, but the auth service is the real one, so a login
 * changes its state and fills the store. Tests that start at the code step get there through
 * sendTo. Tables that send requests build a new client and model for each row, so that no calls or
 * countdown carry over.
 */
#include "LexoFeatures/Accounts/CnLoginViewModel.h"
#include "LexoServices/china/CnAuthService.h"

#include "LexoFeatures/Accounts/AccountsFakes.h"

#include "domain/errors/AuthError.h"
#include "domain/errors/NetworkError.h"

#include "support/Await.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/Settle.h"

#include <QSignalSpy>

#include <chrono>
#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using namespace std::chrono_literals;
using Step = CnLoginViewModel::Step;
// A failure as shown: the message and, when there is one, the suggestion under it.
struct Texts {
    QString message;
    // The view model gives its hint as a plain QString, so a missing suggestion is compared with
    // an empty one.
    std::optional<QString> suggestion;
};

const QString kInvalidNumber = "请输入正确的 11 位手机号";
const QString kNumberSuggestion = "1 开头 · 例：13812341234";
const QString kConsent = "请先阅读并同意《用户协议》和《隐私政策》";

class CnLoginViewModelTest : public ::testing::Test {
protected:
    // Declared first, so it exists before the service and the models are built and outlives them.
    test::LogCapture log;
    test::FakeCnOtpClient client;
    test::MemoryTokenStore store;
    CnAuthService auth { client, store, QUrl("http://127.0.0.1:9") };
    test::ManualClock clock;
    // Held by pointer so that a test can destroy the model while a request is still out.
    std::unique_ptr<CnLoginViewModel> model = std::make_unique<CnLoginViewModel>(client, auth, clock);

    // Takes the model through a successful send. A failed ASSERT leaves only this helper, and the
    // test that called it goes on.
    void sendTo(const QString &phone)
    {
        model->setPhone(phone);
        // Without consent runSendCode stops with an error and the step stays at the number.
        model->setAgreedToTerms(true);
        test::await(model->runSendCode());
        ASSERT_EQ(model->step(), Step::code);
    }
};

TEST_F(CnLoginViewModelTest, NumberCheck)
{
    const struct {
        QString phone;
        bool valid;
    } cases[] = {
        { "15900001111", true },
        { "13812341234", true },
        { " 15900001111\n", true },
        { "159００００１１１１", true }, // any decimal digits after the leading "1" and 3–9
        { "１５９００００１１１１", false },
        { "11900001111", false },
        { "12900001111", false },
        { "10900001111", false },
        { "1590000111", false },
        { "159000011112", false },
        { "1590000111a", false },
        { "", false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.phone.toStdString());
        // The check takes the text as given, without the folding setPhone does: a full-width
        // leading "1" is refused here, though the same text set as the phone would first become
        // ASCII.
        EXPECT_EQ(CnLoginViewModel::isValidPhone(c.phone), c.valid);
    }
}

TEST_F(CnLoginViewModelTest, NumberThenConsentAreCheckedBeforeAnythingIsSent)
{
    const struct {
        QString typed;
        bool agreed;
        // No value means that the row passes both checks and the code is sent.
        std::optional<Texts> error;
    } cases[] = {
        { "11900001111", false, Texts { kInvalidNumber, kNumberSuggestion } }, // the number first, even unticked
        { "11900001111", true, Texts { kInvalidNumber, kNumberSuggestion } },
        { "1590000111", true, Texts { kInvalidNumber, kNumberSuggestion } },
        { "15900001111", false, Texts { kConsent, std::nullopt } },
        { "15900001111", true, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + (c.agreed ? " ticked" : " unticked"));
        test::FakeCnOtpClient fresh;
        CnLoginViewModel vm(fresh, auth, clock);
        vm.setPhone(c.typed);
        vm.setAgreedToTerms(c.agreed);
        // The button's condition and the outcome of the run have to agree. The run is started in
        // refused rows too, because it must make the checks itself: Return can start it without
        // the button.
        EXPECT_EQ(vm.canSendCode(), !c.error.has_value());
        QSignalSpy working(&vm, &CnLoginViewModel::isWorkingChanged);
        test::await(vm.runSendCode());
        if (c.error) {
            EXPECT_EQ(vm.lastError().message, c.error->message);
            EXPECT_EQ(vm.lastError().hint, c.error->suggestion.value_or(QString()));
            EXPECT_TRUE(fresh.calls.isEmpty());
            // The refusal comes before any work begins, so the working flag does not even flicker.
            EXPECT_EQ(working.count(), 0);
            EXPECT_EQ(vm.step(), Step::phone);
        } else {
            EXPECT_EQ(fresh.calls, QStringList { "send:15900001111" });
            EXPECT_FALSE(vm.hasError());
            EXPECT_EQ(vm.step(), Step::code);
            // One change when the request starts and one when it ends.
            EXPECT_EQ(working.count(), 2);
        }
    }
    EXPECT_TRUE(log.contains("CN OTP sent", "lexo.auth"));
    // That a code was sent is logged, but the number must stay out of the log.
    EXPECT_FALSE(log.contains("15900001111"));
}

TEST_F(CnLoginViewModelTest, FieldsKeepFoldedDigitsSoCheckAndRequestAgree)
{
    // Thirteen digits are typed and the first eleven are kept, so the trailing "99" is lost.
    model->setPhone("１５９ 0000-1111 99");
    EXPECT_EQ(model->phone(), "15900001111");
    model->setAgreedToTerms(true);
    EXPECT_TRUE(model->canSendCode());
    test::await(model->runSendCode());
    EXPECT_EQ(client.calls, QStringList { "send:15900001111" });
    EXPECT_EQ(model->codeSentNotice(), "验证码已发送到 159****1111 · 10 分钟内有效");

    model->setCode("12a 345 678");
    EXPECT_EQ(model->code(), "123456");
    EXPECT_TRUE(model->canVerify());
    model->setCode("12345");
    EXPECT_FALSE(model->canVerify());
    // Run although canVerify is false: the call itself has to turn down five digits. The client's
    // list still holds only the send afterwards.
    test::await(model->runVerify());
    EXPECT_EQ(model->lastError().message, "请输入 6 位数字验证码");
    EXPECT_EQ(model->lastError().hint, QString());
    EXPECT_EQ(client.calls.size(), 1);
}

TEST_F(CnLoginViewModelTest, BackendMessagesAreReadFromTheErrorBody)
{
    // A top-level "error" string comes first and meta.error.message is read when "error" is null
    // or absent. An empty "error" still hides the one in meta and gives no message. Values of
    // another type, bodies that are not a JSON object and a missing body give none either, and
    // spaces in a message are kept.
    const struct {
        std::optional<QString> body;
        std::optional<QString> message;
    } cases[] = {
        { R"({"error":"该号码已停用","meta":{"error":{"message":"别的"}}})", "该号码已停用" },
        { R"({"error":null,"meta":{"error":{"message":"今日次数已用完"}}})", "今日次数已用完" },
        { R"({"meta":{"error":{"message":" 空格 "}}})", " 空格 " },
        { R"({"error":"","meta":{"error":{"message":"被遮住"}}})", std::nullopt },
        { R"({"error":7})", std::nullopt },
        { R"({"error":{"message":"x"}})", std::nullopt },
        { R"({"meta":{"error":"x"}})", std::nullopt },
        { R"({"meta":null,"other":1})", std::nullopt },
        { R"(["error"])", std::nullopt },
        { "<html>", std::nullopt },
        { std::nullopt, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body.value_or("(no body)").toStdString());
        EXPECT_EQ(CnLoginViewModel::envelopeMessage(c.body), c.message);
    }
}

TEST_F(CnLoginViewModelTest, FailureTextsByKind)
{
    const struct {
        const char *name;
        // An exception_ptr lets network errors, auth errors and a plain runtime_error share one
        // table.
        std::exception_ptr error;
        // Chooses the request that fails: the login when true, the sending of the code when false.
        // The fallback texts differ between the two, but a 429 reads the same in both and wins
        // over the message in its body.
        bool login;
        Texts texts;
    } cases[] = {
        { "backend message", test::failureOf(NetworkError::httpStatus(400, R"({"error":"该号码已停用","meta":{}})")),
            false, { "该号码已停用", std::nullopt } },
        { "meta message",
            test::failureOf(
                NetworkError::httpStatus(400, R"({"error":null,"meta":{"error":{"message":"今日次数已用完"}}})")),
            false, { "今日次数已用完", std::nullopt } },
        { "error of another type", test::failureOf(NetworkError::httpStatus(400, R"({"error":7})")), false,
            { "验证码发送失败", "请稍后重试" } },
        { "html", test::failureOf(NetworkError::httpStatus(502, "<html>")), false, { "验证码发送失败", "请稍后重试" } },
        { "no body", test::failureOf(NetworkError::httpStatus(503)), false, { "验证码发送失败", "请稍后重试" } },
        { "429 on send", test::failureOf(NetworkError::httpStatus(429, R"({"error":"别的"})")), false,
            { "尝试次数过多", "请稍后再试" } },
        { "429 on login", test::failureOf(NetworkError::httpStatus(429)), true, { "尝试次数过多", "请稍后再试" } },
        { "login 500", test::failureOf(NetworkError::httpStatus(500)), true, { "登录失败", "请检查验证码后重试" } },
        { "time-out", test::failureOf(NetworkError::timeout()), true,
            { NetworkError::timeout().userMessage(), NetworkError::timeout().hint() } },
        { "another LexoError without a hint", test::failureOf(AuthError::googleSignInCancelled()), false,
            { "已取消 Google 登录", std::nullopt } },
        { "not a LexoError", std::make_exception_ptr(std::runtime_error("x")), true,
            { "登录失败", "请检查验证码后重试" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::FakeCnOtpClient fresh;
        // The login goes through the service, so the row needs one built on its own client; the
        // fixture's service would miss the failure set on "fresh".
        CnAuthService freshAuth(fresh, store, QUrl("http://127.0.0.1:9"));
        CnLoginViewModel vm(fresh, freshAuth, clock);
        vm.setPhone("15900001111");
        vm.setAgreedToTerms(true);
        if (c.login) {
            // A login can only fail after a send that worked, so these rows end at the code step
            // with the full 60 seconds, while a failed send leaves the number step and no
            // countdown.
            test::await(vm.runSendCode());
            vm.setCode("123456");
            fresh.verifyFailure = c.error;
            test::await(vm.runVerify());
        } else {
            fresh.sendFailure = c.error;
            test::await(vm.runSendCode());
        }
        EXPECT_EQ(vm.lastError().message, c.texts.message);
        EXPECT_EQ(vm.lastError().hint, c.texts.suggestion.value_or(QString()));
        EXPECT_FALSE(vm.isWorking());
        EXPECT_EQ(vm.step(), c.login ? Step::code : Step::phone);
        EXPECT_EQ(vm.resendCooldownSeconds(), c.login ? 60 : 0);
        EXPECT_EQ(vm.phone(), "15900001111");
    }
    // The time-out row compares the message with this same call and would also pass if both were
    // empty.
    EXPECT_FALSE(NetworkError::timeout().userMessage().isEmpty());
}

TEST_F(CnLoginViewModelTest, CountdownResendAndChangePhone)
{
    sendTo("15900001111");
    EXPECT_EQ(model->resendCooldownSeconds(), 60);
    clock.advance(1s);
    EXPECT_EQ(model->resendCooldownSeconds(), 59);
    clock.advance(20s);
    clock.advance(300ms);
    // This is 21.3 seconds after the first send, with 39 on the countdown; the run itself does not
    // wait for zero.
    test::await(model->runSendCode()); // the resend restarts one countdown
    EXPECT_EQ(model->resendCooldownSeconds(), 60);
    // The first countdown would have ticked 700 ms after the resend, at its 22nd second. Still
    // showing 60 at 800 ms proves that it was stopped.
    clock.advance(800ms);
    EXPECT_EQ(model->resendCooldownSeconds(), 60);
    clock.advance(200ms);
    EXPECT_EQ(model->resendCooldownSeconds(), 59);

    model->setCode("1234");
    model->changePhone();
    EXPECT_EQ(model->step(), Step::phone);
    EXPECT_EQ(model->code(), "");
    EXPECT_EQ(model->phone(), "15900001111");
    // The number and the consent are still there, so only the running countdown holds the button
    // back.
    EXPECT_FALSE(model->canSendCode());
    // One second has passed since the resend, so 58 more leave exactly one.
    clock.advance(58s);
    EXPECT_EQ(model->resendCooldownSeconds(), 1);
    EXPECT_FALSE(model->canSendCode());
    clock.advance(1s);
    EXPECT_EQ(model->resendCooldownSeconds(), 0);
    EXPECT_TRUE(model->canSendCode());
    clock.advance(60s);
    // After another minute nothing sleeps on the clock: neither the finished countdown nor the
    // replaced one has left a timer behind.
    EXPECT_EQ(clock.sleeperCount(), 0);
}

TEST_F(CnLoginViewModelTest, ALoginChangesOnlyTheIdentityState)
{
    sendTo("15900001111");
    model->setCode("123456");
    test::await(model->runVerify());
    EXPECT_EQ(client.calls.last(), "verify:15900001111|123456");
    EXPECT_FALSE(model->isWorking());
    EXPECT_FALSE(model->hasError());
    // The model does not reset itself after a login; closing the form is left to whoever follows
    // the auth state.
    EXPECT_EQ(model->step(), Step::code);
    EXPECT_EQ(model->code(), "123456");
    EXPECT_EQ(auth.state().kind(), LexoAuthState::Kind::signedIn);
}

TEST_F(CnLoginViewModelTest, ALoginStillLandsAfterTheModelIsGone)
{
    sendTo("15900001111");
    model->setCode("123456");
    // Closed only after the send has gone through, so that the login alone is held.
    client.gate.closed = true;
    // Started without a task to await, since the model is destroyed before the login ends.
    model->verify();
    EXPECT_TRUE(model->isWorking());
    // All six digits are in, but a second login must not start while one is out.
    EXPECT_FALSE(model->canVerify());
    // From here on the held login must not touch the model; it finishes through the service and
    // the store, which are still alive.
    model.reset();
    client.gate.open();
    test::settle();
    EXPECT_EQ(auth.state().kind(), LexoAuthState::Kind::signedIn);
    // Fatal on failure, because the next line reads through the optional.
    ASSERT_TRUE(store.set.has_value());
    EXPECT_EQ(store.set->phoneNumber, "15900001111");
}

} // namespace
} // namespace lexo
