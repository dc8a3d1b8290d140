/*
 * Keeps one stored token set and the published state derived from it in step while restore,
 * anonymous sign-in, login, refresh and sign-out overlap. Login, sign-out and token requests first
 * wait for the restore begun by the constructor. Requests to the server go out without a turn; one
 * is taken from m_turns only for the store access that follows. The store is written before the
 * state is published, so a listener reacting to the state finds a matching store.
 * validAccessToken() falls back to the shared anonymous attempt when nothing is stored, and to the
 * shared refresh when the token is too old.
 */
#include "LexoServices/china/CnAuthService.h"

#include "LexoServices/china/CnJwtPayload.h"
#include "LexoServices/china/CnOtpClient.h"
#include "LexoServices/china/CnTokenStoring.h"

#include "LexoPlatform/ConnectivityWatching.h"
#include "LexoPlatform/LexoLog.h"

#include "domain/errors/AuthError.h"
#include "domain/errors/ErrorDescription.h"
#include "domain/errors/NetworkError.h"

#include <QDateTime>
#include <QTextBoundaryFinder>

#include <utility>

namespace lexo {

namespace {

// Fractional seconds, so 1500 ms gives 1.5; used when the constructor is given an empty unixTime.
double systemUnixTime()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

QString uidText(const LexoAuthState &state)
{
    return state.uid().value_or(QStringLiteral("-"));
}

QStringList graphemes(const QString &text)
{
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // Each boundary closes the piece that began at start; -1 after the last one ends the loop, and
    // an empty text yields an empty list.
    while (finder.toNextBoundary() != -1) {
        out.append(text.mid(start, finder.position() - start));
        start = finder.position();
    }
    return out;
}

// Turns the server's lifetime into a moment: with now at 1000 and expiresIn at 3600 the access
// token expires at 4600. The phone number is the caller's to supply: none for an anonymous
// session, the entered one for a login, the old set's for a refresh.
CnTokenSet tokenSetOf(const CnTokenPairResponse &answer, double now, std::optional<QString> phone)
{
    return { answer.accessToken, answer.refreshToken, now + answer.expiresIn, std::move(phone) };
}

} // namespace

CnAuthService::CnAuthService(CnOtpClienting &client, CnTokenStoring &store, QUrl apiBaseURL, UnixTime unixTime,
    Clock *clock, ConnectivityWatching *connectivity, QRandomGenerator *random)
    : m_client(client)
    , m_store(store)
    , m_apiBaseURL(std::move(apiBaseURL))
    , m_unixTime(unixTime ? std::move(unixTime) : UnixTime(&systemUnixTime))
    , m_clock(clock ? *clock : m_systemClock)
    , m_connectivity(connectivity)
    , m_random(random)
    , m_networkAway(connectivity && connectivity->isOffline())
    , m_broadcaster(LexoAuthState::unknown())
{
    // m_networkAway already holds the present condition, so a service started offline takes the
    // first report of a network as a return.
    if (m_connectivity) {
        QObject::connect(
            m_connectivity, &ConnectivityWatching::changed, &m_retryContext, [this] { connectivityChanged(); });
    }
    // Comes last because the task starts running at once and uses the store, the turns and the
    // broadcaster.
    m_restoring.emplace(restore());
}

CnAuthService::~CnAuthService()
{
    m_alive.reset();
}

AsyncStream<LexoAuthState> CnAuthService::stateStream()
{
    return m_broadcaster.stream();
}

void CnAuthService::setState(const LexoAuthState &state)
{
    m_broadcaster.setState(state);
}

// Yields true once the state is published, false when the service went while the store was being
// read or cleared.
QCoro::Task<bool> CnAuthService::restore()
{
    const std::weak_ptr<bool> alive = m_alive;
    QCoro::Task<AsyncTurns::Turn> taking = m_turns.take();
    const AsyncTurns::Turn turn = co_await std::move(taking);
    QCoro::Task<std::optional<CnTokenSet>> loading = m_store.load();
    const std::optional<CnTokenSet> set = co_await std::move(loading);
    if (alive.expired())
        co_return false;
    const LexoAuthState restored = set ? deriveState(*set) : LexoAuthState::signedOut();
    // A set without a resolvable uid counts as no session; it is removed so that later loads do
    // not hand out its token.
    if (set && restored == LexoAuthState::signedOut()) {
        QCoro::Task<> clearing = m_store.clear();
        co_await std::move(clearing);
        if (alive.expired())
            co_return false;
    }
    m_broadcaster.setState(restored);
    co_return true;
}

QCoro::Task<> CnAuthService::restored()
{
    const SharedTask<bool> restoring = *m_restoring;
    QCoro::Task<bool> waiting = restoring.result();
    (void)co_await std::move(waiting);
}

QCoro::Task<> CnAuthService::ensureSession()
{
    // Not taken back by a sign-out: from here on a request without a session may start an attempt,
    // and a failed attempt may schedule the next.
    m_sessionWanted = true;
    co_await attemptAnonymous();
}

QCoro::Task<> CnAuthService::sessionNeeded()
{
    if (!m_sessionWanted)
        co_return;
    // Within the back-off the last failure stands: no request; the retry comes when it is over. An
    // attempt under way (a user's ask) answers this request too.
    const bool attempting = m_anonymousTask && !m_anonymousTask->isDone();
    if (m_anonymousRetry.isPending() && !attempting)
        co_return;
    co_await attemptAnonymous();
}

QCoro::Task<> CnAuthService::attemptAnonymous()
{
    // Also started by the retry, which nobody awaits: nothing of the service is touched once it went.
    const std::weak_ptr<bool> alive = m_alive;
    co_await restored();
    if (alive.expired())
        co_return;
    // The restore may have found a set, or a login may have saved one meanwhile; then there is
    // nothing to attempt.
    QCoro::Task<std::optional<CnTokenSet>> looking = m_store.load();
    const bool hasSet = (co_await std::move(looking)).has_value();
    if (hasSet || alive.expired())
        co_return;
    // Nothing is awaited between this check and the emplace below, so two callers cannot both
    // start an attempt.
    if (m_anonymousTask && !m_anonymousTask->isDone()) {
        const SharedTask<bool> running = *m_anonymousTask;
        co_await running.result();
        co_return;
    }
    // The service is passed as a parameter, not captured: the closure is gone when this statement
    // ends, while a parameter lives on in the coroutine's frame.
    m_anonymousTask.emplace([](CnAuthService *self) -> QCoro::Task<bool> {
        const std::weak_ptr<bool> alive = self->m_alive;
        co_await self->signInAnonymously();
        if (alive.expired())
            co_return false;
        // signInAnonymously() swallows its failures, so the store decides the outcome. A set that
        // a login saved meanwhile counts as success too.
        QCoro::Task<std::optional<CnTokenSet>> loading = self->m_store.load();
        const bool stored = (co_await std::move(loading)).has_value();
        if (alive.expired())
            co_return false;
        // Only a failure with no retry waiting starts the next wait: a user's ask within the wait
        // neither lengthens the back-off nor moves the retry.
        if (!stored && self->m_sessionWanted && !self->m_anonymousRetry.isPending())
            self->scheduleRetry();
        co_return stored;
    }(this));
    const SharedTask<bool> mine = *m_anonymousTask;
    co_await mine.result();
    if (!alive.expired())
        m_anonymousTask.reset();
}

void CnAuthService::scheduleRetry()
{
    const std::chrono::milliseconds delay = m_anonymousBackoff.nextDelay(m_random);
    LexoLog::notice(
        LexoLog::auth(), u"CN anonymous sign-in · next try in %{public}s ms", { QString::number(delay.count()) });
    // The attempt never throws; whoever waits for a session hears it through the state.
    m_anonymousRetry.start(delay, [this] { (void)attemptAnonymous(); });
}

void CnAuthService::sessionStored()
{
    m_anonymousBackoff.attempt = 0;
    m_anonymousRetry.cancel();
    m_endedByServer = false;
}

void CnAuthService::connectivityChanged()
{
    // Only the change from away to back counts. The exchange hands out the old value while storing
    // the new one, so a second online report in a row finds wasAway false and stops below.
    const bool wasAway = std::exchange(m_networkAway, m_connectivity->isOffline());
    if (m_networkAway || !wasAway || !m_anonymousRetry.isPending())
        return;
    LexoLog::notice(LexoLog::auth(), u"CN anonymous sign-in · network back · trying now");
    // The waiting retry is cancelled before the attempt; if it were still pending, a failure of
    // this attempt would not schedule a new wait from the restarted back-off.
    m_anonymousBackoff.attempt = 0;
    m_anonymousRetry.cancel();
    (void)attemptAnonymous();
}

QCoro::Task<> CnAuthService::signInAnonymously()
{
    co_await restored();
    // Looked at here to spare the request, and again within the turn because a login can finish
    // while the request is out.
    if (co_await m_store.load())
        co_return;
    try {
        const CnTokenPairResponse answer = co_await m_client.signInAnonymously();
        const CnTokenSet set = tokenSetOf(answer, now(), std::nullopt);
        // Taken only after the answer, so a slow request does not hold up a login or a sign-out.
        QCoro::Task<AsyncTurns::Turn> taking = m_turns.take();
        const AsyncTurns::Turn turn = co_await std::move(taking);
        if (co_await m_store.load()) {
            LexoLog::notice(LexoLog::auth(), u"CN anonymous result discarded · session appeared mid-flight");
            co_return;
        }
        co_await m_store.save(set);
        sessionStored();
        setState(deriveState(set));
        LexoLog::notice(LexoLog::auth(), u"CN anonymous session issued · uid=%{private}s", { uidText(state()) });
    } catch (const NetworkError &error) {
        // These kinds mean that no answer came, so they are logged as a notice; the others are
        // errors and name the backend. None is rethrown: callers see from the store whether a
        // session exists.
        const auto kind = error.kind();
        if (kind == NetworkError::Kind::timeout || kind == NetworkError::Kind::noConnection
            || kind == NetworkError::Kind::cancelled) {
            LexoLog::notice(
                LexoLog::auth(), u"CN anonymous sign-in unreachable · will retry · %{public}s", { error.code() });
        } else {
            LexoLog::error(LexoLog::auth(), u"CN anonymous sign-in failed · %{public}s · apiBase=%{public}s",
                { error.code(), m_apiBaseURL.toString() });
        }
    } catch (const std::exception &error) {
        LexoLog::error(LexoLog::auth(), u"CN anonymous sign-in failed · %{public}s", { errorDescription(error) });
    }
}

QCoro::Task<> CnAuthService::login(QString phone, QString code)
{
    co_await restored();
    std::optional<QString> bearer;
    // An anonymous user's token accompanies the code. It is fetched before the turn is taken,
    // because validAccessToken() may run a refresh, which needs a turn itself and would wait for
    // the one held here.
    if (state().kind() == LexoAuthState::Kind::anonymous)
        bearer = co_await validAccessToken(false);
    // A failed check throws from here, before anything is saved or published.
    const CnTokenPairResponse answer = co_await m_client.verifySMS(phone, code, bearer);
    const CnTokenSet set = tokenSetOf(answer, now(), phone);
    QCoro::Task<AsyncTurns::Turn> taking = m_turns.take();
    const AsyncTurns::Turn turn = co_await std::move(taking);
    co_await m_store.save(set);
    m_refreshTask.reset(); // a refresh still out will find the new set and drop its answer
    sessionStored();
    setState(deriveState(set));
    LexoLog::notice(LexoLog::auth(), u"CN login succeeded · uid=%{private}s", { uidText(state()) });
}

QCoro::Task<std::optional<QString>> CnAuthService::validAccessToken(bool forceRefresh)
{
    co_await restored();
    std::optional<CnTokenSet> set = co_await m_store.load();
    if (!set) {
        QCoro::Task<> needing = sessionNeeded();
        co_await std::move(needing);
        set = co_await m_store.load();
        // A session just issued needs no refresh, not even a forced one.
        if (set)
            co_return std::optional<QString>(set->accessToken);
    }
    if (!set)
        co_return std::nullopt;
    // A token expiring at 4600 with a leeway of 60 s is returned as it is at 4500 and renewed at
    // 4550. Forcing skips the check, for a token the clock still calls valid.
    if (!forceRefresh && set->isAccessValid(now(), CnTokenSet::expiryLeeway))
        co_return std::optional<QString>(set->accessToken);
    // Callers arriving during a refresh, forced or not, share its result, so the same refresh
    // token is not sent twice at once.
    if (m_refreshTask && !m_refreshTask->isDone()) {
        const SharedTask<std::optional<QString>> running = *m_refreshTask;
        co_return co_await running.result();
    }
    // login() and signOut() drop m_refreshTask, after which another caller may start a newer one.
    // The number keeps an older waiter from resetting that: holding 1 while the member says 2, it
    // leaves the task alone.
    const qint64 generation = ++m_refreshGeneration;
    m_refreshTask.emplace(refresh(*set));
    const SharedTask<std::optional<QString>> mine = *m_refreshTask;
    const std::optional<QString> token = co_await mine.result();
    if (m_refreshGeneration == generation)
        m_refreshTask.reset();
    co_return token;
}

std::unique_ptr<LexoError> CnAuthService::missingSessionError() const
{
    if (state().hasUser())
        return nullptr;
    if (m_endedByServer)
        return AuthError::tokenExpired().clone();
    return AuthError::sessionUnavailable().clone();
}

QCoro::Task<> CnAuthService::signOut()
{
    co_await restored();
    // A refresh already in its turn finishes saving first and its set is then cleared; one that
    // gets its turn later finds the store empty and drops its answer.
    QCoro::Task<AsyncTurns::Turn> taking = m_turns.take();
    const AsyncTurns::Turn turn = co_await std::move(taking);
    co_await m_store.clear();
    m_refreshTask.reset();
    m_endedByServer = false; // the user ended it
    setState(LexoAuthState::signedOut());
    LexoLog::notice(LexoLog::auth(), u"CN signed out");
}

// Call it with a turn held, so that its answer is still true when the caller writes. An empty
// store counts as changed, which covers a sign-out during the request.
QCoro::Task<bool> CnAuthService::sessionChanged(QString usedRefreshToken)
{
    const std::optional<CnTokenSet> stored = co_await m_store.load();
    if (stored && stored->refreshToken == usedRefreshToken)
        co_return false;
    LexoLog::notice(LexoLog::auth(), u"CN refresh result discarded · session changed mid-flight");
    co_return true;
}

QCoro::Task<std::optional<QString>> CnAuthService::refresh(CnTokenSet set)
{
    CnTokenPairResponse answer;
    bool rejected = false;
    try {
        answer = co_await m_client.refreshToken(set.refreshToken);
    } catch (const NetworkError &error) {
        // Only a 401 ends the session. A 500, a timeout or another failure keeps the tokens and
        // yields none for now, so a later request can try again.
        if (error.kind() != NetworkError::Kind::httpStatus || error.status() != 401) {
            LexoLog::notice(
                LexoLog::auth(), u"CN refresh transient failure · keep tokens · %{public}s", { error.code() });
            co_return std::nullopt;
        }
        // C++ allows no co_await inside a catch handler, so the rejection is only noted here and
        // acted on below, once the turn is held.
        rejected = true;
    } catch (const std::exception &error) {
        LexoLog::notice(
            LexoLog::auth(), u"CN refresh transient failure · keep tokens · %{public}s", { errorDescription(error) });
        co_return std::nullopt;
    }
    QCoro::Task<AsyncTurns::Turn> taking = m_turns.take();
    const AsyncTurns::Turn turn = co_await std::move(taking);
    // A rejection of a token that is no longer the stored one says nothing about the session a login
    // saved meanwhile: it must not sign that session out, nor may a renewal replace it.
    if (co_await sessionChanged(set.refreshToken))
        co_return std::nullopt;
    if (rejected) {
        LexoLog::error(LexoLog::auth(), u"CN refresh rejected · status=%{public}ld · signing out", { 401 });
        co_await m_store.clear();
        // Set before the state is published, so that whoever reacts to signedOut by calling
        // missingSessionError() gets tokenExpired.
        m_endedByServer = true;
        setState(LexoAuthState::signedOut());
        co_return std::nullopt;
    }
    // The phone number is carried over because deriveState() uses it for the display name and as
    // the fallback uid.
    const CnTokenSet renewed = tokenSetOf(answer, now(), set.phoneNumber);
    co_await m_store.save(renewed);
    // An anonymous or signed-in state stays as it is, since a renewal continues the same session
    // and only the tokens change.
    const auto kind = state().kind();
    if (kind == LexoAuthState::Kind::unknown || kind == LexoAuthState::Kind::signedOut)
        setState(deriveState(renewed));
    co_return std::optional<QString>(renewed.accessToken);
}

QString CnAuthService::maskPhoneNumber(const QString &phone)
{
    // Counted in graphemes, so a character made of several code units is not cut apart.
    const QStringList characters = graphemes(phone);
    // The kept 3 and 4 characters make 7, so a shorter text has nothing between them to hide.
    // 12345678901 becomes 123****8901.
    if (characters.size() < 8)
        return phone;
    return QString(
        characters.mid(0, 3).join(QString()) % u"****" % characters.mid(characters.size() - 4).join(QString()));
}

LexoAuthState CnAuthService::deriveState(const CnTokenSet &set)
{
    const auto claims = CnJwtPayload::decodeClaims(set.accessToken);
    std::optional<QString> uid = claims ? claims->sub : std::nullopt;
    // Also reached when the token cannot be decoded. An anonymous set carries no phone number, so
    // without a sub it ends as signedOut.
    if (!uid)
        uid = set.phoneNumber;
    if (!uid) {
        LexoLog::error(LexoLog::auth(), u"CN token has no resolvable uid · treating as no session");
        return LexoAuthState::signedOut();
    }
    // Only this claim makes a session anonymous; a token without it is signed in, with no display
    // name if the set has no phone number.
    if (claims && claims->sign_in_provider == QLatin1String("anonymous"))
        return LexoAuthState::anonymous(*uid);
    std::optional<QString> displayName;
    if (set.phoneNumber)
        displayName = maskPhoneNumber(*set.phoneNumber);
    return LexoAuthState::signedIn(*uid, std::nullopt, displayName);
}

} // namespace lexo
