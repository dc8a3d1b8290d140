/*
 * Runs the e-mail code sign-in: a send request moves the model to the code step, a verify request
 * ends in a signed-in session. Each request checks its input, sets the working flag, copies what
 * it needs into locals and awaits through the base class. A false result there means that fail has
 * already stored the error and cleared the flag, or that the model is gone, so no member may be
 * touched after it.
 */
#include "LexoFeatures/Accounts/OTPLoginViewModel.h"

#include "LexoFeatures/Accounts/DigitField.h"
#include "LexoPlatform/LexoLog.h"
#include "LexoServices/identity/FirebaseAuthService.h"
#include "domain/core/RawEnum.h"
#include "domain/errors/AuthError.h"
#include "domain/errors/CaughtError.h"
#include "domain/errors/NetworkError.h"

#include <exception>
#include <optional>
#include <utility>

namespace lexo {
namespace {

OTPPurpose purposeOf(OTPLoginViewModel::Mode mode)
{
    return mode == OTPLoginViewModel::Mode::signup ? OTPPurpose::signup : OTPPurpose::login;
}

// Verifies the code for the purpose, then signs the identity session in with the custom token the
// backend returns. Takes only values and services that outlive the model.
QCoro::Task<> verifyAndSignIn(OTPing &otp, FirebaseAuthService &auth, QString email, QString code, OTPPurpose purpose,
    std::optional<QString> anonymousUid)
{
    // Only the signup call carries the anonymous uid; a login ignores it.
    QCoro::Task<VerifyOTPResponse> verifying
        = purpose == OTPPurpose::signup ? otp.verifySignup(email, code, anonymousUid) : otp.verifyLogin(email, code);
    // A verification that throws leaves here, so no sign-in is tried without a token.
    const VerifyOTPResponse response = co_await std::move(verifying);
    const QString customToken = response.customToken;
    QCoro::Task<> signingIn = auth.signInWithCustomToken(customToken);
    co_await std::move(signingIn);
}

} // namespace

OTPLoginViewModel::OTPLoginViewModel(OTPing &otp, FirebaseAuthService &auth, Clock &clock, QObject *parent)
    : CodeLoginModel(clock, parent)
    , m_otp(otp)
    , m_auth(auth)
{
}

OTPLoginViewModel::~OTPLoginViewModel() = default;

void OTPLoginViewModel::setMode(Mode mode)
{
    if (mode == m_mode)
        return;
    // A request already running keeps the purpose it copied at its start.
    m_mode = mode;
    Q_EMIT modeChanged();
}

void OTPLoginViewModel::setEmail(const QString &email)
{
    if (email == m_email)
        return;
    m_email = email;
    Q_EMIT emailChanged();
    // The address is an input of canSendCode that the base class doesn't know about.
    refreshAbilities();
}

ErrorState OTPLoginViewModel::lastErrorState() const
{
    return m_lastError ? ErrorState::of(*m_lastError) : ErrorState {};
}

bool OTPLoginViewModel::canSendCode() const
{
    return !isWorking() && resendCooldownSeconds() == 0 && isValidEmail(m_email);
}

void OTPLoginViewModel::changeEmail()
{
    // The countdown is left running, so a corrected address also waits for it to reach zero.
    setStep(Step::email);
    setCode(QString());
    setLastError(nullptr);
}

QCoro::Task<> OTPLoginViewModel::runSendCode()
{
    // Returning before setWorking keeps the busy flag from flickering for an address that is never
    // sent.
    if (!isValidEmail(m_email)) {
        setLastError(std::make_unique<AuthError>(AuthError::otpEmailInvalid()));
        co_return;
    }
    setWorking(true);
    setLastError(nullptr);
    // Copied to locals so that the lambda captures no `this`, which may be gone before the request
    // ends.
    OTPing *otp = &m_otp;
    const QString email = m_email;
    const OTPPurpose purpose = purposeOf(m_mode);
    QCoro::Task<bool> sending
        = awaitCodeSent<SendOTPResponse>([otp, email, purpose] { return otp->sendOTP(email, purpose); });
    if (!co_await std::move(sending))
        co_return;
    setStep(Step::code);
    LexoLog::notice(LexoLog::auth(), u"OTP sent · mode=%{public}s", { rawValue(purpose) });
    // The countdown was started inside awaitCodeSent, before the flag falls, so canSendCode
    // doesn't turn true in between.
    setWorking(false);
}

QCoro::Task<> OTPLoginViewModel::runVerify()
{
    // setCode already keeps at most six ASCII digits, so what stops here is a short code such as
    // "12345" or an empty one.
    if (code().size() != codeLength || !DigitField::isAllDigits(code())) {
        setLastError(std::make_unique<AuthError>(AuthError::otpCodeInvalid()));
        co_return;
    }
    setWorking(true);
    setLastError(nullptr);
    // The verify holds only values: one that outlives the model still signs in.
    OTPing *otp = &m_otp;
    FirebaseAuthService *auth = &m_auth;
    const QString email = m_email;
    const QString code = this->code();
    const OTPPurpose purpose = purposeOf(m_mode);
    // Read before the request starts, since the sign-in at its end changes the session. Only an
    // anonymous session yields a uid; any other state gives nullopt.
    const LexoAuthState state = auth->state();
    const std::optional<QString> anonymousUid
        = state.kind() == LexoAuthState::Kind::anonymous ? state.uid() : std::nullopt;
    QCoro::Task<bool> verifying = awaitRequest<void>(
        [otp, auth, email, code, purpose, anonymousUid] {
            // The lambda is no coroutine itself: the values are copied into the parameters of
            // verifyAndSignIn, which live in that coroutine's own frame until it ends.
            return verifyAndSignIn(*otp, *auth, email, code, purpose, anonymousUid);
        },
        false);
    if (!co_await std::move(verifying))
        co_return;
    // Nothing in this class resets the flag, so its signal goes out once at most.
    if (!m_didSucceed) {
        m_didSucceed = true;
        Q_EMIT didSucceedChanged();
    }
    LexoLog::notice(
        LexoLog::auth(), u"OTP verified + customToken sign-in succeeded · mode=%{public}s", { rawValue(purpose) });
    // Comes last because a model handed back by its keeper is scheduled for deletion on this
    // change; the outcome must be stored by then.
    setWorking(false);
}

void OTPLoginViewModel::fail(const std::exception_ptr &error, bool sending)
{
    // The lambda supplies the error for a failure that is not a LexoError, chosen by which request
    // failed.
    const std::unique_ptr<LexoError> caught = caughtError(error, [sending](const QString &detail) {
        return sending ? AuthError::otpSendFailed(detail) : AuthError::otpVerifyFailed(detail);
    });
    setLastError(mapError(*caught, m_step, resendCooldownSeconds()));
    setWorking(false);
}

bool OTPLoginViewModel::isValidEmail(const QString &email)
{
    const QString trimmed = email.trimmed();
    return trimmed.contains(u'@') && trimmed.contains(u'.') && !trimmed.startsWith(u'@') && !trimmed.endsWith(u'@')
        && trimmed.size() >= 5;
}

std::unique_ptr<LexoError> OTPLoginViewModel::mapError(const LexoError &error, Step step, int resendCooldownSeconds)
{
    const auto *network = dynamic_cast<const NetworkError *>(&error);
    // Errors other than an HTTP status are shown as they are, cloned because the caller keeps
    // ownership of the original.
    if (!network || network->kind() != NetworkError::Kind::httpStatus)
        return error.clone();
    const int status = network->status();
    const std::optional<QString> &body = network->body();
    // Tested before "invalid", so a 400 body with both words counts as a cooldown. With 42 seconds
    // left the error says 42; with 0, as when this model has no countdown running, it says 60.
    if (status == 400 && body && body->contains(u"cooldown"))
        return std::make_unique<AuthError>(
            AuthError::otpCooldownActive(resendCooldownSeconds >= 1 ? resendCooldownSeconds : cooldownSeconds));
    // The same word points to the code on the code step and to the address on the email step.
    if (status == 400 && body && body->contains(u"invalid")) {
        if (step == Step::code)
            return std::make_unique<AuthError>(AuthError::otpVerifyFailed(*body));
        return std::make_unique<AuthError>(AuthError::otpEmailInvalid());
    }
    // Must precede the fallback below, which would turn a 429 into a plain send or verify failure.
    if (status == 429)
        return std::make_unique<AuthError>(AuthError::otpRateLimited());
    // Without a body, a status of 500 gives "HTTP 500"; a body that is present but empty is used
    // as it is.
    const QString detail = body ? *body : QString(u"HTTP " + QString::number(status));
    if (step == Step::code)
        return std::make_unique<AuthError>(AuthError::otpVerifyFailed(detail));
    return std::make_unique<AuthError>(AuthError::otpSendFailed(detail));
}

void OTPLoginViewModel::setStep(Step step)
{
    if (step == m_step)
        return;
    m_step = step;
    Q_EMIT stepChanged();
}

void OTPLoginViewModel::setLastError(std::unique_ptr<LexoError> error)
{
    // Clearing an already clear error emits nothing, while a new error emits even if it equals the
    // old one, as the two are not compared.
    if (!error && !m_lastError)
        return;
    m_lastError = std::move(error);
    Q_EMIT lastErrorChanged();
}

} // namespace lexo
