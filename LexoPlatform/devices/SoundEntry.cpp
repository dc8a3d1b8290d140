#include "LexoPlatform/SoundDevices.h"
#include "LexoPlatform/devices/PcmPlayer.h"
#include "LexoPlatform/devices/QtVoiceRecorderDevice.h"
#include "LexoPlatform/devices/SpeechSynthesizer.h"

extern "C" Q_DECL_EXPORT const lexo::SoundDevices *lexoSoundDevices();

namespace {

const lexo::SoundDevices soundDevices {
    lexo::SoundDevices::currentVersion,
    []() -> std::unique_ptr<lexo::PcmPlaying> { return std::make_unique<lexo::PcmPlayer>(); },
    []() -> std::unique_ptr<lexo::SpeechSynthesizing> {
        // The user's speech-dispatcher where one answers, otherwise libflite on this player.
        return std::make_unique<lexo::SpeechSynthesizer>(
            std::make_unique<lexo::PcmPlayer>(), lexo::SpeechDispatcherVoice::Place::usersOwn());
    },
    []() -> std::unique_ptr<lexo::VoiceRecorderDevice> { return std::make_unique<lexo::QtVoiceRecorderDevice>(); },
};

} // namespace

// The sound library's entry point (SoundDevices::entry), which DeviceLibrary resolves.
extern "C" Q_DECL_EXPORT const lexo::SoundDevices *lexoSoundDevices()
{
    return &soundDevices;
}
