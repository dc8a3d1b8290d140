/*
 * Checks how a login presenter hands out OTP login models and lets them go, with fake identity,
 * OTP and account services underneath. The fixture wires a real auth service and account view
 * model over the fakes and gives the account to the presenter before a test body runs. A test
 * presents, drives the model it gets back, releases, and settles pending work before it reads its
 * QPointers, which turn null when the model is destroyed.
 */
#include "LexoFeatures/Accounts/AccountViewModel.h"
#include "LexoFeatures/Accounts/OTPLoginPresenter.h"
#include "LexoFeatures/Accounts/OTPLoginViewModel.h"
#include "LexoServices/identity/FirebaseAuthService.h"

#include "LexoFeatures/Accounts/AccountsFakes.h"
#include "support/fakes/IdentityFakes.h"

#include "support/Await.h"
#include "support/ManualClock.h"
#include "support/Settle.h"

#include <QPointer>
#include <QSignalSpy>

#include <chrono>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using namespace std::chrono_literals;

class LoginPresenterTest : public ::testing::Test {
protected:
    // Members are built from top to bottom, so the fakes must stand above auth, and auth, otp and
    // clock above the account that takes them.
    test::FakeIdentitySdk sdk;
    test::FakeGoogleSignIn google;
    test::FakeCrashReporter reporter;
    FirebaseAuthService auth { sdk, google, reporter };
    test::FakeOtp otp;
    test::FakeAccountService accounts;
    test::ManualClock clock;
    test::ChineseLocale locale;
    AccountViewModel account { auth, otp, accounts, clock, locale, nullptr };
    OTPLoginPresenter presenter;

    LoginPresenterTest() { presenter.setAccount(&account); }
};

TEST_F(LoginPresenterTest, EachPresentationGetsANewModelAndAnIdleOneGoesOnRelease)
{
    presenter.present();
    const QPointer<OTPLoginViewModel> first = presenter.model();
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(presenter.isPresented());
    first->setEmail("typed@x.io");

    presenter.present();
    const QPointer<OTPLoginViewModel> second = presenter.model();
    ASSERT_FALSE(second.isNull());
    // second is known to be non-null here, so this also holds if the first model is already gone
    // and its QPointer reads null.
    EXPECT_NE(second.data(), first.data());
    EXPECT_EQ(second->email(), "");

    presenter.release();
    EXPECT_FALSE(presenter.isPresented());
    // The pointers are read after settling, so a deletion that waits for the event loop still
    // counts.
    test::settle();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
}

TEST_F(LoginPresenterTest, AModelWithARunningRequestLivesUntilItEnds)
{
    presenter.present();
    const QPointer<OTPLoginViewModel> model = presenter.model();
    model->setEmail("me@x.io");
    // The closed gate keeps the send pending, and with it isWorking, through the release below.
    otp.gate.closed = true;
    model->sendCode();
    ASSERT_TRUE(model->isWorking());

    presenter.release();
    test::settle();
    ASSERT_FALSE(model.isNull());
    otp.gate.open();
    test::settle();
    EXPECT_TRUE(model.isNull());
    EXPECT_EQ(otp.calls, QStringList { "send:me@x.io|signup" });
}

TEST_F(LoginPresenterTest, CountdownTextFollowsThePresentedModel)
{
    QSignalSpy text(&presenter, &LoginModelKeeper::resendCountdownTextChanged);
    presenter.present();
    presenter.model()->setEmail("me@x.io");
    test::await(presenter.model()->runSendCode());
    EXPECT_EQ(presenter.resendCountdownText(), "60 秒后可重发");
    // Counted after the send, so the signals for the first text are left out and one tick must add
    // exactly one.
    const int before = text.count();
    clock.advance(1s);
    EXPECT_EQ(presenter.resendCountdownText(), "59 秒后可重发");
    EXPECT_EQ(text.count(), before + 1);
}

} // namespace
} // namespace lexo
