/*
 * Asks the backend to delete the account and hands back its two time texts without parsing them as
 * dates.
 */
#include "LexoServices/identity/AccountService.h"

#include "LexoServices/api/ApiClient.h"

#include "domain/errors/NetworkError.h"
#include "domain/json/JsonDecodingError.h"
#include "domain/json/JsonReader.h"

namespace lexo {

AccountDeletionResult AccountDeletionResult::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    return { r.required<QString>("deletedAt"), r.required<QString>("purgeAt") };
}

AccountService::AccountService(ApiClient &apiClient)
    : m_apiClient(apiClient)
{
}

QCoro::Task<AccountDeletionResult> AccountService::deleteAccount()
{
    // Returns the client's task directly instead of awaiting it, so errors surface where the
    // caller awaits.
    return m_apiClient.request<AccountDeletionResult>(HTTPMethod::post, QStringLiteral("/api/account/delete"));
}

} // namespace lexo
