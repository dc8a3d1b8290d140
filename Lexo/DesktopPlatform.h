#pragma once

#include "Lexo/AppPlatform.h"
#include "LexoPlatform/DesktopSystemSignals.h"
#include "LexoPlatform/SpeechSynthesizer.h"
#include "LexoPlatform/SystemAccessibilitySettings.h"
#include "LexoServices/audio/TTSService.h"
#include "LexoServices/config/LexoRegion.h"

#include <QSettings>

#include <memory>

namespace lexo {

// The installed application's platform: the desktop's accessibility settings and system signals,
// the user's settings file, the system speech synthesiser and the server voice of `region`.
class DesktopPlatform {
public:
    explicit DesktopPlatform(LexoRegion region);

    [[nodiscard]] AppPlatform &platform() { return m_platform; }

private:
    SystemAccessibilitySettings m_accessibility;
    DesktopSystemSignals m_systemSignals;
    std::unique_ptr<QSettings> m_settings;
    SpeechSynthesizer m_synthesizer;
    TTSService m_systemSpeech;
    AppPlatform m_platform;
};

} // namespace lexo
