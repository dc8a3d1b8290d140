#pragma once

#include "LexoFeatures/Accounts/AccountModel.h"

#include <QCoro/QCoroTask>

#include <QtQml/qqmlregistration.h>

namespace lexo {

class AccountServicing;
class Clock;
class LocaleState;
class FirebaseAuthService;
class OTPing;
class SignedOutCleaning;

// The global edition's account model: mirrors the hosted identity session (anonymous, Google or
// e-mail account), restarts an anonymous session when it finds none while idle, and runs Google
// sign-in, sign-out and account deletion. Sign-out and deletion run the sign-out clean-up whenever
// the account's session has ended, so nothing of it stays on the device. Operations never throw:
// they end with `isWorking` false and their failure in `lastError`.
class AccountViewModel final : public lexo::AccountModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the composition root")
    Q_PROPERTY(bool showingOTPSheet READ showingOTPSheet WRITE setShowingOTPSheet NOTIFY showingOTPSheetChanged)
    Q_PROPERTY(bool isSigningInWithGoogle READ isSigningInWithGoogle NOTIFY isSigningInWithGoogleChanged)
    Q_PROPERTY(QString appleEmailHint READ appleEmailHint NOTIFY appleEmailHintChanged)

public:
    // Everything given outlives the model; `onSignedOut` may be null.
    AccountViewModel(FirebaseAuthService &auth, OTPing &otp, AccountServicing &accountService, Clock &clock,
        const LocaleState &locale, SignedOutCleaning *onSignedOut, QObject *parent = nullptr);
    ~AccountViewModel() override;

    // The e-mail code sheet is presented: the sign-in chooser sets and clears it, the model never.
    [[nodiscard]] bool showingOTPSheet() const { return m_showingOTPSheet; }
    void setShowingOTPSheet(bool showing);

    // A Google sign-in runs (it waits for the user in the browser).
    [[nodiscard]] bool isSigningInWithGoogle() const { return m_isSigningInWithGoogle; }
    // Where the phone edition shows its sign-in methods, as the chooser's last line.
    [[nodiscard]] QString appleEmailHint() const;

    // What the e-mail code login is built over.
    [[nodiscard]] FirebaseAuthService &auth() const { return m_auth; }
    [[nodiscard]] OTPing &otp() const { return m_otp; }

    // Start an operation for a screen; the tasks are the same operations for callers that wait.
    Q_INVOKABLE void signInWithGoogle();
    // Ends a Google sign-in that waits in the browser as a cancel: no error is shown.
    Q_INVOKABLE void cancelGoogleSignIn();
    QCoro::Task<> runSignInWithGoogle();
    QCoro::Task<> runSignOut() override;
    // True when the backend accepted the deletion.
    QCoro::Task<bool> runDeleteAccount() override;

Q_SIGNALS:
    void showingOTPSheetChanged();
    void isSigningInWithGoogleChanged();
    void appleEmailHintChanged();

protected:
    AsyncStream<LexoAuthState> openStateStream() override;
    QCoro::Task<> afterState(LexoAuthState state) override;
    // Also restarts the session if it was found missing meanwhile and still is.
    void finishWork() override;

private:
    static QCoro::Task<> restartAnonymousSession(QPointer<AccountViewModel> self);
    void setSigningInWithGoogle(bool running);

    FirebaseAuthService &m_auth;
    OTPing &m_otp;
    bool m_showingOTPSheet = false;
    bool m_isSigningInWithGoogle = false;
    bool m_restartWhenIdle = false;
};

} // namespace lexo
