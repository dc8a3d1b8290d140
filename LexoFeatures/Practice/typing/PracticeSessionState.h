#pragma once

namespace lexo {

// The typing drill's lifecycle, in this order: the groups are loading; no group is selected (the
// screen offers a picker); the selected group has nothing left to type; the drill runs.
enum class PracticeSessionState { loadingGroups, pickingGroup, empty, typing };

} // namespace lexo
