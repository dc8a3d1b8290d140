#pragma once

#include <QCoro/QCoroTask>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <utility>

namespace lexo {

class Clock;
class ResendCountdown;

// What the sign-in by a sent code shares in both editions: the six-digit code as typed, the running
// request, the countdown before another code may be requested, and whether a code may be sent or
// checked now. An edition's model adds where the code goes, the two requests and how failures show.
class CodeLoginModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(bool isWorking READ isWorking NOTIFY isWorkingChanged)
    Q_PROPERTY(int resendCooldownSeconds READ resendCooldownSeconds NOTIFY resendCooldownSecondsChanged)
    Q_PROPERTY(bool canSendCode READ canSendCode NOTIFY canSendCodeChanged)
    Q_PROPERTY(bool canVerify READ canVerify NOTIFY canVerifyChanged)

public:
    static constexpr int cooldownSeconds = 60;
    static constexpr qsizetype codeLength = 6;

    ~CodeLoginModel() override;

    [[nodiscard]] const QString &code() const { return m_code; }
    // Keeps the first six decimal digits, folded to ASCII.
    void setCode(const QString &code);
    [[nodiscard]] bool isWorking() const { return m_isWorking; }
    [[nodiscard]] int resendCooldownSeconds() const;

    [[nodiscard]] virtual bool canSendCode() const = 0;
    [[nodiscard]] bool canVerify() const;

    // Start the operation for a screen; the tasks below are the same operations for callers that
    // wait on them.
    Q_INVOKABLE void sendCode();
    Q_INVOKABLE void verify();
    virtual QCoro::Task<> runSendCode() = 0;
    virtual QCoro::Task<> runVerify() = 0;

Q_SIGNALS:
    void codeChanged();
    void isWorkingChanged();
    void resendCooldownSecondsChanged();
    void canSendCodeChanged();
    void canVerifyChanged();

protected:
    // The clock outlives the model.
    CodeLoginModel(Clock &clock, QObject *parent);

    void setWorking(bool working);
    // Starts the countdown before another code may be requested.
    void startCooldown();
    // Emits the computed properties' signals when their values moved.
    void refreshAbilities();
    // Stores the failure of a request that ended while the model was alive.
    virtual void fail(const std::exception_ptr &failure, bool sending) = 0;

    // Awaits the request that `start` begins; `start` holds only values, as the model may be gone when
    // the request ends. True when it succeeded and the model is still here; a failure went to `fail`
    // (`sending` says which request it was).
    template <typename Reply> QCoro::Task<bool> awaitRequest(std::function<QCoro::Task<Reply>()> start, bool sending)
    {
        const QPointer<CodeLoginModel> self(this);
        std::exception_ptr failure;
        try {
            QCoro::Task<Reply> running = start();
            co_await std::move(running);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return false;
        if (failure) {
            fail(failure, sending);
            co_return false;
        }
        co_return true;
    }

    // awaitRequest for the code request, with the countdown started once the code went out.
    template <typename Reply> QCoro::Task<bool> awaitCodeSent(std::function<QCoro::Task<Reply>()> start)
    {
        QCoro::Task<bool> sending = awaitRequest<Reply>(std::move(start), true);
        if (!co_await std::move(sending))
            co_return false;
        startCooldown();
        co_return true;
    }

private:
    ResendCountdown *m_countdown;
    QString m_code;
    bool m_isWorking = false;
    bool m_canSendCode = false;
    bool m_canVerify = false;
};

} // namespace lexo
