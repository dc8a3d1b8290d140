/*
 * Routes each playback output failure to the toasts of the section selected at that moment. The
 * router is asked anew for each failure, so changing section between two failures sends the second
 * notice to the other screen.
 */
#include "LexoFeatures/Shell/ScreenSoundNotice.h"

#include "LexoDesignSystem/feedback/FeedbackCenter.h"
#include "LexoDesignSystem/tokens/LexoIcon.h"
#include "LexoFeatures/Shell/AppRouter.h"
#include "LexoServices/audio/AudioPlaybackService.h"

namespace lexo {

ScreenSoundNotice::ScreenSoundNotice(AudioPlaybackService &playback, const AppRouter &router, Toasts toasts)
    : m_router(router)
    , m_toasts(toasts)
{
    connect(&playback, &AudioPlaybackService::outputFailed, this, &ScreenSoundNotice::tell);
}

void ScreenSoundNotice::tell(AudioError::Kind reason)
{
    const AppSidebar section = m_router.selectedSidebar();
    if (section == AppSidebar::practice)
        return;
    // Capture is the fallback: a failure while the agent section is selected lands in the capture
    // toasts too.
    FeedbackCenter &toasts = section == AppSidebar::library ? m_toasts.library
        : section == AppSidebar::settings                   ? m_toasts.settings
                                                            : m_toasts.capture;
    toasts.standingError(AudioPlaybackService::noticeOf(reason), LexoIcon::volume);
}

} // namespace lexo
