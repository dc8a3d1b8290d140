#pragma once

#include "LexoDesignSystem/feedback/FeedbackCenter.h"
#include "LexoFeatures/Shell/AppRouter.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoServices/audio/AudioPlaybackService.h"
#include "LexoServices/audio/TTSService.h"

#include "support/ManualClock.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"
#include "support/fakes/FakeSpeechSynthesizer.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

namespace lexo::test {

// What a notice of a pronunciation that could not sound hears and asks, over private settings: the
// player (its `outputFailed` emitted by the test), the router and the clock of the toasts.
struct SoundNoticeRig {
    TempSettings settings;
    SettingsUserDefaults defaults { settings.settings() };
    ManualClock clock;
    FakeSpeechSynthesizer engine;
    TTSService system { engine };
    AudioPlaybackService playback { defaults, system, nullptr,
        [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; } };
    AppRouter router { defaults };

    // The notices' time runs out: every one of `toasts` is empty again.
    void letTheNoticesLeave(std::initializer_list<const FeedbackCenter *> toasts)
    {
        clock.advance(std::chrono::seconds(3));
        ASSERT_TRUE(waitFor([&] {
            return std::all_of(toasts.begin(), toasts.end(), [](const FeedbackCenter *t) { return t->count() == 0; });
        }));
    }
};

} // namespace lexo::test
