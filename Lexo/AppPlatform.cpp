/*
 * Moves the machine's devices into members and gives the shared player a callback for remote
 * speech. With no factory the callback yields a null service, since calling an empty std::function
 * would throw.
 */
#include "Lexo/AppPlatform.h"

#include "LexoServices/audio/RemoteTTSServicing.h"

namespace lexo {

AppPlatform::AppPlatform(Devices devices)
    : m_makeSoundOutput(std::move(devices.makeSoundOutput))
    , m_makeMicrophone(std::move(devices.makeMicrophone))
    , m_defaults(devices.settings)
    , m_motion(devices.accessibility)
    , m_ambientPolicy(devices.systemSignals, devices.accessibility)
    , m_playback(m_defaults, devices.speech,
          [this, make = std::move(devices.makeRemoteSpeech)](
              ApiClient &client) { return make ? make(client, m_defaults) : std::shared_ptr<RemoteTTSServicing>(); })
    , m_utterance(m_playback)
    , m_accent(m_defaults)
{
}

} // namespace lexo
