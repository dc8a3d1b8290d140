/*
 * Asks the server to delete the account with one POST that carries no body, and reads the reply's
 * two times through fromJson().
 */
#include "LexoServices/AccountService.h"

#include "LexoServices/ApiClient.h"

#include "domain/JsonDecodingError.h"
#include "domain/JsonReader.h"
#include "domain/NetworkError.h"

namespace lexo {

AccountDeletionResult AccountDeletionResult::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // Both keys are required, and their values stay text, not parsed into times.
    return {r.required<QString>("deletedAt"), r.required<QString>("purgeAt")};
}

AccountService::AccountService(ApiClient &apiClient)
    : m_apiClient(apiClient)
{
}

QCoro::Task<AccountDeletionResult> AccountService::deleteAccount()
{
    return m_apiClient.request<AccountDeletionResult>(HTTPMethod::post, QStringLiteral("/api/account/delete"));
}

}  // namespace lexo
