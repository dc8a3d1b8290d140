#pragma once

#include "LexoCards/AudioAccentSetting.h"
#include "LexoCards/PlaybackUtterance.h"
#include "LexoDesignSystem/Ambient/AmbientPolicy.h"
#include "LexoDesignSystem/tokens/LexoMotion.h"
#include "LexoDesignSystem/tokens/RootOwnedSingleton.h"
#include "LexoPlatform/MonotonicClock.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoServices/audio/AudioPlaybackService.h"

#include <functional>
#include <memory>

class QSettings;

namespace lexo {

class AccessibilitySettings;
class ApiClient;
class PcmPlaying;
class RemoteTTSServicing;
class SystemSignals;
class SystemSpeaking;
class VoiceRecorderDevice;

// What the application builds over the machine before the composition root and keeps as long as
// the root lives: the preferences, the clock, the shared player of pronunciations, and the four
// root-owned singletons QML reads (motion, the ambient backgrounds' policy, the utterance being
// played, the speech accent), installed while it lives. The desktop hands it the real devices
// (DesktopPlatform); a test hands it fakes, so that both build the same graph.
class AppPlatform {
public:
    using RemoteSpeechFactory = std::function<std::shared_ptr<RemoteTTSServicing>(ApiClient &, const UserDefaults &)>;
    using SoundOutputFactory = std::function<std::unique_ptr<PcmPlaying>()>;
    using MicrophoneFactory = std::function<std::unique_ptr<VoiceRecorderDevice>()>;

    struct Devices {
        AccessibilitySettings &accessibility;
        SystemSignals &systemSignals;
        QSettings &settings;
        SystemSpeaking &speech;
        // The server speech client once there is an API client; none: the system voice only.
        RemoteSpeechFactory makeRemoteSpeech;
        // One voice of the sound output each (key sounds, the listening drill's player).
        SoundOutputFactory makeSoundOutput;
        // The microphone of voice input.
        MicrophoneFactory makeMicrophone;
    };

    explicit AppPlatform(Devices devices);
    AppPlatform(const AppPlatform &) = delete;
    AppPlatform &operator=(const AppPlatform &) = delete;

    [[nodiscard]] UserDefaults &defaults() { return m_defaults; }
    [[nodiscard]] AudioPlaybackService &playback() { return m_playback; }
    [[nodiscard]] Clock &clock() { return m_clock; }
    [[nodiscard]] AmbientPolicy &ambientPolicy() { return m_ambientPolicy; }
    [[nodiscard]] const SoundOutputFactory &soundOutputs() const { return m_makeSoundOutput; }
    [[nodiscard]] const MicrophoneFactory &microphones() const { return m_makeMicrophone; }

private:
    SoundOutputFactory m_makeSoundOutput;
    MicrophoneFactory m_makeMicrophone;
    SettingsUserDefaults m_defaults;
    MonotonicClock m_clock;
    LexoMotion m_motion;
    SingletonInstallation<LexoMotion> m_motionInstalled { m_motion };
    // One policy for every ambient background: one set of system watchers, one heat poller.
    AmbientPolicy m_ambientPolicy;
    SingletonInstallation<AmbientPolicy> m_ambientPolicyInstalled { m_ambientPolicy };
    AudioPlaybackService m_playback;
    // Word cards light up while the player speaks their text and show the accent chosen for speech,
    // also after a settings pull rewrites it.
    PlaybackUtterance m_utterance;
    SingletonInstallation<PlaybackUtterance> m_utteranceInstalled { m_utterance };
    AudioAccentSetting m_accent;
    SingletonInstallation<AudioAccentSetting> m_accentInstalled { m_accent };
};

} // namespace lexo
