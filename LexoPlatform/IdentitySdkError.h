#pragma once

#include "domain/errors/AuthError.h"

#include <QCoro/QCoroTask>

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

namespace lexo {

// A failure inside the identity layer (the REST client, the Google sign-in flow). It stays inside
// LexoPlatform: every operation of IdentitySdk and GoogleSignIn turns it into the AuthError of that
// operation (toAuthError) before it leaves. Its description is safe to log (never a token, code or
// address) and becomes the AuthError's detail.
class IdentitySdkError : public std::exception {
public:
    enum class Code {
        cancelled, // the user cancelled, or the sign-in timed out (the SDK's cancel code)
        network, // the service could not be reached
        rejected, // the service answered with an error
        invalidResponse, // the answer could not be read
        notSignedIn, // the operation needs a current user
        configuration, // the configuration is missing or unusable
    };

    // What was being done when the failure happened; it decides the AuthError.
    enum class Operation { anonymousSignIn, customTokenSignIn, appleSignIn, googleSignIn, idToken, signOut };

    IdentitySdkError(Code code, QString description);

    [[nodiscard]] Code code() const { return m_code; }
    [[nodiscard]] QString description() const { return m_description; }
    [[nodiscard]] const char *what() const noexcept override;

    // The sign-in kinds' failure with the description as detail (a cancelled Google sign-in is
    // googleSignInCancelled); for an ID token or a sign-out, AuthError::unknown.
    [[nodiscard]] AuthError toAuthError(Operation operation) const;

    // The result of `task`, with an IdentitySdkError mapped by toAuthError.
    template <typename T> static QCoro::Task<T> mapped(QCoro::Task<T> task, Operation operation)
    {
        std::optional<AuthError> failure;
        try {
            co_return co_await std::move(task);
        } catch (const IdentitySdkError &error) {
            failure = error.toAuthError(operation);
        }
        throw *failure;
    }

private:
    Code m_code;
    QString m_description;
    QByteArray m_what;
};

} // namespace lexo
