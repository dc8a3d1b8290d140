#pragma once

#include "LexoPlatform/ErrorState.h"
#include "LexoServices/identity/OTPService.h"

#include "domain/errors/LexoError.h"

#include <QCoro/QCoroTask>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace lexo {

class Clock;
class ResendCountdown;
class FirebaseAuthService;

// The e-mail one-time-code login of the global edition: request a code for an address and a purpose
// (a new account or an existing one), count 60 seconds down before another may be requested, verify
// the code and sign the identity session in with the custom token the backend returns. Failures land
// in `lastError`; nothing is thrown. A request that is running when the model goes away still runs to
// its end against the services (a verify still signs in); only the model's fields are left alone.
class OTPLoginViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sign-in chooser")
    Q_PROPERTY(Step step READ step NOTIFY stepChanged)
    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(bool isWorking READ isWorking NOTIFY isWorkingChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY lastErrorChanged)
    Q_PROPERTY(lexo::ErrorState lastError READ lastErrorState NOTIFY lastErrorChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY lastErrorChanged)
    Q_PROPERTY(QString errorHint READ errorHint NOTIFY lastErrorChanged)
    Q_PROPERTY(int resendCooldownSeconds READ resendCooldownSeconds NOTIFY resendCooldownSecondsChanged)
    Q_PROPERTY(bool didSucceed READ didSucceed NOTIFY didSucceedChanged)
    Q_PROPERTY(bool canSendCode READ canSendCode NOTIFY canSendCodeChanged)
    Q_PROPERTY(bool canVerify READ canVerify NOTIFY canVerifyChanged)

public:
    enum class Step { email, code };
    Q_ENUM(Step)
    enum class Mode { signup, login };
    Q_ENUM(Mode)

    static constexpr int cooldownSeconds = 60;
    static constexpr qsizetype codeLength = 6;

    // The services and the clock outlive the model.
    OTPLoginViewModel(OTPing &otp, FirebaseAuthService &auth, Clock &clock, QObject *parent = nullptr);
    ~OTPLoginViewModel() override;

    [[nodiscard]] Step step() const { return m_step; }
    [[nodiscard]] Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    [[nodiscard]] const QString &email() const { return m_email; }
    // Kept exactly as typed.
    void setEmail(const QString &email);
    [[nodiscard]] const QString &code() const { return m_code; }
    // Keeps the first six decimal digits, folded to ASCII.
    void setCode(const QString &code);
    [[nodiscard]] bool isWorking() const { return m_isWorking; }
    [[nodiscard]] const LexoError *lastError() const { return m_lastError.get(); }
    [[nodiscard]] bool hasError() const { return m_lastError != nullptr; }
    [[nodiscard]] ErrorState lastErrorState() const;
    // The failure's message and hint as shown, empty without one.
    [[nodiscard]] QString errorMessage() const { return lastErrorState().message; }
    [[nodiscard]] QString errorHint() const { return lastErrorState().hint; }
    [[nodiscard]] int resendCooldownSeconds() const;
    [[nodiscard]] bool didSucceed() const { return m_didSucceed; }

    [[nodiscard]] bool canSendCode() const;
    [[nodiscard]] bool canVerify() const;

    // Start the operation for a screen; the tasks below are the same operations for callers that
    // wait on them.
    Q_INVOKABLE void sendCode();
    Q_INVOKABLE void verify();
    Q_INVOKABLE void changeEmail();
    QCoro::Task<> runSendCode();
    QCoro::Task<> runVerify();

    // Trimmed of white space: contains "@" and ".", neither begins nor ends with "@", at least 5
    // characters.
    [[nodiscard]] static bool isValidEmail(const QString &email);
    // What a failed request shows, given the step and the countdown at the moment of the failure.
    [[nodiscard]] static std::unique_ptr<LexoError> mapError(
        const LexoError &error, Step step, int resendCooldownSeconds);

Q_SIGNALS:
    void stepChanged();
    void modeChanged();
    void emailChanged();
    void codeChanged();
    void isWorkingChanged();
    void lastErrorChanged();
    void resendCooldownSecondsChanged();
    void didSucceedChanged();
    void canSendCodeChanged();
    void canVerifyChanged();

private:
    void setStep(Step step);
    void setWorking(bool working);
    void setLastError(std::unique_ptr<LexoError> error);
    // Emits the computed properties' signals when their values moved.
    void refreshAbilities();
    // Stores the failure of a request that ended while the model was alive.
    void fail(const std::exception_ptr &error, bool sending);

    OTPing &m_otp;
    FirebaseAuthService &m_auth;
    ResendCountdown *m_countdown;
    Step m_step = Step::email;
    Mode m_mode = Mode::signup;
    QString m_email;
    QString m_code;
    bool m_isWorking = false;
    std::unique_ptr<LexoError> m_lastError;
    bool m_didSucceed = false;
    bool m_canSendCode = false;
    bool m_canVerify = false;
};

} // namespace lexo
