#pragma once

#include "LexoServices/china/CnOtpClient.h"
#include "LexoServices/china/CnTokenStoring.h"
#include "LexoServices/identity/OTPService.h"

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
        co_return CnTokenPairResponse { QStringLiteral("anon-access"), QStringLiteral("anon-refresh"), 7200 };
    }
};

class MemoryTokenStore final : public CnTokenStoring {
public:
    std::optional<CnTokenSet> set;
    std::optional<CnTokenSet> load() override { return set; }
    void save(const CnTokenSet &next) override { set = next; }
    void clear() override { set.reset(); }
};

template <typename E> std::exception_ptr failureOf(const E &error)
{
    return std::make_exception_ptr(error);
}

} // namespace lexo::test
