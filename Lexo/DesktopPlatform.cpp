/*
 * Assembles the real devices and hands them to the platform as references and factories. Both
 * device libraries look in the same folders, and the sound library backs the speech synthesiser,
 * the sound outputs and the microphone. The factories capture `this`, so they work only while this
 * object lives.
 */
#include "Lexo/DesktopPlatform.h"

#include "LexoPlatform/KeychainDevices.h"
#include "LexoPlatform/LoadedMicrophone.h"
#include "LexoPlatform/LoadedSecretStore.h"
#include "LexoPlatform/LoadedSoundOutput.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoPlatform/SoundDevices.h"
#include "LexoServices/audio/RemoteTTSService.h"

namespace lexo {

DesktopPlatform::DesktopPlatform(LexoRegion region, const QStringList &folders)
    : m_soundLibrary(QString::fromLatin1(SoundDevices::fileName), folders)
    , m_keychainLibrary(QString::fromLatin1(KeychainDevices::fileName), folders)
    , m_settings(SettingsUserDefaults::openStandardSettings())
    , m_synthesizer(m_soundLibrary)
    , m_systemSpeech(m_synthesizer)
    , m_platform({ m_accessibility, m_systemSignals, *m_settings, m_systemSpeech,
          [this, region](ApiClient &client, const UserDefaults &defaults) -> std::shared_ptr<RemoteTTSServicing> {
              // Each remote service gets a sound output of its own, while the cache writer thread
              // is shared.
              return RemoteTTSService::make(
                  client, defaults, region, m_speechCacheWriter, std::make_unique<LoadedSoundOutput>(m_soundLibrary));
          },
          [this]() -> std::unique_ptr<PcmPlaying> { return std::make_unique<LoadedSoundOutput>(m_soundLibrary); },
          [this]() -> std::unique_ptr<VoiceRecorderDevice> {
              return std::make_unique<LoadedMicrophone>(m_soundLibrary);
          } })
{
}

std::unique_ptr<SecretStoring> DesktopPlatform::makeSecretStore(const QString &service)
{
    // Stores differ by service name and share the one keychain library.
    return std::make_unique<LoadedSecretStore>(m_keychainLibrary, service);
}

} // namespace lexo
