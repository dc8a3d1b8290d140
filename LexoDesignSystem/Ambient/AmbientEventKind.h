#pragma once

namespace lexo {

// What happened in a drill: a small confirmation or a milestone.
enum class AmbientEventKind { acknowledge, milestone };

} // namespace lexo
