/*
 * Signs users in against the identity service and keeps one session in step with its copy in the
 * secret store. Sign-ins and links end in signIn, which posts the request, and adopt, which turns
 * the answer into a Session, installs it through setSession and persists it. ID tokens come from
 * currentIdToken, which reuses the one in memory or joins a shared refresh. Two members keep the
 * coroutines in order: m_generation shows a late reply that its session has been replaced, and
 * m_lastWrite is the tail of a chain of store calls that begins with the restore.
 */
#include "LexoPlatform/RestIdentitySdk.h"

#include "LexoPlatform/IdentitySdkError.h"
#include "LexoPlatform/JwtPayload.h"
#include "LexoPlatform/SecretStoring.h"

#include <QJsonDocument>

namespace lexo {

namespace {

// The identity service mints ID tokens for an hour; take a new one when less than this is left.
constexpr qint64 kIdTokenLeewaySeconds = 5 * 60;

// Answers to a refresh that mean the refresh token itself is dead.
bool refreshTokenRejected(const IdentitySdkError &error)
{
    static const QStringList fatal { QStringLiteral("TOKEN_EXPIRED"), QStringLiteral("USER_DISABLED"),
        QStringLiteral("USER_NOT_FOUND"), QStringLiteral("INVALID_REFRESH_TOKEN"), QStringLiteral("invalid_grant") };
    if (error.code() != IdentitySdkError::Code::rejected)
        return false;
    // The added space ends the match at a whole word, so a longer code that merely begins with one
    // of these does not end the session.
    for (const QString &word : fatal) {
        if (error.description().startsWith(word + QLatin1Char(' ')))
            return true;
    }
    return false;
}

// A missing value, a value of another type and an empty string all come back as nullopt, so
// callers have one case to test.
std::optional<QString> optionalText(const QJsonValue &value)
{
    if (!value.isString() || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

qint64 secondsOf(const QJsonValue &value)
{
    // The identity service sends lifetimes as decimal strings ("3600"); accept numbers too.
    if (value.isString())
        return value.toString().toLongLong();
    // A missing or unparsable lifetime gives 0: the token then counts as expired at once and the
    // next currentIdToken call refreshes it.
    return value.toInteger();
}

// The body of accounts:signInWithIdp; with `idToken` it links the credential to that user.
QJsonObject idpBody(const IdpCredential &credential, const std::optional<QString> &idToken)
{
    // The credential travels as a form-encoded string inside the JSON body, not as JSON fields of
    // its own.
    const QByteArray postBody = IdentityHttp::formEncode({ { QStringLiteral("id_token"), credential.idToken },
        { QStringLiteral("access_token"), credential.accessToken },
        { QStringLiteral("providerId"), credential.providerId } });
    QJsonObject body { { QStringLiteral("postBody"), QString::fromLatin1(postBody) },
        { QStringLiteral("requestUri"), QStringLiteral("http://localhost") },
        { QStringLiteral("returnIdpCredential"), true }, { QStringLiteral("returnSecureToken"), true } };
    if (idToken)
        body.insert(QStringLiteral("idToken"), *idToken);
    return body;
}

IdentityHttp::Fields refreshFields(const QString &refreshToken)
{
    return { { QStringLiteral("grant_type"), QStringLiteral("refresh_token") },
        { QStringLiteral("refresh_token"), refreshToken } };
}

IdentitySdkError userChanged()
{
    return IdentitySdkError(IdentitySdkError::Code::notSignedIn, QStringLiteral("user changed meanwhile"));
}

using Operation = IdentitySdkError::Operation;

Operation credentialOperation(const IdpCredential &credential)
{
    // Every provider other than apple.com is reported as a Google sign-in; the result only selects
    // the operation given to the error mapping.
    return credential.providerId == u"apple.com" ? Operation::appleSignIn : Operation::googleSignIn;
}

} // namespace

RestIdentitySdk::RestIdentitySdk(IdentityConfig config, SecretStoring &store, Clock clock)
    : m_config(std::move(config))
    , m_store(store)
    , m_clock(std::move(clock))
{
    // The restore is also the first link of the write chain, so a sign-in or sign-out made right
    // after construction cannot touch the stored item before it has been read.
    m_restoring.emplace(restore());
    m_lastWrite = m_restoring;
}

RestIdentitySdk::~RestIdentitySdk()
{
    m_alive.reset();
}

std::optional<IdentityUser> RestIdentitySdk::currentUser() const
{
    if (!m_session)
        return std::nullopt;
    return m_session->user;
}

QCoro::Task<> RestIdentitySdk::restored()
{
    const SharedTask<bool> restoring = *m_restoring;
    QCoro::Task<bool> waiting = restoring.result();
    (void)co_await std::move(waiting);
}

QCoro::Task<> RestIdentitySdk::stored() const
{
    // Each link waits for the one before it, so waiting for the last covers them all. The copy
    // fixes which link that is: writes queued later replace m_lastWrite and are not waited for.
    const SharedTask<bool> last = *m_lastWrite;
    QCoro::Task<bool> waiting = last.result();
    (void)co_await std::move(waiting);
}

QCoro::Task<IdentityUser> RestIdentitySdk::signInAnonymously()
{
    // The flag marks the user anonymous whatever the token's claims say; the other sign-ins pass
    // false and leave it to the claims.
    QCoro::Task<IdentityUser> signingIn = signIn(
        QStringLiteral("accounts:signUp"), QJsonObject { { QStringLiteral("returnSecureToken"), true } }, true);
    return IdentitySdkError::mapped(std::move(signingIn), Operation::anonymousSignIn);
}

QCoro::Task<IdentityUser> RestIdentitySdk::signInWithCustomToken(QString customToken)
{
    QCoro::Task<IdentityUser> signingIn = signIn(QStringLiteral("accounts:signInWithCustomToken"),
        QJsonObject { { QStringLiteral("token"), customToken }, { QStringLiteral("returnSecureToken"), true } }, false);
    return IdentitySdkError::mapped(std::move(signingIn), Operation::customTokenSignIn);
}

QCoro::Task<IdentityUser> RestIdentitySdk::signInWithCredential(IdpCredential credential)
{
    QCoro::Task<IdentityUser> signingIn
        = signIn(QStringLiteral("accounts:signInWithIdp"), idpBody(credential, std::nullopt), false);
    return IdentitySdkError::mapped(std::move(signingIn), credentialOperation(credential));
}

QCoro::Task<IdentityUser> RestIdentitySdk::linkWithCredential(IdpCredential credential)
{
    // Taken before the credential is moved into linkWithToken.
    const Operation operation = credentialOperation(credential);
    return IdentitySdkError::mapped(linkWithToken(std::move(credential)), operation);
}

QCoro::Task<IdentityUser> RestIdentitySdk::linkWithToken(IdpCredential credential)
{
    // A user still being read from the store counts as signed in, so the restore has to settle
    // before the session is tested.
    co_await restored();
    if (!m_session)
        throw IdentitySdkError(IdentitySdkError::Code::notSignedIn, QStringLiteral("no current user to link"));
    // Fetching the token can suspend, and another user may be installed meanwhile; linking would
    // then attach the credential to the wrong account. A plain token refresh leaves the generation
    // alone and does not trip this check.
    const quint64 generation = m_generation;
    const QString token = co_await currentIdToken(false);
    if (generation != m_generation)
        throw userChanged();
    co_return co_await signIn(QString::fromLatin1("accounts:signInWithIdp"), idpBody(credential, token), false);
}

QCoro::Task<IdentityUser> RestIdentitySdk::signIn(QString endpoint, QJsonObject body, bool anonymous)
{
    // If the request throws, adopt is not reached and the current session stays as it was.
    co_await restored();
    const QJsonObject answer = co_await m_http.postJson(toolkitEndpoint(endpoint), body, apiKeyHeader());
    co_return adopt(answer, anonymous);
}

IdentityUser RestIdentitySdk::adopt(const QJsonObject &answer, bool anonymous)
{
    const auto idToken = optionalText(answer.value(QLatin1String("idToken")));
    const auto refreshToken = optionalText(answer.value(QLatin1String("refreshToken")));
    // An ID token that cannot be decoded gives empty claims, which is no error as long as the
    // answer itself names the user.
    const QJsonObject claims = idToken ? JwtPayload::decode(*idToken).value_or(QJsonObject {}) : QJsonObject {};
    auto uid = optionalText(answer.value(QLatin1String("localId")));
    if (!uid)
        uid = optionalText(claims.value(QLatin1String("user_id")));
    if (!uid)
        uid = optionalText(claims.value(QLatin1String("sub")));
    // Checked before anything is changed, so an incomplete answer leaves the old session and the
    // stored item untouched.
    if (!idToken || !refreshToken || !uid)
        throw IdentitySdkError(IdentitySdkError::Code::invalidResponse, QStringLiteral("sign-in answer incomplete"));

    const QString provider
        = claims.value(QLatin1String("firebase")).toObject().value(QLatin1String("sign_in_provider")).toString();
    IdentityUser user;
    user.uid = *uid;
    user.isAnonymous = anonymous || provider == QLatin1String("anonymous");
    // For the profile fields the answer wins and the token's claims only fill gaps.
    user.email = optionalText(answer.value(QLatin1String("email")));
    if (!user.email)
        user.email = optionalText(claims.value(QLatin1String("email")));
    user.displayName = optionalText(answer.value(QLatin1String("displayName")));
    if (!user.displayName)
        user.displayName = optionalText(claims.value(QLatin1String("name")));
    auto photo = optionalText(answer.value(QLatin1String("photoUrl")));
    if (!photo)
        photo = optionalText(claims.value(QLatin1String("picture")));
    if (photo)
        user.photoUrl = QUrl(*photo);

    // With "3600" at 12:00 the token expires at 13:00, and currentIdToken hands it out until
    // 12:55, when 300 seconds are left.
    const qint64 lifetime = secondsOf(answer.value(QLatin1String("expiresIn")));
    // setSession runs the listeners before persist. If one of them signs out, persist finds no
    // session and writes nothing, so the removal it queued stands.
    setSession(Session { user, *refreshToken, *idToken, m_clock().addSecs(lifetime) });
    persist();
    return user;
}

QCoro::Task<QString> RestIdentitySdk::idToken(bool forceRefresh)
{
    // Errors are mapped here and not in currentIdToken, because linkWithToken calls that too and
    // reports its failures as a failed sign-in with the provider.
    return IdentitySdkError::mapped(currentIdToken(forceRefresh), Operation::idToken);
}

QCoro::Task<QString> RestIdentitySdk::currentIdToken(bool forceRefresh)
{
    co_await restored();
    if (!m_session)
        throw IdentitySdkError(IdentitySdkError::Code::notSignedIn, QString::fromLatin1("no current user"));
    // A restored session has an empty ID token and no expiry, so its first call goes on to the
    // refresh.
    if (!forceRefresh && !m_session->idToken.isEmpty()
        && m_clock().secsTo(m_session->idTokenExpiresAt) > kIdTokenLeewaySeconds) {
        co_return QString(m_session->idToken); // a copy: QCoro 0.8 moves from an lvalue
    }
    // Concurrent callers share one request, and a forced refresh also joins one already under way.
    if (!m_refresh || m_refresh->isDone())
        m_refresh.emplace(refreshIdToken(m_generation));
    // A copy, because setSession resets m_refresh if the session changes during the wait.
    const SharedTask<QString> refresh = *m_refresh;
    co_return co_await refresh.result();
}

QCoro::Task<QString> RestIdentitySdk::refreshIdToken(quint64 generation)
{
    QUrl url = m_config.secureTokenUrl;
    url.setPath(url.path() + QString::fromLatin1("token"));
    QJsonObject answer;
    // Other failures, such as an unreachable service, keep the session so that a later call can
    // try again. The generation test stops a rejection meant for an earlier session from signing
    // out the present one.
    try {
        answer = co_await m_http.postForm(url, refreshFields(m_session->refreshToken), apiKeyHeader());
    } catch (const IdentitySdkError &error) {
        // A dead refresh token ends the session, as the service will never take it again.
        if (refreshTokenRejected(error) && generation == m_generation)
            signOut();
        throw;
    }
    if (generation != m_generation || !m_session)
        throw userChanged();
    const auto idToken = optionalText(answer.value(QLatin1String("id_token")));
    if (!idToken)
        throw IdentitySdkError(
            IdentitySdkError::Code::invalidResponse, QString::fromLatin1("refresh answer incomplete"));
    // Changed in place rather than through setSession: the user is the same, so listeners stay
    // quiet and work waiting on this generation goes on.
    m_session->idToken = *idToken;
    m_session->idTokenExpiresAt = m_clock().addSecs(secondsOf(answer.value(QLatin1String("expires_in"))));
    const auto refreshToken = optionalText(answer.value(QLatin1String("refresh_token")));
    // The ID token is not stored, so the item needs rewriting only when the service hands out a
    // different refresh token.
    if (refreshToken && *refreshToken != m_session->refreshToken) {
        m_session->refreshToken = *refreshToken;
        persist();
    }
    co_return *idToken;
}

void RestIdentitySdk::signOut()
{
    // Queued before the listeners run, so that a sign-in started by one of them is written after
    // this removal and not erased by it.
    store(std::nullopt);
    setSession(std::nullopt);
}

int RestIdentitySdk::addAuthStateListener(AuthStateListener listener)
{
    // Handles count up from 1 and are not reused. The listener is not called with the present
    // user, only on later changes.
    const int handle = m_nextListener++;
    m_listeners.emplace(handle, std::move(listener));
    return handle;
}

void RestIdentitySdk::setSession(std::optional<Session> session)
{
    const std::optional<IdentityUser> before = currentUser();
    m_session = std::move(session);
    // Moves even when the same user signs in again or nobody was signed in; the latter lets a
    // sign-out during the restore discard what the read brings back.
    ++m_generation;
    m_refresh.reset();
    const std::optional<IdentityUser> after = currentUser();
    // Only the user is compared, so new tokens alone notify nobody.
    if (before == after)
        return;
    // A listener may add listeners; walk a copy.
    const auto listeners = m_listeners;
    for (const auto &[handle, listener] : listeners)
        listener(after);
}

QCoro::Task<bool> RestIdentitySdk::restore()
{
    // Kept in the coroutine's own frame, since the SDK may be gone when the read answers and its
    // members can then not be asked.
    const std::weak_ptr<bool> alive = m_alive;
    SecretStoring &secrets = m_store;
    const quint64 generation = m_generation;
    const QString key = QString::fromLatin1(keychainKey);
    QCoro::Task<SecretStoring::Result> reading = secrets.read(key);
    const SecretStoring::Result stored = co_await std::move(reading);
    if (alive.expired())
        co_return false;
    if (stored.status == SecretStoring::Status::unavailable) {
        m_storeUnreadable = true;
        co_return true;
    }
    if (stored.status != SecretStoring::Status::ok)
        co_return true;
    // Malformed JSON yields an empty object, which fails the check for uid and refresh token below
    // like any other unusable item.
    const QJsonObject object = QJsonDocument::fromJson(stored.data).object();
    const auto uid = optionalText(object.value(QLatin1String("uid")));
    const auto refreshToken = optionalText(object.value(QLatin1String("refreshToken")));
    // Removed directly rather than through store(), whose links wait for this very restore;
    // awaiting one here would never end. Writes already queued still come after the removal.
    if (!uid || !refreshToken) {
        // Unreadable content would fail every launch.
        QCoro::Task<SecretStoring::Result> removing = secrets.remove(key);
        (void)co_await std::move(removing);
        co_return true;
    }
    // Signed out before the item came back: its removal is queued behind this read.
    if (generation != m_generation)
        co_return true;
    Session session;
    session.user.uid = *uid;
    session.user.email = optionalText(object.value(QLatin1String("email")));
    session.user.displayName = optionalText(object.value(QLatin1String("displayName")));
    if (const auto photo = optionalText(object.value(QLatin1String("photoUrl"))))
        session.user.photoUrl = QUrl(*photo);
    session.user.isAnonymous = object.value(QLatin1String("isAnonymous")).toBool();
    session.refreshToken = *refreshToken;
    // Not persisted, as the item already holds this user.
    setSession(std::move(session));
    co_return true;
}

void RestIdentitySdk::persist()
{
    if (!m_session)
        return;
    const IdentityUser &user = m_session->user;
    // Absent optional fields are left out, and restore() reads them back as nullopt. A field added
    // here has to be read there too.
    QJsonObject object { { QStringLiteral("uid"), user.uid }, { QStringLiteral("isAnonymous"), user.isAnonymous },
        { QStringLiteral("refreshToken"), m_session->refreshToken } };
    if (user.email)
        object.insert(QStringLiteral("email"), *user.email);
    if (user.displayName)
        object.insert(QStringLiteral("displayName"), *user.displayName);
    if (user.photoUrl)
        object.insert(QStringLiteral("photoUrl"), user.photoUrl->toString(QUrl::FullyEncoded));
    store(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void RestIdentitySdk::store(std::optional<QByteArray> item)
{
    // Each call hangs its link on the present tail and becomes the new one: a sign-in followed by
    // a sign-out during the restore runs as read, write, remove.
    m_lastWrite = SharedTask<bool>(storeLink(*m_lastWrite, m_alive, this, std::move(item)));
}

// Static, with its arguments held by value, because a link can outlive the SDK; `self` may be used
// only once `alive` has been checked after the wait.
QCoro::Task<bool> RestIdentitySdk::storeLink(
    SharedTask<bool> previous, std::weak_ptr<bool> alive, RestIdentitySdk *self, std::optional<QByteArray> item)
{
    QCoro::Task<bool> waiting = previous.result();
    (void)co_await std::move(waiting);
    // An item the restore could not read stays as it is for the life of this process.
    if (alive.expired() || self->m_storeUnreadable)
        co_return false;
    const QString key = QString::fromLatin1(keychainKey);
    QCoro::Task<SecretStoring::Result> storing = item ? self->m_store.write(key, *item) : self->m_store.remove(key);
    // A failed write leaves the user signed in for this run only; nothing else can be done here.
    (void)co_await std::move(storing);
    co_return true;
}

QUrl RestIdentitySdk::toolkitEndpoint(const QString &name) const
{
    // "accounts:signUp" would parse as a URL with the scheme "accounts", so append to the path.
    QUrl url = m_config.identityToolkitUrl;
    // No slash is added, so the configured path must end in one: "/v1/" and "accounts:signUp" give
    // "/v1/accounts:signUp".
    url.setPath(url.path() + name);
    return url;
}

IdentityHttp::Headers RestIdentitySdk::apiKeyHeader() const
{
    // In a header rather than the query, so the key never shows up in a URL.
    return { { QByteArrayLiteral("X-Goog-Api-Key"), m_config.apiKey.toUtf8() } };
}

} // namespace lexo
