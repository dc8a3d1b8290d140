#pragma once

#include "LexoServices/api/ApiClient.h"
#include "LexoServices/identity/UserSyncInfo.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>

namespace lexo {

class JsonWriter;

class FirebaseAuthService;

// Registering the current global-edition user with the backend.
class UserSyncing {
public:
    virtual ~UserSyncing() = default;
    virtual QCoro::Task<> syncUser() = 0;
};

// Posts the current user to "/api/auth/sync-user". Also the main API client's answer to a 401
// "USER_NOT_SYNCED": install recoveryHandler() there.
class UserSyncService final : public UserSyncing {
public:
    struct Body {
        QString uid;
        std::optional<QString> email;
        std::optional<QString> name;
        std::optional<QString> avatar;
        [[nodiscard]] QJsonObject toJson() const;
        void writeJson(JsonWriter &w) const;
        // Only the uid for an anonymous user, whatever else the identity service knows.
        [[nodiscard]] static Body from(const UserSyncInfo &info);
    };

    UserSyncService(ApiClient &apiClient, FirebaseAuthService &auth);

    // Throws AuthError::notSignedIn without a current user (nothing is sent), else the API client's
    // errors. The answer's body is not read.
    QCoro::Task<> syncUser() override;
    // Runs syncUser and drops its failure: the retried request then fails or succeeds on its own.
    [[nodiscard]] ApiClient::RecoveryHandler recoveryHandler();

private:
    ApiClient &m_apiClient;
    FirebaseAuthService &m_auth;
};

} // namespace lexo
