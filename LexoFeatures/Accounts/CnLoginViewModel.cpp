#include "LexoFeatures/Accounts/CnLoginViewModel.h"

#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoFeatures/Accounts/DigitField.h"
#include "LexoPlatform/LexoLog.h"
#include "LexoServices/china/CnAuthService.h"
#include "LexoServices/china/CnOtpClient.h"
#include "domain/errors/LexoError.h"
#include "domain/errors/NetworkError.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QRegularExpression>

#include <utility>

namespace lexo {
namespace {

const QString kSendFailed = QStringLiteral("验证码发送失败");
const QString kSendFailedSuggestion = QStringLiteral("请稍后重试");
const QString kLoginFailed = QStringLiteral("登录失败");
const QString kLoginFailedSuggestion = QStringLiteral("请检查验证码后重试");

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
    const QString digits = DigitField::filtered(phone, phoneLength);
    if (digits == m_phone) {
        if (digits != phone)
            Q_EMIT phoneChanged(); // the field showed more than is kept
        return;
    }
    m_phone = digits;
    Q_EMIT phoneChanged();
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

void CnLoginViewModel::changePhone()
{
    setStep(Step::phone);
    setCode(QString());
    setError(std::nullopt);
}

QCoro::Task<> CnLoginViewModel::runSendCode()
{
    if (!isValidPhone(m_phone)) {
        setError(ErrorTexts { LexoTexts::string(QStringLiteral("accounts.phoneInvalid")),
            LexoTexts::string(QStringLiteral("accounts.phoneInvalidSuggestion")) });
        co_return;
    }
    if (!m_agreedToTerms) {
        setError(ErrorTexts { LexoTexts::string(QStringLiteral("accounts.consentRequired")), std::nullopt });
        co_return;
    }
    setWorking(true);
    setError(std::nullopt);
    // Only locals from here on until `self` is checked: the model may be gone when the request ends.
    const QPointer<CnLoginViewModel> self(this);
    CnOtpClienting &otp = m_otp;
    const QString phone = m_phone;
    std::exception_ptr failure;
    try {
        QCoro::Task<> sending = otp.sendSMS(phone);
        co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        setError(applyError(failure, LexoTexts::string(QStringLiteral("accounts.sendFailed")),
            LexoTexts::string(QStringLiteral("accounts.sendFailedSuggestion"))));
        setWorking(false);
        co_return;
    }
    startCooldown();
    setStep(Step::code);
    LexoLog::notice(LexoLog::auth(), u"CN OTP sent");
    setWorking(false);
}

QCoro::Task<> CnLoginViewModel::runVerify()
{
    if (!canVerify()) {
        setError(ErrorTexts { LexoTexts::string(QStringLiteral("accounts.codeInvalid")), std::nullopt });
        co_return;
    }
    setWorking(true);
    setError(std::nullopt);
    // Only locals from here on until `self` is checked: a login that outlives the model still lands.
    const QPointer<CnLoginViewModel> self(this);
    CnAuthService &auth = m_auth;
    const QString phone = m_phone;
    const QString code = this->code();
    std::exception_ptr failure;
    try {
        QCoro::Task<> loggingIn = auth.login(phone, code);
        co_await std::move(loggingIn);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        setError(applyError(failure, LexoTexts::string(QStringLiteral("accounts.loginFailed")),
            LexoTexts::string(QStringLiteral("accounts.loginFailedSuggestion"))));
    setWorking(false);
}

bool CnLoginViewModel::isValidPhone(const QString &phone)
{
    static const QRegularExpression pattern(
        QStringLiteral("\\A1[3-9]\\d{9}\\z"), QRegularExpression::UseUnicodePropertiesOption);
    const QString trimmed = phone.trimmed();
    return trimmed.size() == phoneLength && pattern.match(trimmed).hasMatch();
}

CnLoginViewModel::ErrorTexts CnLoginViewModel::applyError(
    const std::exception_ptr &error, const QString &fallbackMessage, const QString &fallbackSuggestion)
{
    const ErrorTexts fallback { fallbackMessage, fallbackSuggestion };
    try {
        std::rethrow_exception(error);
    } catch (const LexoError &lexoError) {
        const auto *network = dynamic_cast<const NetworkError *>(&lexoError);
        if (network && network->kind() == NetworkError::Kind::httpStatus) {
            if (network->status() == 429)
                return { LexoTexts::string(QStringLiteral("accounts.tooManyAttempts")),
                    LexoTexts::string(QStringLiteral("accounts.tryLater")) };
            if (std::optional<QString> message = envelopeMessage(network->body()))
                return { *message, std::nullopt };
            return fallback;
        }
        const QString hint = lexoError.hint();
        return { lexoError.userMessage(), hint.isEmpty() ? std::nullopt : std::optional<QString>(hint) };
    } catch (...) {
        return fallback;
    }
}

std::optional<QString> CnLoginViewModel::envelopeMessage(const std::optional<QString> &body)
{
    if (!body)
        return std::nullopt;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body->toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject envelope = document.object();
    std::optional<QString> error;
    std::optional<QJsonObject> meta;
    std::optional<QJsonObject> metaError;
    std::optional<QString> metaMessage;
    if (!readOptionalString(envelope, QStringLiteral("error"), error)
        || !readOptionalObject(envelope, QStringLiteral("meta"), meta))
        return std::nullopt;
    if (meta && !readOptionalObject(*meta, QStringLiteral("error"), metaError))
        return std::nullopt;
    if (metaError && !readOptionalString(*metaError, QStringLiteral("message"), metaMessage))
        return std::nullopt;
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

void CnLoginViewModel::setError(std::optional<ErrorTexts> texts)
{
    std::optional<QString> message = texts ? std::optional<QString>(texts->message) : std::nullopt;
    std::optional<QString> suggestion = texts ? texts->suggestion : std::nullopt;
    if (message == m_errorMessage && suggestion == m_errorSuggestion)
        return;
    m_errorMessage = std::move(message);
    m_errorSuggestion = std::move(suggestion);
    Q_EMIT errorChanged();
}

} // namespace lexo
