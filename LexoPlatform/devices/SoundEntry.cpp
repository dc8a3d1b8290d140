#include "LexoPlatform/SoundDevices.h"
#include "LexoPlatform/devices/PcmPlayer.h"
#include "LexoPlatform/devices/QtVoiceRecorderDevice.h"
#include "LexoPlatform/devices/SpeechSynthesizer.h"

namespace {

const lexo::SoundDevices soundDevices {
    lexo::SoundDevices::currentVersion,
    []() -> std::unique_ptr<lexo::PcmPlaying> { return std::make_unique<lexo::PcmPlayer>(); },
    []() -> std::unique_ptr<lexo::SpeechSynthesizing> { return std::make_unique<lexo::SpeechSynthesizer>(); },
    []() -> std::unique_ptr<lexo::VoiceRecorderDevice> { return std::make_unique<lexo::QtVoiceRecorderDevice>(); },
};

} // namespace

// The sound library's entry point (SoundDevices::entry), which DeviceLibrary resolves.
extern "C" Q_DECL_EXPORT const lexo::SoundDevices *lexoSoundDevices()
{
    return &soundDevices;
}
