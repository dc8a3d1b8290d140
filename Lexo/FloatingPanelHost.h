#pragma once

#include "LexoFeatures/FloatingTranslator/FloatingPanelMaking.h"
#include "LexoPlatform/desktop/DesktopCapabilities.h"

#include <functional>
#include <memory>

class QQmlEngine;

namespace lexo {

class AudioPlaybackServicing;
class AudioSettingsSyncing;
class Clock;
class CrashReporter;
class IdentitySessioning;
class LibraryGroupsProviding;
class ReviewPromptTiming;
class UserDefaults;
class WindowSummons;
class VoiceCapturing;

// Builds the floating translator's window on its first show: a second translate screen over the
// main window's capture model, library and voice services, with the controller's focus coordinator
// (so what it submits counts as typed in the floating panel), inside the panel's content.
class FloatingPanelHost final : public FloatingPanelMaking {
public:
    // What the panel's translate screen is built from; all outlive the host and its panels.
    struct Services {
        LibraryGroupsProviding &library;
        VoiceCapturing &voiceCapture;
        AudioSettingsSyncing *audioSettingsSync;
        ReviewPromptTiming &reviewPrompt;
        AudioPlaybackServicing &audio;
        UserDefaults &defaults;
        CrashReporter &crashReporter;
        Clock &clock;
        const IdentitySessioning *identity;
    };

    // `engine` gives the application's QML engine when the panel is made; while it gives none the
    // host makes one of its own. `summons` brings the panels forward and outlives them.
    FloatingPanelHost(Services services, DesktopCapabilities capabilities, WindowSummons &summons,
        std::function<QQmlEngine *()> engine);
    ~FloatingPanelHost() override;

    [[nodiscard]] std::unique_ptr<FloatingPanelWindowing> makePanel(FloatingTranslatorController &controller) override;
    // The engine the desktop-wide windows are made in.
    QQmlEngine &engine();

private:
    Services m_services;
    DesktopCapabilities m_capabilities;
    WindowSummons &m_summons;
    std::function<QQmlEngine *()> m_engine;
    std::unique_ptr<QQmlEngine> m_ownEngine;
};

} // namespace lexo
