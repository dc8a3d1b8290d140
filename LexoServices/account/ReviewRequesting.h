#pragma once

namespace lexo {

// Shows the platform's request for a store rating. Linux has none of its own: the implementation
// is chosen with the screens.
class ReviewRequesting {
public:
    virtual ~ReviewRequesting() = default;
    virtual void requestReview() = 0;
};

} // namespace lexo
