#pragma once

namespace lexo {

// A half sine over `duration` seconds: 0 → 1 → 0; nothing before the start or from the end on.
[[nodiscard]] double ambientPulse(double elapsed, double duration);

} // namespace lexo
