#pragma once

// The floating translator as the composition root builds it, over the capture view's services and
// fakes, with the singletons its QML reads installed until the panels are gone.
#include "Lexo/FloatingPanelHost.h"
#include "LexoCards/AudioAccentSetting.h"
#include "LexoCards/PlaybackUtterance.h"
#include "LexoDesignSystem/tokens/LexoMotion.h"
#include "LexoDesignSystem/tokens/RootOwnedSingleton.h"
#include "LexoFeatures/Capture/CaptureFakes.h"
#include "LexoFeatures/Capture/CaptureViewServices.h"
#include "LexoFeatures/FloatingTranslator/FloatingPanel.h"
#include "LexoFeatures/FloatingTranslator/FloatingTranslatorController.h"
#include "LexoPlatform/MonotonicClock.h"
#include "LexoPlatform/desktop/DesktopReach.h"
#include "support/FakeAccessibilitySettings.h"
#include "support/QtAlertSummons.h"
#include "support/fakes/FakeVoiceCapture.h"

#include <memory>

namespace lexo::test {

struct FloatingTranslatorParts : CaptureViewServices {
    ~FloatingTranslatorParts() { controller.reset(); }

    // Builds the panels and their controller on `desktop`, reached through `desktopReach`, and
    // registers the hot keys.
    void buildFloatingTranslator(DesktopCapabilities desktop, std::unique_ptr<DesktopReach> desktopReach)
    {
        reach = std::move(desktopReach);
        panels = std::make_unique<FloatingPanelHost>(FloatingPanelHost::Services { library, voice, &settingsSync,
                                                         review, audio, defaults, rig.reporter, clock, nullptr },
            desktop, summoning.summons, [] { return nullptr; });
        controller = std::make_unique<FloatingTranslatorController>(
            rig.vm(), &voice, nullptr, reach->hotKeys(), reach->selectionCapture(), desktop, defaults, clock, *panels);
        controller->registerHotKeys();
    }
    [[nodiscard]] FloatingPanel *panel() const { return static_cast<FloatingPanel *>(controller->panel()); }

    FakeAccessibilitySettings accessibility;
    LexoMotion motion { accessibility };
    PlaybackUtterance utterance { audio };
    AudioAccentSetting accent { defaults };
    SingletonInstallation<LexoMotion> motionInstalled { motion };
    SingletonInstallation<PlaybackUtterance> utteranceInstalled { utterance };
    SingletonInstallation<AudioAccentSetting> accentInstalled { accent };
    FakeVoiceCapture voice;
    CaptureRig rig;
    MonotonicClock clock;
    QtAlertSummons summoning;
    std::unique_ptr<DesktopReach> reach;
    std::unique_ptr<FloatingPanelHost> panels;
    std::unique_ptr<FloatingTranslatorController> controller;
};

} // namespace lexo::test
