#pragma once

#include "Lexo/AppPlatform.h"
#include "LexoPlatform/DesktopSystemSignals.h"
#include "LexoPlatform/DeviceLibrary.h"
#include "LexoPlatform/LoadedSpeechSynthesizer.h"
#include "LexoPlatform/ModelWorkerThread.h"
#include "LexoPlatform/SecretStoring.h"
#include "LexoPlatform/SystemAccessibilitySettings.h"
#include "LexoServices/audio/TTSService.h"
#include "LexoServices/config/LexoRegion.h"

#include <QSettings>

#include <memory>

namespace lexo {

// The installed application's platform: the desktop's accessibility settings and system signals,
// the user's settings file, the system speech synthesiser, the sound output, the microphone, the
// server voice of `region` (its cache written on a thread of its own) and the desktop's keychain. The devices over Qt
// Multimedia, Qt TextToSpeech and QtKeychain come from their libraries (`folders`: the application's own by default),
// each loaded the first time one of its devices is used.
class DesktopPlatform {
public:
    explicit DesktopPlatform(LexoRegion region, const QStringList &folders = DeviceLibrary::applicationFolders());

    [[nodiscard]] AppPlatform &platform() { return m_platform; }
    // The keychain of a service name (for the root's environment).
    [[nodiscard]] std::unique_ptr<SecretStoring> makeSecretStore(const QString &service);

private:
    DeviceLibrary m_soundLibrary;
    DeviceLibrary m_keychainLibrary;
    SystemAccessibilitySettings m_accessibility;
    DesktopSystemSignals m_systemSignals;
    std::unique_ptr<QSettings> m_settings;
    LoadedSpeechSynthesizer m_synthesizer;
    TTSService m_systemSpeech;
    // Outlives the server voice, which the platform holds.
    ModelWorkerThread m_speechCacheWriter { QStringLiteral("lexo.speech-cache") };
    AppPlatform m_platform;
};

} // namespace lexo
