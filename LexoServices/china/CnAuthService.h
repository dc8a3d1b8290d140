#pragma once

#include "LexoServices/china/CnAccessTokenProviding.h"
#include "LexoServices/china/CnTokenSet.h"
#include "LexoServices/identity/AuthStateBroadcaster.h"
#include "LexoServices/identity/IdentitySessioning.h"
#include "LexoServices/identity/LexoAuthState.h"

#include "LexoPlatform/MonotonicClock.h"
#include "LexoServices/api/ReconnectPolicy.h"
#include "LexoServices/streams/DelaySlot.h"

#include "domain/core/AsyncTurns.h"
#include "domain/core/SharedTask.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QRandomGenerator;

namespace lexo {

class CnOtpClienting;
class CnTokenStoring;
class ConnectivityWatching;

// The China edition's identity session: the token set in the keychain, an anonymous pair when there
// is none, SMS login, a valid access token for every request (one shared refresh, 60 s before
// expiry) and sign-out. Publishes LexoAuthState: unknown until the stored set has been read, which
// starts with the service; every operation waits for that read. A look at the stored set and the
// write that depends on it are one turn (`AsyncTurns`), so a login saved while a refresh awaits the
// store is never overwritten or cleared by it. Never throws errors of its own.
//
// Once a session was asked for (`ensureSession`, after onboarding), one failed anonymous attempt does
// not leave the application without a session: the service tries again by itself, backing off while
// its own attempts fail (1 s doubling to 60 s, each wait drawn from its upper half so that clients
// refused together do not come back together), and at once when the network comes back after being
// away, the back-off then begun anew. Within the wait a request that finds no session
// (`sessionNeeded`) is answered at once with none, unless an attempt is under way, whose answer it
// then shares; an explicit ask (`ensureSession`, a user's action) always tries, and its failure
// leaves the waiting retry where it was. A stored set ends the back-off.
class CnAuthService final : public CnAccessTokenProviding, public IdentitySessioning {
public:
    // Unix time in seconds.
    using UnixTime = std::function<double()>;

    // `apiBaseURL` only names the backend in the log line of a failed anonymous sign-in. Without
    // `clock` the back-off runs on the system's monotonic clock; without `connectivity` only the
    // back-off brings the next attempt; without `random` its waits are drawn from the system's
    // generator.
    CnAuthService(CnOtpClienting &client, CnTokenStoring &store, QUrl apiBaseURL, UnixTime unixTime = {},
        Clock *clock = nullptr, ConnectivityWatching *connectivity = nullptr, QRandomGenerator *random = nullptr);
    ~CnAuthService() override;
    CnAuthService(const CnAuthService &) = delete;
    CnAuthService &operator=(const CnAuthService &) = delete;

    [[nodiscard]] const LexoAuthState &state() const override { return m_broadcaster.state(); }
    [[nodiscard]] AsyncStream<LexoAuthState> stateStream() override;
    [[nodiscard]] AsyncStream<UserChange> userChanges() override { return m_broadcaster.userChanges(); }

    // Completes once the set stored by the last run has been read (and the state published).
    QCoro::Task<> restored();
    // Returns once a set is stored or one anonymous attempt has ended; concurrent callers share it.
    QCoro::Task<> ensureSession();
    // Something needs a session: as ensureSession() once one was asked for and outside the
    // back-off; otherwise returns at once.
    QCoro::Task<> sessionNeeded();
    QCoro::Task<> signInAnonymously();
    // Throws what the verify request throws, unchanged.
    QCoro::Task<> login(QString phone, QString code);
    QCoro::Task<std::optional<QString>> validAccessToken(bool forceRefresh) override;
    [[nodiscard]] std::unique_ptr<LexoError> missingSessionError() const override;
    // Clears the stored set and publishes signedOut before it returns.
    QCoro::Task<> signOut() override;
    QCoro::Task<std::optional<QString>> refresh(CnTokenSet set);
    void setState(const LexoAuthState &state);

    // First three and last four user-perceived characters around "****"; shorter than 8 unchanged.
    [[nodiscard]] static QString maskPhoneNumber(const QString &phone);
    [[nodiscard]] static LexoAuthState deriveState(const CnTokenSet &set);

private:
    [[nodiscard]] double now() const { return m_unixTime(); }
    // The stored set no longer holds the refresh token a request was made with.
    QCoro::Task<bool> sessionChanged(QString usedRefreshToken);
    QCoro::Task<bool> restore();
    // The anonymous attempt, shared by concurrent callers. A failure, once a session was asked for,
    // backs off and schedules the next attempt.
    QCoro::Task<> attemptAnonymous();
    void scheduleRetry();
    // A set was stored: no back-off, no retry waiting, nothing the server ended.
    void sessionStored();
    // The network came back after being away: a retry that waits runs now, with the back-off begun
    // anew. Any other report of the network changes nothing.
    void connectivityChanged();

    CnOtpClienting &m_client;
    CnTokenStoring &m_store;
    QUrl m_apiBaseURL;
    UnixTime m_unixTime;
    MonotonicClock m_systemClock;
    Clock &m_clock;
    ConnectivityWatching *m_connectivity;
    // A session was asked for: from then on a need for one tries again.
    bool m_sessionWanted = false;
    // The server ended the last session (its refresh was rejected) and no set was stored since.
    bool m_endedByServer = false;
    QRandomGenerator *m_random;
    // The network was away at its last report.
    bool m_networkAway = false;
    ReconnectPolicy m_anonymousBackoff { 0, 1.0, 60.0, 2.0, 0.5 };
    // The context of the retry and of the connectivity watch: both end with the service.
    QObject m_retryContext;
    // The next anonymous attempt after a failure; while it waits, the back-off holds.
    DelaySlot m_anonymousRetry { &m_retryContext, m_clock };
    AuthStateBroadcaster m_broadcaster;
    std::optional<SharedTask<std::optional<QString>>> m_refreshTask;
    qint64 m_refreshGeneration = 0;
    std::optional<SharedTask<bool>> m_anonymousTask;
    AsyncTurns m_turns;
    // Reset first when the service goes: its restore, started by the constructor, then stops.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::optional<SharedTask<bool>> m_restoring;
};

} // namespace lexo
