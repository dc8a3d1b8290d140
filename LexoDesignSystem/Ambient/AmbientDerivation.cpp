#include "LexoDesignSystem/Ambient/AmbientDerivation.h"

namespace lexo {

AmbientDerivation AmbientDerivation::derive(const Inputs &in)
{
    AmbientDerivation out;
    out.effectiveStyle = in.increaseContrast ? AmbientStyle::solid : in.style;
    out.throttled = in.lowPowerMode || in.thermalThrottled;
    // Drawn by the processor, every animated frame costs whole cores: the layer shows its still frame.
    out.frozen = in.reduceMotion || in.softwareRaster;
    // The breath rests while the learner works, except during a responder's activity window; the
    // rain keeps falling.
    out.gate = in.engaged && (in.increaseContrast || in.style != AmbientStyle::rain)
        && !(in.hasResponder && in.windowActive);
    out.paused = out.frozen || out.gate || in.appOccluded || in.appInactive;
    out.passesStamps = !out.frozen && in.hasResponder;
    out.opacity = in.engaged && !in.increaseContrast && in.style == AmbientStyle::breath ? 0.5 : 1.0;
    return out;
}

} // namespace lexo
