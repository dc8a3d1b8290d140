#pragma once

#include "LexoFeatures/Accounts/AccountModel.h"

#include <QCoro/QCoroTask>

#include <QtQml/qqmlregistration.h>

namespace lexo {

class AccountServicing;
class Clock;
class LocaleState;
class CnAuthService;
class CnOtpClienting;
class SignedOutCleaning;

// The China edition's account model: mirrors the SMS-login session and runs sign-out and account
// deletion. It asks for an anonymous session only once the application has bootstrapped after
// onboarding, and again after every sign-out. It follows its service from construction on.
class CnAccountViewModel final : public lexo::AccountModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the composition root")

public:
    // Everything given outlives the model; `onSignedOut` may be null.
    CnAccountViewModel(CnAuthService &auth, CnOtpClienting &otp, AccountServicing &accountService, Clock &clock,
        const LocaleState &locale, SignedOutCleaning *onSignedOut, QObject *parent = nullptr);
    ~CnAccountViewModel() override;

    // The application has asked for a session at least once; never false again.
    [[nodiscard]] bool hasBootstrapped() const { return m_hasBootstrapped; }
    // The masked number of a signed-in user, else none.
    [[nodiscard]] std::optional<QString> maskedPhone() const;
    [[nodiscard]] QString maskedPhoneText() const { return maskedPhone().value_or(QString()); }

    // What the SMS login is built over.
    [[nodiscard]] CnAuthService &auth() const { return m_auth; }
    [[nodiscard]] CnOtpClienting &otp() const { return m_otp; }

    // Returns once the service has a session or one anonymous attempt ended.
    QCoro::Task<> bootstrap();
    // Never fails.
    QCoro::Task<> runSignOut() override;
    // True when the backend accepted the deletion.
    QCoro::Task<bool> runDeleteAccount() override;
    // An anonymous sign-in, once the application asked for a session (after onboarding).
    void sessionNeeded() override;
    // Something offers the user the sign-in (the notice that the server ended it): whoever shows the
    // sign-in sheet opens it.
    void askForSignIn() { Q_EMIT signInAsked(); }

Q_SIGNALS:
    // The server ended the signed-in session (its refresh token was rejected) and the sign-out
    // clean-up has run: the user is told once.
    void signedOutByServer();
    void signInAsked();
    // An anonymous sign-in the model asked for ended without a session: parts that wait for one
    // show that it is missing instead of waiting on.
    void sessionRefused();

protected:
    AsyncStream<LexoAuthState> openStateStream() override;
    QCoro::Task<> afterState(LexoAuthState state) override;

private:
    void markBootstrapped();
    // Asks the service for a session; tells `sessionRefused` when the attempt ended without one. Only
    // the service is used across the wait.
    static QCoro::Task<> askForSession(QPointer<CnAccountViewModel> self, CnAuthService &auth);
    // Sign-out, clean-up and a new anonymous session: the end of both sign-out and deletion.
    static QCoro::Task<> endSession(
        QPointer<CnAccountViewModel> self, CnAuthService &auth, SignedOutCleaning *onSignedOut);

    CnAuthService &m_auth;
    CnOtpClienting &m_otp;
    bool m_hasBootstrapped = false;
    // The state before the current one was a signed-in user's.
    bool m_wasSignedIn = false;
};

} // namespace lexo
