#pragma once

#include "LexoDesignSystem/Ambient/AmbientStyle.h"

namespace lexo {

// What the background decides from the user's style, the system's signals and the drill: which
// layer is drawn and whether it runs, slows, stops or stands still.
struct AmbientDerivation {
    struct Inputs {
        AmbientStyle style = AmbientStyle::rain;
        bool engaged = false;
        bool hasResponder = false;
        bool windowActive = false;
        bool reduceMotion = false;
        bool increaseContrast = false;
        bool lowPowerMode = false;
        bool thermalThrottled = false;
        bool appOccluded = false;
        bool appInactive = false;
        // The window is drawn by the processor (see AmbientPolicy::softwareRaster).
        bool softwareRaster = false;

        friend bool operator==(const Inputs &, const Inputs &) = default;
    };

    AmbientStyle effectiveStyle = AmbientStyle::rain;
    bool throttled = false;
    bool frozen = false;
    bool gate = false;
    bool paused = false;
    // Whether the responder's stamps reach the layer (never while frozen).
    bool passesStamps = false;
    double opacity = 1.0;

    friend bool operator==(const AmbientDerivation &, const AmbientDerivation &) = default;

    [[nodiscard]] static AmbientDerivation derive(const Inputs &in);
};

} // namespace lexo
