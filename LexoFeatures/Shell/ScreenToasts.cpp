/*
 * Picks the toasts for a section; capture, agent and practice all fall through to the capture
 * toasts.
 */
#include "LexoFeatures/Shell/ScreenToasts.h"

namespace lexo {

FeedbackCenter &ScreenToasts::shownOn(AppSidebar section) const
{
    return section == AppSidebar::library ? library : section == AppSidebar::settings ? settings : capture;
}

} // namespace lexo
