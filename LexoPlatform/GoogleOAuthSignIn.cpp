/*
 * Runs a browser sign-in from the consent page to the exchange of the returned code for tokens.
 * signIn() wraps authorize(), which starts a local listener, opens the browser with a URL carrying
 * the state and the PKCE challenge, and suspends until the listener's finished() signal. The time
 * limit and cancel() emit that same signal, so the listener's outcome and the timer's state tell
 * afterwards what ended the wait. configure() has to come first, since authorize() throws without
 * a client id.
 */
#include "LexoPlatform/GoogleOAuthSignIn.h"

#include "LexoPlatform/IdentitySdkError.h"
#include "LexoPlatform/OAuthRedirectListener.h"

#include <QCoro/QCoroSignal>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QRandomGenerator>
#include <QTimer>

#include <memory>

namespace lexo {

namespace {

// Base64 gives 4 characters for 3 bytes: 48 bytes make 64 characters and 24 make 32, so neither
// needs padding.
QString randomUrlSafe(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(raw.begin(), raw.end());
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

IdentitySdkError cancelled(const QString &why)
{
    return IdentitySdkError(IdentitySdkError::Code::cancelled, why);
}

} // namespace

GoogleOAuthSignIn::GoogleOAuthSignIn(Endpoints endpoints, OpenUrl openUrl, std::chrono::milliseconds timeLimit)
    : m_endpoints(std::move(endpoints))
    , m_openUrl(openUrl ? std::move(openUrl) : OpenUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); }))
    , m_timeLimit(timeLimit)
{
}

GoogleOAuthSignIn::~GoogleOAuthSignIn()
{
    cancel();
}

bool GoogleOAuthSignIn::hasConfiguration() const
{
    return m_clientId.has_value();
}

void GoogleOAuthSignIn::configure(const QString &clientId)
{
    m_clientId = clientId;
}

// Records nothing itself: if no redirect has come, the outcome is still pending when the wait
// ends, and authorize() reads that as cancelled. m_pending is a QPointer, so it turns null once
// the listener is deleted.
void GoogleOAuthSignIn::cancel()
{
    if (m_pending)
        Q_EMIT m_pending->finished();
}

QString GoogleOAuthSignIn::makeCodeVerifier()
{
    return randomUrlSafe(48); // 64 characters, within the 43–128 that RFC 7636 allows
}

// The hash is taken over the verifier's characters, not the random bytes behind them; its 32 bytes
// come out as 43 characters.
QString GoogleOAuthSignIn::codeChallenge(const QString &verifier)
{
    const QByteArray digest = QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Dereferences m_clientId, so call it only after the check in authorize(). setQuery() replaces a
// query already in authUrl.
QUrl GoogleOAuthSignIn::authorizationUrl(const QUrl &redirectUri, const QString &state, const QString &challenge) const
{
    QUrl url = m_endpoints.authUrl;
    const QByteArray query = IdentityHttp::formEncode(
        { { QStringLiteral("client_id"), *m_clientId }, { QStringLiteral("redirect_uri"), redirectUri.toString() },
            { QStringLiteral("response_type"), QStringLiteral("code") },
            { QStringLiteral("scope"), QStringLiteral("openid email profile") },
            { QStringLiteral("code_challenge"), challenge },
            { QStringLiteral("code_challenge_method"), QStringLiteral("S256") }, { QStringLiteral("state"), state } });
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

QCoro::Task<GoogleSignIn::GoogleUser> GoogleOAuthSignIn::signIn()
{
    return IdentitySdkError::mapped(authorize(), IdentitySdkError::Operation::googleSignIn);
}

QCoro::Task<GoogleSignIn::GoogleUser> GoogleOAuthSignIn::authorize()
{
    if (!m_clientId)
        throw IdentitySdkError(
            IdentitySdkError::Code::configuration, QString::fromUtf8("Google sign-in not configured"));
    // A second sign-in replaces one still waiting: its tab was most likely closed.
    cancel();

    const QString verifier = makeCodeVerifier();
    const QString state = randomUrlSafe(24);
    // Deleted later: the sign-in resumes from inside the listener's own signal.
    std::unique_ptr<OAuthRedirectListener, void (*)(QObject *)> listener(
        new OAuthRedirectListener(state), [](QObject *object) { object->deleteLater(); });
    if (!listener->listen())
        throw IdentitySdkError(IdentitySdkError::Code::configuration, QString::fromUtf8("cannot listen on 127.0.0.1"));
    const QUrl redirectUri = listener->redirectUri();
    // Set before the browser opens, so cancel() can reach this sign-in from here on.
    m_pending = listener.get();

    // The timer is a child of the listener and goes with it. It starts before the browser opens,
    // so the limit covers the whole time the user takes.
    auto *limit = new QTimer(listener.get());
    limit->setSingleShot(true);
    QObject::connect(limit, &QTimer::timeout, listener.get(), &OAuthRedirectListener::finished);
    limit->start(m_timeLimit);

    if (!m_openUrl(authorizationUrl(redirectUri, state, codeChallenge(verifier))))
        throw IdentitySdkError(IdentitySdkError::Code::configuration, QString::fromUtf8("cannot open the browser"));

    co_await qCoro(listener.get(), &OAuthRedirectListener::finished);
    const OAuthRedirectListener::Outcome outcome = listener->outcome();
    // A single-shot timer is inactive once it has fired, which separates the time limit from
    // cancel(). This must be read before stop(), which makes the timer inactive in both cases.
    const bool timedOut = !limit->isActive();
    limit->stop();
    listener.reset();
    switch (outcome.kind) {
    case OAuthRedirectListener::Outcome::Kind::pending:
        throw cancelled(timedOut ? QString::fromUtf8("sign-in timed out") : QString::fromUtf8("sign-in cancelled"));
    case OAuthRedirectListener::Outcome::Kind::denied:
        throw cancelled(QString::fromUtf8("access denied in the browser"));
    case OAuthRedirectListener::Outcome::Kind::failed:
        throw IdentitySdkError(IdentitySdkError::Code::rejected, outcome.error);
    case OAuthRedirectListener::Outcome::Kind::code:
        break;
    }

    // The exchange is tied to the first request: redirect_uri must be the same text, and
    // code_verifier must hash to the challenge sent then.
    IdentityHttp::Fields fields { { QString::fromUtf8("code"), outcome.code },
        { QString::fromUtf8("client_id"), *m_clientId }, { QString::fromUtf8("redirect_uri"), redirectUri.toString() },
        { QString::fromUtf8("grant_type"), QString::fromUtf8("authorization_code") },
        { QString::fromUtf8("code_verifier"), verifier } };
    if (m_endpoints.clientSecret)
        fields.append({ QString::fromUtf8("client_secret"), *m_endpoints.clientSecret });
    const QJsonObject answer = co_await m_http.postForm(m_endpoints.tokenUrl, fields);

    GoogleUser user;
    // A missing or empty id_token leaves the optional unset, while a missing access_token gives an
    // empty string; neither throws here.
    const QJsonValue idToken = answer.value(QLatin1String("id_token"));
    if (idToken.isString() && !idToken.toString().isEmpty())
        user.idToken = idToken.toString();
    user.accessToken = answer.value(QLatin1String("access_token")).toString();
    co_return user;
}

} // namespace lexo
