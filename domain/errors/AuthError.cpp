/*
 * Builds sign-in failures from one table of codes and texts, and tells which of them mean that a
 * request had no session. Each factory passes its Kind, with a detail or a number of seconds where
 * the case has one, to the private constructor, which fetches the row for that kind. The rows hold
 * no Kind and stand in the order of the enumerators, so the two lists must be kept in step. The
 * free functions at the end look only at the error's type and kind, never at its texts.
 */
#include "domain/errors/AuthError.h"

#include "domain/errors/ErrorRow.h"

#include <array>

namespace lexo {
namespace {

using K = AuthError::Kind;
using R = RecoveryAction;
constexpr QStringView kOtherWay = u"请重试或换其他方式登录";
constexpr QStringView kSignInAgain = u"请重新登录";

// otpCooldownActive's message depends on its seconds and is built in userMessage().
constexpr std::array<ErrorRow, 18> kRows = { {
    { u"auth.apple_failed", u"Apple 登录失败", kOtherWay, false, R::retry },
    { u"auth.google_failed", u"Google 登录失败", kOtherWay, false, R::retry },
    { u"auth.anon_failed", u"无法启动匿名访问", u"请检查网络后重试", true, R::checkNetwork },
    { u"auth.custom_token_failed", u"登录验证失败", u"请重试登录", true, R::retry },
    { u"auth.otp_send_failed", u"验证码发送失败", u"请检查邮箱地址后重试", true, R::retry },
    { u"auth.otp_verify_failed", u"验证码错误", u"请重新输入验证码", false, R::retry },
    { u"auth.otp_cooldown", u"", u"60 秒内只能发送一次", false, R::none },
    { u"auth.unknown", u"登录异常", u"请重试，若持续出现请联系开发者", true, R::retry },
    { u"auth.not_signed_in", u"未登录", kSignInAgain, false, R::signInAgain },
    { u"auth.token_expired", u"登录已过期", kSignInAgain, false, R::signInAgain },
    { u"auth.apple_cancelled", u"已取消 Apple 登录", u"", false, R::none },
    { u"auth.google_cancelled", u"已取消 Google 登录", u"", false, R::none },
    { u"auth.credential_in_use", u"这个 Apple ID 已经登录过", u"请用此 Apple ID 直接登录", false, R::signInAgain },
    { u"auth.keychain_unavailable", u"无法存储登录凭证", u"请检查系统钥匙串权限", false, R::contactSupport },
    { u"auth.otp_code_invalid", u"请输入 6 位数字验证码", u"验证码是 6 位数字", false, R::none },
    { u"auth.otp_email_invalid", u"请输入有效邮箱", u"示例：name@example.com", false, R::none },
    { u"auth.otp_rate_limited", u"尝试次数过多 · 30 分钟后再试", u"请稍后再试或换其他方式登录", false,
        R::contactSupport },
    { u"auth.session_unavailable", u"暂时无法连接", u"检查网络后重试即可 · 不需要登录", true, R::checkNetwork },
} };

} // namespace

// The row is looked up from the parameter, because the base class is initialised before m_kind is.
AuthError::AuthError(Kind kind, QString detail, int seconds)
    : TabledErrorFamily(rowOf(kRows, kind))
    , m_kind(kind)
    , m_detail(std::move(detail))
    , m_seconds(seconds)
{
    rememberCode();
}

AuthError AuthError::appleSignInFailed(QString detail)
{
    return AuthError(Kind::appleSignInFailed, std::move(detail));
}
AuthError AuthError::googleSignInFailed(QString detail)
{
    return AuthError(Kind::googleSignInFailed, std::move(detail));
}
AuthError AuthError::anonymousAuthFailed(QString detail)
{
    return AuthError(Kind::anonymousAuthFailed, std::move(detail));
}
AuthError AuthError::customTokenSignInFailed(QString detail)
{
    return AuthError(Kind::customTokenSignInFailed, std::move(detail));
}
AuthError AuthError::otpSendFailed(QString detail)
{
    return AuthError(Kind::otpSendFailed, std::move(detail));
}
AuthError AuthError::otpVerifyFailed(QString detail)
{
    return AuthError(Kind::otpVerifyFailed, std::move(detail));
}
// The only factory that sets the seconds; the detail stays empty, and diagnostics() reports
// neither.
AuthError AuthError::otpCooldownActive(int seconds)
{
    return AuthError(Kind::otpCooldownActive, {}, seconds);
}
AuthError AuthError::unknown(QString detail)
{
    return AuthError(Kind::unknown, std::move(detail));
}
AuthError AuthError::notSignedIn()
{
    return AuthError(Kind::notSignedIn);
}
AuthError AuthError::tokenExpired()
{
    return AuthError(Kind::tokenExpired);
}
AuthError AuthError::appleSignInCancelled()
{
    return AuthError(Kind::appleSignInCancelled);
}
AuthError AuthError::googleSignInCancelled()
{
    return AuthError(Kind::googleSignInCancelled);
}
AuthError AuthError::credentialAlreadyInUse()
{
    return AuthError(Kind::credentialAlreadyInUse);
}
AuthError AuthError::keychainUnavailable()
{
    return AuthError(Kind::keychainUnavailable);
}
AuthError AuthError::otpCodeInvalid()
{
    return AuthError(Kind::otpCodeInvalid);
}
AuthError AuthError::otpEmailInvalid()
{
    return AuthError(Kind::otpEmailInvalid);
}
AuthError AuthError::otpRateLimited()
{
    return AuthError(Kind::otpRateLimited);
}
AuthError AuthError::sessionUnavailable()
{
    return AuthError(Kind::sessionUnavailable);
}

// The cooldown row has an empty message, so the text is put together here: 42 seconds gives "请 42
// 秒后再试". The other kinds use their row's text unchanged.
QString AuthError::userMessage() const
{
    if (m_kind == Kind::otpCooldownActive)
        return QStringLiteral("请 ") + QString::number(m_seconds) + QStringLiteral(" 秒后再试");
    return row().userMessage.toString();
}

// The test relies on the order of the enumerators: a new kind with a detail must come before
// otpCooldownActive or be named in the condition, otherwise its detail is left out.
QMap<QString, QString> AuthError::diagnostics() const
{
    // Every case before otpCooldownActive, and unknown, carries a String payload.
    if (m_kind < Kind::otpCooldownActive || m_kind == Kind::unknown)
        return { { QStringLiteral("detail"), m_detail } };
    return {};
}

// An error of another family makes the cast give null, and the answer is false. notSignedIn does
// not count as a missing session either, although its text also asks the user to sign in.
bool isMissingSession(const LexoError &error)
{
    const auto *auth = dynamic_cast<const AuthError *>(&error);
    return auth
        && (auth->kind() == AuthError::Kind::sessionUnavailable || auth->kind() == AuthError::Kind::tokenExpired);
}

// An exception_ptr can only be examined by throwing it again. Catching by reference keeps the
// concrete type, which the cast in the other overload needs; anything that is not a LexoError
// gives false. The pointer must not be null, as std::rethrow_exception requires.
bool isMissingSession(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const LexoError &error) {
        return isMissingSession(error);
    } catch (...) {
        return false;
    }
}

// Narrower than isMissingSession: for tokenExpired that one gives true and this one false, so a
// caller can tell an ended session from one that was not there.
bool isSessionUnavailable(const LexoError &error)
{
    const auto *auth = dynamic_cast<const AuthError *>(&error);
    return auth && auth->kind() == AuthError::Kind::sessionUnavailable;
}

} // namespace lexo
