#pragma once

#include "LexoFeatures/Accounts/CodeLoginModel.h"
#include "LexoPlatform/ErrorState.h"

#include <QCoro/QCoroTask>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <optional>

namespace lexo {

class Clock;
class CnAuthService;
class LexoError;
class CnOtpClienting;

// The China edition's sign-in by SMS code: check the 11-digit number and the consent, have a code
// texted, count 60 seconds down before another may be requested, log in with number and code. Every
// failure lands in `lastError` (its message, and its hint as the suggestion), the backend's own
// message where its error body has one. Success is the identity service's signed-in state; the model reports none
// itself. A request that is running when the model goes away still runs to its end against the services.
class CnLoginViewModel final : public lexo::CodeLoginModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the China login container")
    Q_PROPERTY(Step step READ step NOTIFY stepChanged)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY phoneChanged)
    Q_PROPERTY(bool agreedToTerms READ agreedToTerms WRITE setAgreedToTerms NOTIFY agreedToTermsChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    Q_PROPERTY(lexo::ErrorState lastError READ lastError NOTIFY errorChanged)
    Q_PROPERTY(QString codeSentNotice READ codeSentNotice NOTIFY phoneChanged)

public:
    enum class Step { phone, code };
    Q_ENUM(Step)

    static constexpr qsizetype phoneLength = 11;

    // The services and the clock outlive the model.
    CnLoginViewModel(CnOtpClienting &otp, CnAuthService &auth, Clock &clock, QObject *parent = nullptr);
    ~CnLoginViewModel() override;

    [[nodiscard]] Step step() const { return m_step; }
    [[nodiscard]] const QString &phone() const { return m_phone; }
    // Keeps the first 11 decimal digits, folded to ASCII.
    void setPhone(const QString &phone);
    [[nodiscard]] bool agreedToTerms() const { return m_agreedToTerms; }
    void setAgreedToTerms(bool agreed);
    [[nodiscard]] const ErrorState &lastError() const { return m_lastError; }
    [[nodiscard]] bool hasError() const { return !m_lastError.message.isEmpty(); }
    // "验证码已发送到 " + the masked number + " · 10 分钟内有效".
    [[nodiscard]] QString codeSentNotice() const;

    [[nodiscard]] bool canSendCode() const override;

    Q_INVOKABLE void changePhone();
    QCoro::Task<> runSendCode() override;
    QCoro::Task<> runVerify() override;

    // Trimmed of white space: "1", one of 3–9, nine decimal digits, nothing else.
    [[nodiscard]] static bool isValidPhone(const QString &phone);
    // What a failed request shows, the error as `caughtError` keeps it (a foreign failure as the
    // step's AuthError, otpSendFailed or otpVerifyFailed): 429 is "尝试次数过多"; another HTTP status
    // shows the body's own message, if any, else the step's failure ("验证码发送失败" or "登录失败"),
    // as do the step's AuthError cases; any other LexoError its own message and hint.
    [[nodiscard]] static ErrorState mapError(const LexoError &error, bool sending);
    // The backend's message in an error body: a non-empty top-level "error", else (only when that is
    // absent or null) a non-empty "meta" → "error" → "message". None when the body does not decode
    // (not a JSON object, or one of these keys holding another type).
    [[nodiscard]] static std::optional<QString> envelopeMessage(const std::optional<QString> &body);

Q_SIGNALS:
    void stepChanged();
    void phoneChanged();
    void agreedToTermsChanged();
    void errorChanged();

private:
    void setStep(Step step);
    void setLastError(ErrorState error);
    // Stores the failure of a request that ended while the model was alive.
    void fail(const std::exception_ptr &failure, bool sending) override;

    CnOtpClienting &m_otp;
    CnAuthService &m_auth;
    Step m_step = Step::phone;
    QString m_phone;
    bool m_agreedToTerms = false;
    ErrorState m_lastError;
};

} // namespace lexo
