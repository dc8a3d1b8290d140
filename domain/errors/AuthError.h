#pragma once

#include "domain/errors/TabledErrorFamily.h"

#include <exception>

namespace lexo {

// Sign-in, one-time codes and tokens.
class AuthError final : public TabledErrorFamily<AuthError> {
public:
    enum class Kind {
        appleSignInFailed,
        googleSignInFailed,
        anonymousAuthFailed,
        customTokenSignInFailed,
        otpSendFailed,
        otpVerifyFailed,
        otpCooldownActive,
        unknown,
        notSignedIn,
        tokenExpired,
        appleSignInCancelled,
        googleSignInCancelled,
        credentialAlreadyInUse,
        keychainUnavailable,
        otpCodeInvalid,
        otpEmailInvalid,
        otpRateLimited,
        sessionUnavailable,
    };

    [[nodiscard]] static AuthError appleSignInFailed(QString detail);
    [[nodiscard]] static AuthError googleSignInFailed(QString detail);
    [[nodiscard]] static AuthError anonymousAuthFailed(QString detail);
    [[nodiscard]] static AuthError customTokenSignInFailed(QString detail);
    [[nodiscard]] static AuthError otpSendFailed(QString detail);
    [[nodiscard]] static AuthError otpVerifyFailed(QString detail);
    [[nodiscard]] static AuthError otpCooldownActive(int seconds);
    [[nodiscard]] static AuthError unknown(QString detail);
    [[nodiscard]] static AuthError notSignedIn();
    [[nodiscard]] static AuthError tokenExpired();
    [[nodiscard]] static AuthError appleSignInCancelled();
    [[nodiscard]] static AuthError googleSignInCancelled();
    [[nodiscard]] static AuthError credentialAlreadyInUse();
    [[nodiscard]] static AuthError keychainUnavailable();
    [[nodiscard]] static AuthError otpCodeInvalid();
    [[nodiscard]] static AuthError otpEmailInvalid();
    [[nodiscard]] static AuthError otpRateLimited();
    // There is no session to send a request with and none was lost: the China edition's anonymous
    // session has not come (its sign-in refused or unreachable), or the user signed out. Nothing
    // expired and no sign-in is needed; the service cannot be reached for now.
    [[nodiscard]] static AuthError sessionUnavailable();

    [[nodiscard]] Kind kind() const { return m_kind; }
    // The String payload of the cases that carry one.
    [[nodiscard]] const QString &detail() const { return m_detail; }
    // otpCooldownActive's remaining seconds.
    [[nodiscard]] int seconds() const { return m_seconds; }

    // otpCooldownActive's message names its seconds.
    [[nodiscard]] QString userMessage() const override;
    [[nodiscard]] QMap<QString, QString> diagnostics() const override;

private:
    explicit AuthError(Kind kind, QString detail = {}, int seconds = 0);

    Kind m_kind;
    QString m_detail;
    int m_seconds = 0;
};

// The failure of a request that met no session: none was there (`sessionUnavailable`), or the server
// ended it (`tokenExpired`). The server did nothing for it.
[[nodiscard]] bool isMissingSession(const LexoError &error);
[[nodiscard]] bool isMissingSession(const std::exception_ptr &failure);
// `sessionUnavailable` alone: no session, and none was lost.
[[nodiscard]] bool isSessionUnavailable(const LexoError &error);

} // namespace lexo
