#pragma once

#include "LexoFeatures/Accounts/CodeLoginModel.h"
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
class FirebaseAuthService;

// The e-mail one-time-code login of the global edition: request a code for an address and a purpose
// (a new account or an existing one), count 60 seconds down before another may be requested, verify
// the code and sign the identity session in with the custom token the backend returns. Failures land
// in `lastError`; nothing is thrown. A request that is running when the model goes away still runs to
// its end against the services (a verify still signs in); only the model's fields are left alone.
class OTPLoginViewModel final : public lexo::CodeLoginModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sign-in chooser")
    Q_PROPERTY(Step step READ step NOTIFY stepChanged)
    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY lastErrorChanged)
    Q_PROPERTY(lexo::ErrorState lastError READ lastErrorState NOTIFY lastErrorChanged)
    Q_PROPERTY(bool didSucceed READ didSucceed NOTIFY didSucceedChanged)

public:
    enum class Step { email, code };
    Q_ENUM(Step)
    enum class Mode { signup, login };
    Q_ENUM(Mode)

    // The services and the clock outlive the model.
    OTPLoginViewModel(OTPing &otp, FirebaseAuthService &auth, Clock &clock, QObject *parent = nullptr);
    ~OTPLoginViewModel() override;

    [[nodiscard]] Step step() const { return m_step; }
    [[nodiscard]] Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    [[nodiscard]] const QString &email() const { return m_email; }
    // Kept exactly as typed.
    void setEmail(const QString &email);
    [[nodiscard]] const LexoError *lastError() const { return m_lastError.get(); }
    [[nodiscard]] bool hasError() const { return m_lastError != nullptr; }
    // The failure as shown: its message and hint, empty without one.
    [[nodiscard]] ErrorState lastErrorState() const;
    [[nodiscard]] bool didSucceed() const { return m_didSucceed; }

    [[nodiscard]] bool canSendCode() const override;

    Q_INVOKABLE void changeEmail();
    QCoro::Task<> runSendCode() override;
    QCoro::Task<> runVerify() override;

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
    void lastErrorChanged();
    void didSucceedChanged();

private:
    void setStep(Step step);
    void setLastError(std::unique_ptr<LexoError> error);
    // Stores the failure of a request that ended while the model was alive.
    void fail(const std::exception_ptr &error, bool sending) override;

    OTPing &m_otp;
    FirebaseAuthService &m_auth;
    Step m_step = Step::email;
    Mode m_mode = Mode::signup;
    QString m_email;
    std::unique_ptr<LexoError> m_lastError;
    bool m_didSucceed = false;
};

} // namespace lexo
