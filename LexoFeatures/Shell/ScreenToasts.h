#pragma once

#include "LexoFeatures/Shell/AppSidebar.h"

namespace lexo {

class FeedbackCenter;

// The toasts of the screens outside practice, for what the application itself tells the user on the
// screen shown (the practice screen's drills have their own).
struct ScreenToasts {
    FeedbackCenter &capture;
    FeedbackCenter &library;
    FeedbackCenter &settings;

    // The library's or the settings' on those screens, else the translate screen's.
    [[nodiscard]] FeedbackCenter &shownOn(AppSidebar section) const;
};

} // namespace lexo
