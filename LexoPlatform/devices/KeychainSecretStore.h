#pragma once

#include "LexoPlatform/SecretStoring.h"

#include <QString>

#include <memory>

namespace lexo {

// Secrets in the desktop's Secret Service through QtKeychain, never with its plain-text fallback.
// Each call runs its job on the keychain thread and answers on the caller's thread through its task:
// the caller's thread never waits, however long the desktop's store takes (none on the session bus, a
// keyring waiting on an unlock prompt). A job that does not finish in time counts as unavailable.
// Every store of the process is used from one thread (the GUI thread in the application).
class KeychainSecretStore final : public SecretStoring {
public:
    explicit KeychainSecretStore(QString service, int timeoutMs = 10000);
    ~KeychainSecretStore() override;
    KeychainSecretStore(const KeychainSecretStore &) = delete;
    KeychainSecretStore &operator=(const KeychainSecretStore &) = delete;

    QCoro::Task<Result> read(QString key) override;
    QCoro::Task<Result> write(QString key, QByteArray data) override;
    QCoro::Task<Result> remove(QString key) override;

private:
    enum class Operation { read, write, remove };
    QCoro::Task<Result> run(Operation operation, QString key, QByteArray data);

    QString m_service;
    int m_timeoutMs;
    // Reset first when the store goes: a call answered after that resumes nobody, so no caller
    // (built on top of the store, destroyed before it) is touched once it is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace lexo
