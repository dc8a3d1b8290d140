#pragma once

#include "LexoPlatform/devices/PcmPlayer.h"
#include "LexoServices/audio/AudioPlaybackService.h"
#include "LexoServices/audio/RemoteTTSFixture.h"
#include "LexoServices/audio/TTSService.h"
#include "support/fakes/FakeSpeechSynthesizer.h"

#include <QCoro/QCoroTimer>

namespace lexo::test {

// The whole pronunciation chain on the process's sound server: server clips (`clip` from the test
// data) fetched from a loopback backend, cached, and played through libpulse (PcmPlayer). The system
// voice records what it would say; a retry of the backend never comes.
struct PronunciationOnSoundServer : RemoteTTSRig {
    explicit PronunciationOnSoundServer(const QString &clip = QStringLiteral("blip-660hz-24k.mp3"))
    {
        serve(audioFixture(clip));
        playback.configureRemote(apiClient);
    }

    FakeSpeechSynthesizer engine;
    TTSService system { engine };
    AudioPlaybackService playback { defaults, system,
        [this](ApiClient &client) {
            return std::make_shared<RemoteTTSService>(client, defaults,
                std::make_unique<TTSCacheStore>(folder.filePath(QStringLiteral("tts")), LexoRegion::intl), cacheWriter,
                std::make_unique<AudioClipPlayer>(defaults, std::make_unique<PcmPlayer>()));
        },
        [](std::chrono::milliseconds) -> QCoro::Task<void> { co_await QCoro::sleepFor(std::chrono::hours(1)); } };
};

} // namespace lexo::test
