#include "Lexo/DesktopPlatform.h"

#include "LexoPlatform/PcmPlayer.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoServices/audio/RemoteTTSService.h"

namespace lexo {

DesktopPlatform::DesktopPlatform(LexoRegion region)
    : m_settings(SettingsUserDefaults::openStandardSettings())
    , m_systemSpeech(m_synthesizer)
    , m_platform({ m_accessibility, m_systemSignals, *m_settings, m_systemSpeech,
          [region](ApiClient &client, const UserDefaults &defaults) -> std::shared_ptr<RemoteTTSServicing> {
              return RemoteTTSService::make(client, defaults, region, std::make_unique<PcmPlayer>());
          } })
{
}

} // namespace lexo
