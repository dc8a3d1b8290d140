#pragma once

#include "LexoPlatform/IdentityConfig.h"
#include "LexoPlatform/IdentityHttp.h"
#include "LexoPlatform/IdentitySdk.h"

#include "domain/core/SharedTask.h"

#include <QDateTime>
#include <QJsonObject>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace lexo {

class SecretStoring;

// The identity SDK as a client of the hosted identity service's public REST API. The current user
// and its refresh token are kept in the keychain between launches; the ID token lives in memory only
// and is minted again from the refresh token when it is about to expire. The stored user is read when
// the SDK is built, without waiting for it; writes to the keychain run one after another behind that
// read, so the caller's thread never waits for the keychain.
class RestIdentitySdk final : public IdentitySdk {
public:
    using Clock = std::function<QDateTime()>;

    // The keychain item holding the current user.
    static constexpr const char *keychainService = "com.fernwick.lexo.mac.identity";
    static constexpr const char *keychainKey = "current-user";

    // `store` outlives the SDK.
    RestIdentitySdk(IdentityConfig config, SecretStoring &store, Clock clock = &QDateTime::currentDateTimeUtc);
    ~RestIdentitySdk() override;
    RestIdentitySdk(const RestIdentitySdk &) = delete;
    RestIdentitySdk &operator=(const RestIdentitySdk &) = delete;

    [[nodiscard]] std::optional<IdentityUser> currentUser() const override;
    QCoro::Task<> restored() override;
    // Completes once every keychain write asked for so far has been answered.
    QCoro::Task<> stored() const;
    QCoro::Task<IdentityUser> signInAnonymously() override;
    QCoro::Task<IdentityUser> signInWithCustomToken(QString customToken) override;
    QCoro::Task<IdentityUser> signInWithCredential(IdpCredential credential) override;
    QCoro::Task<IdentityUser> linkWithCredential(IdpCredential credential) override;
    QCoro::Task<QString> idToken(bool forceRefresh) override;
    void signOut() override;
    int addAuthStateListener(AuthStateListener listener) override;

private:
    struct Session {
        IdentityUser user;
        QString refreshToken;
        QString idToken;
        QDateTime idTokenExpiresAt;
    };

    QCoro::Task<IdentityUser> signIn(QString endpoint, QJsonObject body, bool anonymous);
    QCoro::Task<IdentityUser> linkWithToken(IdpCredential credential);
    QCoro::Task<QString> currentIdToken(bool forceRefresh);
    QCoro::Task<QString> refreshIdToken(quint64 generation);
    IdentityUser adopt(const QJsonObject &answer, bool anonymous);
    void setSession(std::optional<Session> session);
    QCoro::Task<bool> restore();
    void persist();
    // Queues a write (an item) or a removal (none) of the stored user behind the writes before it.
    void store(std::optional<QByteArray> item);
    static QCoro::Task<bool> storeLink(
        SharedTask<bool> previous, std::weak_ptr<bool> alive, RestIdentitySdk *self, std::optional<QByteArray> item);
    [[nodiscard]] QUrl toolkitEndpoint(const QString &name) const;
    [[nodiscard]] IdentityHttp::Headers apiKeyHeader() const;

    IdentityConfig m_config;
    SecretStoring &m_store;
    Clock m_clock;
    IdentityHttp m_http;
    std::optional<Session> m_session;
    // Bumped on every change of session, so a reply that arrives for an older one is dropped.
    quint64 m_generation = 0;
    std::optional<SharedTask<QString>> m_refresh;
    // The stored user could not be read at start (a locked keyring): leave that item alone for the
    // life of this process instead of overwriting or deleting an account we never saw.
    bool m_storeUnreadable = false;
    std::map<int, AuthStateListener> m_listeners;
    int m_nextListener = 1;
    // Reset first when the SDK goes: its restore and queued writes then stop.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::optional<SharedTask<bool>> m_restoring;
    std::optional<SharedTask<bool>> m_lastWrite;
};

} // namespace lexo
