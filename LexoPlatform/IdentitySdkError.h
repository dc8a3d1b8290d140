#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace lexo {

// A failure of the identity SDK or of the Google sign-in flow. Only the identity session catches it
// and turns it into an AuthError; its description is safe to log (never a token, code or address).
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

    IdentitySdkError(Code code, QString description);

    [[nodiscard]] Code code() const { return m_code; }
    [[nodiscard]] QString description() const { return m_description; }
    [[nodiscard]] const char *what() const noexcept override;

private:
    Code m_code;
    QString m_description;
    QByteArray m_what;
};

} // namespace lexo
