/*
 * Forwards reads, writes and removals to a secret store that the device library makes. Each call
 * first asks store(), which makes the store when needed and keeps it in m_store, and falls back to
 * unavailable() when there is none.
 */
#include "LexoPlatform/LoadedSecretStore.h"

#include "LexoPlatform/DeviceLibrary.h"
#include "LexoPlatform/KeychainDevices.h"

namespace lexo {

namespace {

// Wraps a ready result in a task. It is taken by value, so the coroutine owns it after
// unavailable() has returned.
QCoro::Task<SecretStoring::Result> answer(SecretStoring::Result result)
{
    co_return result;
}

} // namespace

LoadedSecretStore::LoadedSecretStore(DeviceLibrary &library, QString service)
    : m_library(library)
    , m_service(std::move(service))
{
}

LoadedSecretStore::~LoadedSecretStore() = default;

SecretStoring *LoadedSecretStore::store()
{
    // A failed lookup leaves m_store null, so the next call asks the library again.
    if (!m_store) {
        if (const KeychainDevices *devices = m_library.devices<KeychainDevices>())
            m_store = devices->makeStore(m_service);
    }
    return m_store.get();
}

QCoro::Task<SecretStoring::Result> LoadedSecretStore::unavailable() const
{
    Result result;
    result.status = Status::unavailable;
    result.errorCode = -1;
    // The library's error is read at each refused call.
    result.errorText = QStringLiteral("keychain library not loaded: ") + m_library.errorString();
    return answer(std::move(result));
}

QCoro::Task<SecretStoring::Result> LoadedSecretStore::read(QString key)
{
    if (SecretStoring *keychain = store())
        return keychain->read(std::move(key));
    return unavailable();
}

QCoro::Task<SecretStoring::Result> LoadedSecretStore::write(QString key, QByteArray data)
{
    if (SecretStoring *keychain = store())
        return keychain->write(std::move(key), std::move(data));
    return unavailable();
}

QCoro::Task<SecretStoring::Result> LoadedSecretStore::remove(QString key)
{
    if (SecretStoring *keychain = store())
        return keychain->remove(std::move(key));
    return unavailable();
}

} // namespace lexo
