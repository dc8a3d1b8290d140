#pragma once

#include "LexoDesignSystem/Ambient/AmbientStamp.h"

#include <QList>

namespace lexo {

// The rain layer's inputs for a tick: how a milestone eases the rain and what the shader receives.
struct RainBackground {
    // The intensity of the still frame: the intensity at t = 0 without a pulse.
    static constexpr double frozenIntensity = 0.4688057265836211;

    // Milestones only, each over 6.5 s; capped at 1.
    [[nodiscard]] static double pulseLevel(const QList<AmbientStamp> &stamps, double t);
    // A slow wander between about 0.33 and 0.57, lowered by up to 55 % by a pulse; within 0 to 1.
    [[nodiscard]] static double intensity(double t, double pulse);
    // The shader's time: t folded into [0, 3600) so that single precision keeps its resolution.
    [[nodiscard]] static float shaderTime(double t);
};

} // namespace lexo
