#pragma once

#include "LexoFeatures/Capture/CaptureSaveFakes.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoServices/account/ReviewPromptService.h"
#include "LexoServices/audio/AudioPlaybackService.h"
#include "support/TempFolder.h"
#include "support/fakes/FakeSystemSpeech.h"

namespace lexo::test {

// The services a capture view reaches beside its view model, over private settings: fakes where
// they would reach the backend, the phone or a speech engine. A harness derives from it, so its own
// parts are built after these and go before them.
struct CaptureViewServices {
    TempSettings settings;
    SettingsUserDefaults defaults { settings.settings() };
    FakeSystemSpeech speech;
    AudioPlaybackService audio { defaults, speech, [](ApiClient &) { return nullptr; } };
    ReviewPromptService review { defaults };
    FakeMobileCapture mobile;
    FakeLibraryGroups library { mobile };
    FakeAudioSettingsSync settingsSync;
};

} // namespace lexo::test
