#pragma once

#include <QCoro/QCoroTask>
#include <QJsonValue>
#include <QString>

#include <string_view>

namespace lexo {

class ApiClient;

// When the backend recorded a deletion and when it will purge the data, as the backend's texts.
struct AccountDeletionResult {
    static constexpr std::u16string_view typeName = u"AccountDeletionResult";

    QString deletedAt;
    QString purgeAt;

    // The top-level object, not wrapped in the response envelope; both strings required.
    [[nodiscard]] static AccountDeletionResult fromJson(const QJsonValue &value);
    friend bool operator==(const AccountDeletionResult &, const AccountDeletionResult &) = default;
};

class AccountServicing {
public:
    virtual ~AccountServicing() = default;
    // Deletes the account of the identity in the request headers. The API client's errors pass
    // through unchanged.
    virtual QCoro::Task<AccountDeletionResult> deleteAccount() = 0;
};

class AccountService final : public AccountServicing {
public:
    explicit AccountService(ApiClient &apiClient);

    QCoro::Task<AccountDeletionResult> deleteAccount() override;

private:
    ApiClient &m_apiClient;
};

} // namespace lexo
