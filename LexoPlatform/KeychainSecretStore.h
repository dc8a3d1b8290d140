#pragma once

#include "LexoPlatform/SecretStoring.h"

#include <QString>

namespace lexo {

// Secrets in the desktop's Secret Service through QtKeychain, never with its plain-text fallback.
// QtKeychain works asynchronously; each call here runs its job on the keychain thread and waits for it,
// so callers get the synchronous store they expect without a nested event loop on their own thread.
// A job that does not finish in time (a keyring waiting on an unlock prompt) counts as unavailable.
class KeychainSecretStore final : public SecretStoring {
public:
    explicit KeychainSecretStore(QString service, int timeoutMs = 10000);
    ~KeychainSecretStore() override;
    KeychainSecretStore(const KeychainSecretStore &) = delete;
    KeychainSecretStore &operator=(const KeychainSecretStore &) = delete;

    Result read(const QString &key) override;
    Result write(const QString &key, const QByteArray &data) override;
    Result remove(const QString &key) override;

private:
    enum class Operation { read, write, remove };
    Result run(Operation operation, const QString &key, const QByteArray &data);

    QString m_service;
    int m_timeoutMs;
};

} // namespace lexo
