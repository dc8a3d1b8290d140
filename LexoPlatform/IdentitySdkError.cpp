/*
 * Holds an identity failure as code plus description and translates it into the AuthError of the
 * operation that failed.
 */
#include "LexoPlatform/IdentitySdkError.h"

namespace lexo {

// The UTF-8 copy is kept as a member so that the pointer from what() stays valid as long as the
// exception; it reads m_description, which must therefore be declared before it.
IdentitySdkError::IdentitySdkError(Code code, QString description)
    : m_code(code)
    , m_description(std::move(description))
    , m_what(m_description.toUtf8())
{
}

const char *IdentitySdkError::what() const noexcept
{
    return m_what.constData();
}

AuthError IdentitySdkError::toAuthError(Operation operation) const
{
    switch (operation) {
    case Operation::anonymousSignIn:
        return AuthError::anonymousAuthFailed(m_description);
    case Operation::customTokenSignIn:
        return AuthError::customTokenSignInFailed(m_description);
    case Operation::appleSignIn:
        if (m_code == Code::cancelled)
            return AuthError::appleSignInCancelled();
        return AuthError::appleSignInFailed(m_description);
    case Operation::googleSignIn:
        if (m_code == Code::cancelled)
            return AuthError::googleSignInCancelled();
        return AuthError::googleSignInFailed(m_description);
    case Operation::idToken:
    case Operation::signOut:
        break;
    }
    // Reached for idToken and signOut whatever the code, cancelled included.
    return AuthError::unknown(m_description);
}

} // namespace lexo
