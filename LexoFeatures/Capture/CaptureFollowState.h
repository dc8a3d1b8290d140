#pragma once

namespace lexo {

// Whether the capture timeline keeps its bottom in view, whether the last measured distance from the
// bottom is within the follow band (which hides the jump-to-latest button), and whether the first
// timeline revision has positioned the view.
struct CaptureFollowState {
    bool isFollowing = true;
    bool isNearBottom = true;
    bool didInitialPosition = false;

    friend bool operator==(const CaptureFollowState &, const CaptureFollowState &) = default;
};

} // namespace lexo
