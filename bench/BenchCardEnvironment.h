#pragma once

#include "LexoCards/AudioAccentSetting.h"
#include "LexoCards/PlaybackUtterance.h"
#include "LexoDesignSystem/tokens/LexoFonts.h"
#include "LexoDesignSystem/tokens/LexoMotion.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "support/FakeAccessibilitySettings.h"
#include "support/TempFolder.h"
#include "support/fakes/FakeAudioPlayback.h"

namespace lexo {

// What card QML reaches while a bench draws it: the fonts, motion, a silent player and the accent
// over private settings. Installed while it lives.
struct BenchCardEnvironment {
    BenchCardEnvironment()
    {
        LexoFonts::install();
        LexoMotion::install(&motion);
        PlaybackUtterance::install(&utterance);
        AudioAccentSetting::install(&accent);
    }
    ~BenchCardEnvironment()
    {
        AudioAccentSetting::install(nullptr);
        PlaybackUtterance::install(nullptr);
        LexoMotion::install(nullptr);
    }
    BenchCardEnvironment(const BenchCardEnvironment &) = delete;
    BenchCardEnvironment &operator=(const BenchCardEnvironment &) = delete;

    test::FakeAccessibilitySettings accessibility;
    LexoMotion motion { accessibility };
    test::FakeAudioPlayback player;
    PlaybackUtterance utterance { player };
    test::TempSettings settings;
    SettingsUserDefaults defaults { settings.settings() };
    AudioAccentSetting accent { defaults };
};

} // namespace lexo
