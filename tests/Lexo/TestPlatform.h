#pragma once

#include "Lexo/AppPlatform.h"
#include "LexoDesignSystem/Ambient/FakeSystemSignals.h"
#include "LexoPlatform/ModelWorkerThread.h"
#include "LexoPlatform/devices/PcmPlayer.h"
#include "LexoPlatform/devices/QtVoiceRecorderDevice.h"
#include "LexoServices/audio/AudioClipPlayer.h"
#include "LexoServices/audio/RemoteTTSService.h"
#include "LexoServices/audio/TTSCacheStore.h"
#include "support/FakeAccessibilitySettings.h"
#include "support/FakePcmOutput.h"
#include "support/TempFolder.h"
#include "support/fakes/FakeSystemSpeech.h"

#include <memory>

namespace lexo::test {

// The application's platform over fakes: accessibility settings and system signals the test sets, a
// settings file of its own and a system voice that records what it said; the machine's own sound
// output and microphone. The root-owned singletons are installed while it lives, as in the application.
struct TestPlatform {
    explicit TestPlatform(AppPlatform::RemoteSpeechFactory makeRemoteSpeech = {})
        : platform({ accessibility, systemSignals, temp.settings(), speech, std::move(makeRemoteSpeech),
            []() -> std::unique_ptr<PcmPlaying> { return std::make_unique<PcmPlayer>(); },
            []() -> std::unique_ptr<VoiceRecorderDevice> { return std::make_unique<QtVoiceRecorderDevice>(); } })
    {
    }
    TestPlatform(const TestPlatform &) = delete;
    TestPlatform &operator=(const TestPlatform &) = delete;

    FakeAccessibilitySettings accessibility;
    FakeSystemSignals systemSignals;
    TempSettings temp;
    FakeSystemSpeech speech;
    // Where the backend's speech is cached (backendSpeech); outlives the platform's services.
    ModelWorkerThread speechCacheWriter { QStringLiteral("test.speech-cache") };
    AppPlatform platform;
};

// The backend's speech as the application plays it, kept in a speech cache in `cacheFolder` written on
// `cacheWriter`, played
// through `output`: a sound output without a device (FakePcmOutput) that the caller may keep an eye on.
inline std::shared_ptr<RemoteTTSServicing> backendSpeech(ApiClient &client, const UserDefaults &defaults,
    ModelWorkerThread &cacheWriter, const QString &cacheFolder, std::unique_ptr<FakePcmOutput> output)
{
    return std::make_shared<RemoteTTSService>(client, defaults,
        std::make_unique<TTSCacheStore>(cacheFolder, LexoRegion::intl), cacheWriter,
        std::make_unique<AudioClipPlayer>(defaults, std::move(output)));
}

} // namespace lexo::test
