/*
 * Exports, through one C function with an unmangled name, a constant table that pairs the
 * interface version with a factory building a KeychainSecretStore for a given service.
 */
#include "LexoPlatform/KeychainDevices.h"
#include "LexoPlatform/devices/KeychainSecretStore.h"

namespace {

const lexo::KeychainDevices keychainDevices {
    lexo::KeychainDevices::currentVersion,
    [](const QString &service) -> std::unique_ptr<lexo::SecretStoring> {
        return std::make_unique<lexo::KeychainSecretStore>(service);
    },
};

} // namespace

// The keychain library's entry point (KeychainDevices::entry), which DeviceLibrary resolves.
extern "C" Q_DECL_EXPORT const lexo::KeychainDevices *lexoKeychainDevices()
{
    return &keychainDevices;
}
