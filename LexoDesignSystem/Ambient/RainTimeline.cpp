/*
 * Fills the four values behind the shader's properties on each computeFrame call, either from the
 * stamps and the time or as the fixed still frame.
 */
#include "LexoDesignSystem/Ambient/RainTimeline.h"

#include "LexoDesignSystem/Ambient/AmbientBackgroundState.h"
#include "LexoDesignSystem/Ambient/RainBackground.h"

namespace lexo {

std::chrono::milliseconds RainTimeline::frameInterval(bool throttled) const
{
    // Rounded up, so a second never holds more than 24 (or 8) frames.
    return std::chrono::milliseconds(throttled ? 125 : 42);
}

void RainTimeline::computeFrame(double t)
{
    const AmbientBackgroundState *source = state();
    // A missing state counts as frozen, so the outputs stay defined without one.
    if (!source || source->frozen()) {
        m_time = 0;
        m_intensity = RainBackground::frozenIntensity;
        m_pulse = 0;
        m_still = 1;
        return;
    }
    // The pulse comes first because the intensity is computed from it.
    m_pulse = RainBackground::pulseLevel(source->stamps(), t);
    m_intensity = RainBackground::intensity(t, m_pulse);
    m_time = RainBackground::shaderTime(t);
    m_still = 0;
}

} // namespace lexo
