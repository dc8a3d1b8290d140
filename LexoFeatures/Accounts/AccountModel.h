#pragma once

#include "LexoPlatform/ErrorState.h"
#include "LexoServices/identity/LexoAuthState.h"
#include "LexoServices/identity/SessionOnDemand.h"
#include "LexoServices/streams/AsyncStream.h"

#include "domain/errors/LexoError.h"

#include <QCoro/QCoroTask>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <memory>
#include <optional>

namespace lexo {

class AccountServicing;
class Clock;
class LocaleState;
class SignedOutCleaning;

// What the account models of both editions share: the identity session's state as last received
// from its stream, whether an account operation runs, and how the last one failed. Screens read
// account state only here, never from an identity service. It is also the session screens ask for
// when they find none.
class AccountModel : public QObject, public SessionOnDemand {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the account model of an edition")
    Q_PROPERTY(bool hasSession READ hasSession NOTIFY stateChanged)
    Q_PROPERTY(bool isAnonymous READ isAnonymous NOTIFY stateChanged)
    Q_PROPERTY(bool isSignedIn READ isSignedIn NOTIFY stateChanged)
    Q_PROPERTY(QString uid READ uid NOTIFY stateChanged)
    Q_PROPERTY(QString email READ email NOTIFY stateChanged)
    Q_PROPERTY(QString displayName READ displayName NOTIFY stateChanged)
    Q_PROPERTY(bool isWorking READ isWorking NOTIFY isWorkingChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY lastErrorChanged)
    Q_PROPERTY(lexo::ErrorState lastError READ lastErrorState NOTIFY lastErrorChanged)

public:
    ~AccountModel() override;

    [[nodiscard]] const LexoAuthState &state() const { return m_state; }
    // A state has been received.
    [[nodiscard]] bool isKnown() const { return m_state.kind() != LexoAuthState::Kind::unknown; }
    // Anonymous or signed in.
    [[nodiscard]] bool hasSession() const override { return m_state.hasUser(); }
    [[nodiscard]] bool isAnonymous() const { return m_state.kind() == LexoAuthState::Kind::anonymous; }
    [[nodiscard]] bool isSignedIn() const { return m_state.kind() == LexoAuthState::Kind::signedIn; }
    [[nodiscard]] QString uid() const { return m_state.uid().value_or(QString()); }
    [[nodiscard]] QString email() const { return m_state.email().value_or(QString()); }
    [[nodiscard]] QString displayName() const { return m_state.displayName().value_or(QString()); }
    [[nodiscard]] bool isWorking() const { return m_isWorking; }
    [[nodiscard]] const LexoError *lastError() const { return m_lastError.get(); }
    [[nodiscard]] bool hasError() const { return m_lastError != nullptr; }
    // The failure as shown: its message and hint, empty without one.
    [[nodiscard]] ErrorState lastErrorState() const;
    // The state follower has been started (it runs until the service's stream ends).
    [[nodiscard]] bool isFollowing() const { return m_isFollowing; }

    // The language the sign-in screens' texts are looked up in.
    [[nodiscard]] const LocaleState &locale() const { return m_locale; }
    // The clock of the login models' resend countdown.
    [[nodiscard]] Clock &clock() const { return m_clock; }

    // Starts following the identity state; only the first call does anything.
    void start();

    // Start an operation for a screen; the tasks below are the same operations for callers that
    // wait on them.
    Q_INVOKABLE void signOut();
    Q_INVOKABLE void deleteAccount();
    // The edition's sign-out; never throws, a failure lands in `lastError`.
    virtual QCoro::Task<> runSignOut() = 0;
    // The edition's account deletion: true when the backend accepted it; never throws.
    virtual QCoro::Task<bool> runDeleteAccount() = 0;
    // A screen that needs a session found none: the edition tries for one again, if it does so on
    // demand. Returns at once.
    void sessionNeeded() override { }

    // A failure as stored: a LexoError unchanged, anything else AuthError::unknown with its text.
    [[nodiscard]] static std::unique_ptr<LexoError> mappedError(const std::exception_ptr &failure);

Q_SIGNALS:
    void stateChanged();
    void isWorkingChanged();
    void lastErrorChanged();
    // The result of a deletion started by deleteAccount().
    void deleteAccountFinished(bool accepted);

protected:
    // Everything given outlives the model; `onSignedOut` may be null.
    AccountModel(AccountServicing &accountService, Clock &clock, const LocaleState &locale,
        SignedOutCleaning *onSignedOut, QObject *parent);

    // The application's sign-out clean-up, if any.
    [[nodiscard]] SignedOutCleaning *signedOutCleaning() const { return m_onSignedOut; }

    // The edition's identity state stream, asked for once by start().
    [[nodiscard]] virtual AsyncStream<LexoAuthState> openStateStream() = 0;
    // Runs in the follower for each state after it is stored; the next state waits for it.
    virtual QCoro::Task<> afterState(LexoAuthState state) = 0;

    void setWorking(bool working);
    // Notifies on every write, an equal one included.
    void setLastError(std::unique_ptr<LexoError> error);
    // Ends an operation: `isWorking` false.
    virtual void finishWork();
    // The first step of a deletion in both editions: starts the operation and asks the backend to
    // delete the account. True when it accepted; otherwise the failure is in `lastError` and the
    // operation has ended. Only the service is used across the wait.
    QCoro::Task<bool> deleteOnBackend();

private:
    void setState(const LexoAuthState &state);
    static QCoro::Task<> follow(QPointer<AccountModel> self);

    AccountServicing &m_accountService;
    Clock &m_clock;
    const LocaleState &m_locale;
    SignedOutCleaning *m_onSignedOut;
    LexoAuthState m_state = LexoAuthState::unknown();
    bool m_isWorking = false;
    std::unique_ptr<LexoError> m_lastError;
    bool m_isFollowing = false;
    // Held here so that the model's end closes it, which ends the follower's wait.
    std::optional<AsyncStream<LexoAuthState>> m_stateStream;
};

} // namespace lexo
