#pragma once

#include "LexoPlatform/SecretStoring.h"

#include <memory>

namespace lexo {

class DeviceLibrary;

// The keychain of one service from the keychain library, made at the first call. When the library
// cannot be loaded every call answers `unavailable`, as a desktop without a Secret Service does.
class LoadedSecretStore final : public SecretStoring {
public:
    LoadedSecretStore(DeviceLibrary &library, QString service);
    ~LoadedSecretStore() override;

    QCoro::Task<Result> read(QString key) override;
    QCoro::Task<Result> write(QString key, QByteArray data) override;
    QCoro::Task<Result> remove(QString key) override;

private:
    SecretStoring *store();
    QCoro::Task<Result> unavailable() const;

    DeviceLibrary &m_library;
    QString m_service;
    std::unique_ptr<SecretStoring> m_store;
};

} // namespace lexo
