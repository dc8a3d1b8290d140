#pragma once

#include <QString>

#include <memory>

namespace lexo {

class SecretStoring;

// What the keychain library (devices/, over QtKeychain) makes, handed out by its C entry point
// `entry` and loaded through DeviceLibrary.
struct KeychainDevices {
    static constexpr char fileName[] = "libLexoKeychain.so";
    static constexpr char entry[] = "lexoKeychainDevices";
    // Raised whenever the table changes: a library from another build is then left alone.
    static constexpr int currentVersion = 1;

    int version = currentVersion;
    // The desktop's Secret Service, holding the secrets of `service`.
    std::unique_ptr<SecretStoring> (*makeStore)(const QString &service) = nullptr;
};

} // namespace lexo
