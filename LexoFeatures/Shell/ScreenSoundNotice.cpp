#include "LexoFeatures/Shell/ScreenSoundNotice.h"

#include "LexoDesignSystem/feedback/FeedbackCenter.h"
#include "LexoDesignSystem/tokens/LexoIcon.h"
#include "LexoFeatures/Shell/AppRouter.h"
#include "LexoServices/audio/AudioPlaybackService.h"

namespace lexo {

ScreenSoundNotice::ScreenSoundNotice(AudioPlaybackService &playback, const AppRouter &router, ScreenToasts toasts)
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
    m_toasts.shownOn(section).standingError(AudioPlaybackService::noticeOf(reason), LexoIcon::volume);
}

} // namespace lexo
