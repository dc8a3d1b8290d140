#pragma once

#include "LexoFeatures/Practice/drills/DrillSession.h"

namespace lexo {

// The typing drill's lifecycle is its session's, in this order: the groups are loading; no group is
// selected (the screen offers a picker); the selected group has nothing left to type; the drill runs.
using PracticeSessionState = DrillSession::State;

} // namespace lexo
