#pragma once

#include <memory>

namespace lexo {

class PcmPlaying;
class SpeechSynthesizing;
class VoiceRecorderDevice;

// What the sound library (devices/, over libpulse, Qt Multimedia, libspeechd and libflite) makes, handed
// out by its C entry point `entry` and loaded through DeviceLibrary.
struct SoundDevices {
    static constexpr char fileName[] = "libLexoSound.so";
    static constexpr char entry[] = "lexoSoundDevices";
    // Raised whenever the table changes: a library from another build is then left alone.
    static constexpr int currentVersion = 2;

    int version = currentVersion;
    // One voice of the default sound output.
    std::unique_ptr<PcmPlaying> (*makeOutput)() = nullptr;
    // The system speech synthesiser.
    std::unique_ptr<SpeechSynthesizing> (*makeSpeechSynthesizer)() = nullptr;
    // The default audio input.
    std::unique_ptr<VoiceRecorderDevice> (*makeMicrophone)() = nullptr;
};

} // namespace lexo
