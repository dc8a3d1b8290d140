#pragma once

#include <QString>

namespace lexo {

class L10nBundle;
class LocaleState;

// The sign-in screens' texts by key, in the module's own bundle.
class AccountsTexts {
public:
    AccountsTexts() = delete;

    [[nodiscard]] static const L10nBundle &bundle();
    // The resend row while the countdown runs: "42 秒后可重发".
    [[nodiscard]] static QString resendCountdown(int seconds, const LocaleState &locale);
    // The toast after the server ended the signed-in session.
    [[nodiscard]] static QString signedOutByServer(const LocaleState &locale);
    [[nodiscard]] static QString resendCountdown(int seconds, const QString &language);
};

} // namespace lexo
