#pragma once

#include "LexoPlatform/GoogleSignIn.h"
#include "LexoPlatform/IdentityHttp.h"

#include <QPointer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

namespace lexo {

class OAuthRedirectListener;

// Google sign-in on the desktop: the OAuth 2 authorisation-code flow with PKCE in the system browser,
// coming back to a listener on 127.0.0.1. The user may close the tab without a word, so a sign-in also
// ends as cancelled after a time limit or when cancel() is called.
class GoogleOAuthSignIn final : public GoogleSignIn {
public:
    using OpenUrl = std::function<bool(const QUrl &)>;

    struct Endpoints {
        QUrl authUrl;
        QUrl tokenUrl;
        std::optional<QString> clientSecret;
    };

    // `openUrl` defaults to the desktop's browser (QDesktopServices).
    explicit GoogleOAuthSignIn(
        Endpoints endpoints, OpenUrl openUrl = {}, std::chrono::milliseconds timeLimit = std::chrono::minutes(5));
    ~GoogleOAuthSignIn() override;

    [[nodiscard]] bool hasConfiguration() const override;
    void configure(const QString &clientId) override;
    QCoro::Task<GoogleUser> signIn() override;
    void cancel() override;

    // PKCE (RFC 7636): a random verifier and its S256 challenge.
    [[nodiscard]] static QString makeCodeVerifier();
    [[nodiscard]] static QString codeChallenge(const QString &verifier);

private:
    // The sign-in itself; throws IdentitySdkError, which signIn() maps.
    QCoro::Task<GoogleUser> authorize();
    [[nodiscard]] QUrl authorizationUrl(const QUrl &redirectUri, const QString &state, const QString &challenge) const;

    Endpoints m_endpoints;
    OpenUrl m_openUrl;
    std::chrono::milliseconds m_timeLimit;
    std::optional<QString> m_clientId;
    IdentityHttp m_http;
    QPointer<OAuthRedirectListener> m_pending;
};

} // namespace lexo
