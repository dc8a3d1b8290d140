#pragma once

#include "LexoServices/china/CnOtpClient.h"
#include "LexoServices/china/CnTokenStoring.h"
#include "LexoServices/identity/AccountService.h"
#include "LexoServices/identity/OTPService.h"

#include "LexoPlatform/GoogleSignIn.h"
#include "domain/errors/AuthError.h"

#include "LexoFeatures/Accounts/SignedOutCleaning.h"

#include "domain/text/LocaleState.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QStringList>

#include <coroutine>
#include <exception>
#include <functional>
#include <optional>

namespace lexo::test {

// Holds the requests of a fake until the test opens it; waiters resume from the event loop.
class Gate {
public:
    Gate() = default;
    explicit Gate(bool startClosed)
        : closed(startClosed)
    {
    }

    bool closed = false;

    void open()
    {
        closed = false;
        const QList<std::coroutine_handle<>> waiters = std::exchange(m_waiters, {});
        for (const std::coroutine_handle<> waiter : waiters)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }
    [[nodiscard]] int waiting() const { return int(m_waiters.size()); }

    auto pass()
    {
        struct Awaiter {
            Gate *gate;
            bool await_ready() const noexcept { return !gate->closed; }
            void await_suspend(std::coroutine_handle<> handle) { gate->m_waiters.append(handle); }
            void await_resume() const noexcept { }
        };
        return Awaiter { this };
    }

private:
    QList<std::coroutine_handle<>> m_waiters;
};

// The e-mail code client: records each call as "operation:argument|…" and answers with what the test
// set (an exception_ptr to throw, else the value).
class FakeOtp final : public OTPing {
public:
    QStringList calls;
    std::exception_ptr sendFailure;
    std::exception_ptr verifyFailure;
    QString customToken = QStringLiteral("custom-1");
    Gate gate;

    QCoro::Task<SendOTPResponse> sendOTP(QString email, OTPPurpose purpose) override
    {
        calls.append("send:" + email + "|" + rawValue(purpose));
        co_await gate.pass();
        if (sendFailure)
            std::rethrow_exception(sendFailure);
        co_return SendOTPResponse { QStringLiteral("2026-01-01T00:10:00Z") };
    }
    QCoro::Task<VerifyOTPResponse> verifySignup(
        QString email, QString code, std::optional<QString> anonymousUid) override
    {
        calls.append("signup:" + email + "|" + code + "|" + anonymousUid.value_or(QStringLiteral("-")));
        return answer();
    }
    QCoro::Task<VerifyOTPResponse> verifyLogin(QString email, QString code) override
    {
        calls.append("login:" + email + "|" + code);
        return answer();
    }

private:
    QCoro::Task<VerifyOTPResponse> answer()
    {
        co_await gate.pass();
        if (verifyFailure)
            std::rethrow_exception(verifyFailure);
        co_return VerifyOTPResponse { customToken, QStringLiteral("user-1"), QStringLiteral("a@example.com") };
    }
};

// The China SMS client: the same recording and answers.
class FakeCnOtpClient final : public CnOtpClienting {
public:
    QStringList calls;
    std::exception_ptr sendFailure;
    std::exception_ptr verifyFailure;
    std::exception_ptr anonymousFailure;
    // Not a decodable token unless the test sets one: the service then finds no uid.
    QString anonymousAccessToken = QStringLiteral("anon-access");
    Gate gate;

    QCoro::Task<> sendSMS(QString phoneNumber) override
    {
        calls.append("send:" + phoneNumber);
        co_await gate.pass();
        if (sendFailure)
            std::rethrow_exception(sendFailure);
    }
    QCoro::Task<CnTokenPairResponse> verifySMS(QString phoneNumber, QString code, std::optional<QString>) override
    {
        calls.append("verify:" + phoneNumber + "|" + code);
        co_await gate.pass();
        if (verifyFailure)
            std::rethrow_exception(verifyFailure);
        co_return CnTokenPairResponse { QStringLiteral("access-1"), QStringLiteral("refresh-1"), 7200 };
    }
    QCoro::Task<CnTokenPairResponse> refreshToken(QString) override
    {
        calls.append("refresh");
        co_return CnTokenPairResponse { QStringLiteral("access-2"), QStringLiteral("refresh-2"), 7200 };
    }
    QCoro::Task<CnTokenPairResponse> signInAnonymously() override
    {
        calls.append("anonymous");
        if (anonymousFailure)
            std::rethrow_exception(anonymousFailure);
        co_return CnTokenPairResponse { anonymousAccessToken, QStringLiteral("anon-refresh"), 7200 };
    }
};

class MemoryTokenStore final : public CnTokenStoring {
public:
    std::optional<CnTokenSet> set;
    QCoro::Task<std::optional<CnTokenSet>> load() override { co_return std::optional<CnTokenSet>(set); }
    QCoro::Task<> save(CnTokenSet next) override
    {
        set = next;
        co_return;
    }
    QCoro::Task<> clear() override
    {
        set.reset();
        co_return;
    }
};

// Google sign-in that waits in the "browser" until the test opens its gate; cancel() ends it as a
// user cancel does.
class BrowserGoogleSignIn final : public GoogleSignIn {
public:
    int signIns = 0;
    int cancels = 0;
    std::optional<AuthError> failure;
    Gate gate { true };

    [[nodiscard]] bool hasConfiguration() const override { return true; }
    void configure(const QString &) override { }
    QCoro::Task<GoogleUser> signIn() override
    {
        ++signIns;
        m_cancelled = false;
        co_await gate.pass();
        if (m_cancelled)
            throw AuthError::googleSignInCancelled();
        if (failure)
            throw *failure;
        co_return GoogleUser { QStringLiteral("g-id-token"), QStringLiteral("g-access-token") };
    }
    void cancel() override
    {
        ++cancels;
        m_cancelled = true;
        gate.open();
        gate.closed = true;
    }

private:
    bool m_cancelled = false;
};

// Account deletion: records each request; answers with the test's failure or a result.
class FakeAccountService final : public AccountServicing {
public:
    int deletions = 0;
    std::exception_ptr failure;
    Gate gate;

    QCoro::Task<AccountDeletionResult> deleteAccount() override
    {
        ++deletions;
        co_await gate.pass();
        if (failure)
            std::rethrow_exception(failure);
        co_return AccountDeletionResult { QStringLiteral("2026-01-01T00:00:00Z"),
            QStringLiteral("2026-01-31T00:00:00Z") };
    }
};

// The sign-out clean-up: counts its runs and keeps what `probe` said at the start of each (the
// state of the world the clean-up found).
class FakeSignedOutCleanup final : public SignedOutCleaning {
public:
    int runs = 0;
    std::function<QString()> probe;
    QStringList seen;
    Gate gate;

    QCoro::Task<> signedOutCleanup() override
    {
        ++runs;
        if (probe)
            seen.append(probe());
        co_await gate.pass();
    }
};

// A locale with nothing stored on a Chinese desktop: the screens' language is "zh".
class ChineseLocale final : public LocaleState {
public:
    ChineseLocale()
        : LocaleState({ [](const QString &) { return std::optional<QString>(); },
                          [](const QString &, const QString &) {}, [](const QString &) {} },
            [] { return QStringList { QStringLiteral("zh-Hans") }; })
    {
    }
};

template <typename E> std::exception_ptr failureOf(const E &error)
{
    return std::make_exception_ptr(error);
}

} // namespace lexo::test
