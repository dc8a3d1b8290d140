/*
 * Registers the SDK's current user with the backend, either directly through syncUser() or through
 * the handler that the API client can run as a recovery.
 */
#include "LexoServices/identity/UserSyncService.h"

#include "LexoServices/identity/FirebaseAuthService.h"

#include "LexoPlatform/LexoLog.h"

#include "domain/errors/AuthError.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

void UserSyncService::Body::writeJson(JsonWriter &w) const
{
    w.write("uid", uid);
    w.write("email", email);
    w.write("name", name);
    w.write("avatar", avatar);
}

QJsonObject UserSyncService::Body::toJson() const
{
    return JsonWriter::objectOf(*this);
}

UserSyncService::Body UserSyncService::Body::from(const UserSyncInfo &info)
{
    // An anonymous user is registered by uid alone, even if the info holds an e-mail, name or
    // avatar.
    if (info.isAnonymous)
        return { info.uid, std::nullopt, std::nullopt, std::nullopt };
    return { info.uid, info.email, info.name, info.avatar };
}

UserSyncService::UserSyncService(ApiClient &apiClient, FirebaseAuthService &auth)
    : m_apiClient(apiClient)
    , m_auth(auth)
{
}

QCoro::Task<> UserSyncService::syncUser()
{
    // Taken once before the request, so the log line names the user that was sent even if the
    // session changes meanwhile.
    const std::optional<UserSyncInfo> info = m_auth.currentUserInfo();
    if (!info)
        throw AuthError::notSignedIn();
    // The self-heal is off: a 401 of this very call must not start another registration.
    const HttpRequest request = m_apiClient.makeRequest(HTTPMethod::post, QString::fromLatin1("/api/auth/sync-user"),
        std::nullopt, QJsonValue(Body::from(*info).toJson()));
    co_await m_apiClient.send(request, false);
    LexoLog::notice(LexoLog::auth(), u"sync-user OK · uid=%{private}s · anon=%{bool}d",
        { info->uid, info->isAnonymous ? "true" : "false" });
}

ApiClient::RecoveryHandler UserSyncService::recoveryHandler()
{
    // The handler captures this, so the service must outlive whoever keeps it. A LexoError ends
    // inside the handler, so its caller cannot tell from it whether the registration worked.
    return [this]() -> QCoro::Task<void> {
        try {
            co_await syncUser();
        } catch (const LexoError &) {
        }
    };
}

} // namespace lexo
