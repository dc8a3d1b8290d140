#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace lexo {

// The desktop Google sign-in: asks the user in the system browser and returns Google's tokens.
class GoogleSignIn {
public:
    struct GoogleUser {
        std::optional<QString> idToken;
        QString accessToken;
    };

    virtual ~GoogleSignIn() = default;

    [[nodiscard]] virtual bool hasConfiguration() const = 0;
    virtual void configure(const QString &clientId) = 0;
    // Throws AuthError: googleSignInCancelled for a user cancel or the time limit, else
    // googleSignInFailed with what went wrong as its detail.
    virtual QCoro::Task<GoogleUser> signIn() = 0;
    // Ends a sign-in in progress as cancelled (closing the browser tab tells us nothing).
    virtual void cancel() = 0;
};

} // namespace lexo
