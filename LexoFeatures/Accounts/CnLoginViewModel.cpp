/*
 * Drives the China login in two steps, phone then code, and turns failures into texts for the
 * user. The setters refresh what the form may do, and runSendCode and runVerify check the input
 * again before they raise the working flag and start a request. When an awaited helper returns
 * false, the coroutine ends without touching the model. Failures go through fail, where mapError
 * chooses between the server's own message and a text for the step.
 */
#include "LexoFeatures/Accounts/CnLoginViewModel.h"

#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoFeatures/Accounts/DigitField.h"
#include "LexoPlatform/LexoLog.h"
#include "LexoServices/china/CnAuthService.h"
#include "LexoServices/china/CnOtpClient.h"
#include "domain/errors/AuthError.h"
#include "domain/errors/CaughtError.h"
#include "domain/errors/LexoError.h"
#include "domain/errors/NetworkError.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QRegularExpression>

#include <memory>
#include <utility>

namespace lexo {
namespace {

// A failure found before any request: its text by key, and a second line when there is one.
ErrorState cnLoginCheckFailed(const QString &messageKey, const QString &suggestionKey = {})
{
    // There is no error code, and the retry flag is false: the same input would fail the same
    // check again.
    return ErrorState { {}, LexoTexts::string(messageKey),
        suggestionKey.isEmpty() ? QString() : LexoTexts::string(suggestionKey), false };
}

// A key of the error envelope: absent or null is none; a string is itself; any other type makes the
// whole body undecodable.
bool readOptionalString(const QJsonObject &object, const QString &key, std::optional<QString> &out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

// The same rule for a nested object. When the key is absent or null, out is left as it was, so
// callers pass an empty optional.
bool readOptionalObject(const QJsonObject &object, const QString &key, std::optional<QJsonObject> &out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isObject())
        return false;
    out = value.toObject();
    return true;
}

} // namespace

CnLoginViewModel::CnLoginViewModel(CnOtpClienting &otp, CnAuthService &auth, Clock &clock, QObject *parent)
    : CodeLoginModel(clock, parent)
    , m_otp(otp)
    , m_auth(auth)
{
}

CnLoginViewModel::~CnLoginViewModel() = default;

void CnLoginViewModel::setPhone(const QString &phone)
{
    // The result is compared with both the kept and the given text. If 138 is kept and the filter
    // turns 138x into 138, the model does not change, but the signal still goes out so that a
    // bound field falls back to 138.
    const QString digits = DigitField::filtered(phone, phoneLength);
    if (digits == m_phone) {
        if (digits != phone)
            Q_EMIT phoneChanged(); // the field showed more than is kept
        return;
    }
    m_phone = digits;
    Q_EMIT phoneChanged();
    // canSendCode depends on the phone and on the consent, so both setters end with this refresh.
    refreshAbilities();
}

void CnLoginViewModel::setAgreedToTerms(bool agreed)
{
    if (agreed == m_agreedToTerms)
        return;
    m_agreedToTerms = agreed;
    Q_EMIT agreedToTermsChanged();
    refreshAbilities();
}

QString CnLoginViewModel::codeSentNotice() const
{
    return LexoTexts::formatted(QStringLiteral("accounts.cnCodeSent"), { CnAuthService::maskPhoneNumber(m_phone) });
}

bool CnLoginViewModel::canSendCode() const
{
    return !isWorking() && m_agreedToTerms && resendCooldownSeconds() == 0 && isValidPhone(m_phone);
}

// The phone stays in place for the user to correct. The code and the error belong to the earlier
// attempt and are dropped.
void CnLoginViewModel::changePhone()
{
    setStep(Step::phone);
    setCode(QString());
    setLastError({});
}

QCoro::Task<> CnLoginViewModel::runSendCode()
{
    // Both checks come before the working flag is raised, so their early returns have nothing to
    // reset. With a bad phone and no consent, the phone's error is the one shown.
    if (!isValidPhone(m_phone)) {
        setLastError(cnLoginCheckFailed(
            QStringLiteral("accounts.phoneInvalid"), QStringLiteral("accounts.phoneInvalidSuggestion")));
        co_return;
    }
    if (!m_agreedToTerms) {
        setLastError(cnLoginCheckFailed(QStringLiteral("accounts.consentRequired")));
        co_return;
    }
    setWorking(true);
    setLastError({});
    CnOtpClienting *otp = &m_otp;
    const QString phone = m_phone;
    // The lambda holds the service pointer and a copy of the phone instead of this, so the request
    // does not depend on the model's lifetime.
    QCoro::Task<bool> sending = awaitCodeSent<void>([otp, phone] { return otp->sendSMS(phone); });
    if (!co_await std::move(sending))
        co_return;
    // The step moves on while the working flag is still up, so the phone step does not turn idle
    // again after a successful send.
    setStep(Step::code);
    LexoLog::notice(LexoLog::auth(), u"CN OTP sent");
    setWorking(false);
}

QCoro::Task<> CnLoginViewModel::runVerify()
{
    if (!canVerify()) {
        setLastError(cnLoginCheckFailed(QStringLiteral("accounts.codeInvalid")));
        co_return;
    }
    setWorking(true);
    setLastError({});
    // The login holds only values: one that outlives the model still lands.
    CnAuthService *auth = &m_auth;
    const QString phone = m_phone;
    const QString code = this->code();
    QCoro::Task<bool> loggingIn = awaitRequest<void>([auth, phone, code] { return auth->login(phone, code); }, false);
    if (!co_await std::move(loggingIn))
        co_return;
    setWorking(false);
}

// The sending flag picks which AuthError is built from a bare detail text; mapError answers both
// kinds with the step's own texts.
void CnLoginViewModel::fail(const std::exception_ptr &failure, bool sending)
{
    const std::unique_ptr<LexoError> caught = caughtError(failure, [sending](const QString &detail) {
        return sending ? AuthError::otpSendFailed(detail) : AuthError::otpVerifyFailed(detail);
    });
    // The error is in place before the working flag falls, so whoever reacts to the flag already
    // finds it.
    setLastError(mapError(*caught, sending));
    setWorking(false);
}

// The pattern takes 11 characters: a 1, a digit from 3 to 9, then nine more digits. A number that
// begins with 12 fails at its second digit. The anchors bind the whole text, and unlike a dollar
// sign, \z does not let a final line break through.
bool CnLoginViewModel::isValidPhone(const QString &phone)
{
    static const QRegularExpression pattern(
        QStringLiteral("\\A1[3-9]\\d{9}\\z"), QRegularExpression::UseUnicodePropertiesOption);
    const QString trimmed = phone.trimmed();
    return trimmed.size() == phoneLength && pattern.match(trimmed).hasMatch();
}

ErrorState CnLoginViewModel::mapError(const LexoError &error, bool sending)
{
    // The step's own failure, keeping the error's code and whether a retry may help.
    const auto stepFailed = [&error, sending] {
        return ErrorState { error.code(),
            LexoTexts::string(sending ? QStringLiteral("accounts.sendFailed") : QStringLiteral("accounts.loginFailed")),
            LexoTexts::string(sending ? QStringLiteral("accounts.sendFailedSuggestion")
                                      : QStringLiteral("accounts.loginFailedSuggestion")),
            error.isRetryable() };
    };
    // The order decides what is shown. Status 429 is answered before the body is read, so a
    // message in it is not used. A 400 whose body has the error text "x" shows "x", and one with
    // an unreadable body shows the step's failure. Network errors of other kinds pass the
    // AuthError check below and end in the general mapping.
    if (const auto *network = dynamic_cast<const NetworkError *>(&error);
        network && network->kind() == NetworkError::Kind::httpStatus) {
        if (network->status() == 429)
            return ErrorState { error.code(), LexoTexts::string(QStringLiteral("accounts.tooManyAttempts")),
                LexoTexts::string(QStringLiteral("accounts.tryLater")), error.isRetryable() };
        if (std::optional<QString> message = envelopeMessage(network->body()))
            return ErrorState { error.code(), *message, {}, error.isRetryable() };
        return stepFailed();
    }
    if (const auto *auth = dynamic_cast<const AuthError *>(&error);
        auth && (auth->kind() == AuthError::Kind::otpSendFailed || auth->kind() == AuthError::Kind::otpVerifyFailed))
        return stepFailed();
    return ErrorState::of(error);
}

std::optional<QString> CnLoginViewModel::envelopeMessage(const std::optional<QString> &body)
{
    if (!body)
        return std::nullopt;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body->toUtf8(), &parseError);
    // An HTML error page or a JSON array ends here, and the caller falls back to the step's text.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject envelope = document.object();
    std::optional<QString> error;
    std::optional<QJsonObject> meta;
    std::optional<QJsonObject> metaError;
    std::optional<QString> metaMessage;
    // One wrongly typed key discards the whole body: a numeric error gives no message even if meta
    // carries a readable one.
    if (!readOptionalString(envelope, QStringLiteral("error"), error)
        || !readOptionalObject(envelope, QStringLiteral("meta"), meta))
        return std::nullopt;
    if (meta && !readOptionalObject(*meta, QStringLiteral("error"), metaError))
        return std::nullopt;
    if (metaError && !readOptionalString(*metaError, QStringLiteral("message"), metaMessage))
        return std::nullopt;
    // The top-level error wins when it is present, even if empty. With error "a" and a nested
    // message "b" the result is "a"; without the top-level key it is "b"; with an empty top-level
    // error there is no message, and "b" is not tried.
    const std::optional<QString> candidate = error ? error : metaMessage;
    if (!candidate || candidate->isEmpty())
        return std::nullopt;
    return candidate;
}

void CnLoginViewModel::setStep(Step step)
{
    if (step == m_step)
        return;
    m_step = step;
    Q_EMIT stepChanged();
}

void CnLoginViewModel::setLastError(ErrorState error)
{
    // Clearing an error that is already empty ends here, so the run methods can clear it each time
    // without a needless signal.
    if (error == m_lastError)
        return;
    m_lastError = std::move(error);
    Q_EMIT errorChanged();
}

} // namespace lexo
