#pragma once

#include "LexoDesignSystem/Ambient/AmbientEventKind.h"

namespace lexo {

// Seconds since 1 January 2001 UTC: the time axis of the ambient layers, their stamps and ticks.
inline constexpr double ambientUnixOffset = 978307200.0;

// One recent drill event. `at` is on the ambient time axis (seconds since 2001).
struct AmbientStamp {
    AmbientEventKind kind = AmbientEventKind::acknowledge;
    double at = 0;

    friend bool operator==(const AmbientStamp &, const AmbientStamp &) = default;
};

} // namespace lexo
