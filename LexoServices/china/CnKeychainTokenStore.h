#pragma once

#include "LexoServices/china/CnTokenStoring.h"

namespace lexo {

class SecretStoring;

// The token set as one JSON item of the system keychain. A keychain that cannot be read (a locked
// collection is normal at login) is not an empty one: after such a read, save and clear first make
// sure the item can be read now, so an item nobody saw is never replaced or deleted. A write replaces
// the item in one step; nothing is deleted before it. Every call awaits the keychain, which outlives
// this store.
class CnKeychainTokenStore final : public CnTokenStoring {
public:
    static constexpr const char *service = "com.fernwick.lexo.mac.cn.tokens";
    static constexpr const char *account = "cn-auth-tokens";

    // `keychain` is the store of `service` (a KeychainSecretStore in the application).
    explicit CnKeychainTokenStore(SecretStoring &keychain);

    [[nodiscard]] QCoro::Task<std::optional<CnTokenSet>> load() override;
    QCoro::Task<> save(CnTokenSet set) override;
    QCoro::Task<> clear() override;

private:
    // False (and logged as `failure`) while the item still cannot be read.
    QCoro::Task<bool> readableNow(QString failure);

    SecretStoring &m_keychain;
    bool m_unreadable = false;
};

} // namespace lexo
