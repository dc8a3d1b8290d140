/*
 * Puts the notice of a failed sound among the toasts of the drill on screen. Failures of the
 * shared playback arrive through the connection made in the constructor, others by a direct call
 * of tell(). Either way the router is asked at the moment of the failure.
 */
#include "LexoFeatures/Practice/PracticeSoundNotice.h"

#include "LexoDesignSystem/feedback/FeedbackCenter.h"
#include "LexoDesignSystem/tokens/LexoIcon.h"
#include "LexoFeatures/Shell/AppRouter.h"
#include "LexoServices/audio/AudioPlaybackService.h"

namespace lexo {

PracticeSoundNotice::PracticeSoundNotice(AudioPlaybackService &playback, const AppRouter &router, Toasts toasts)
    : m_router(router)
    , m_toasts(toasts)
{
    connect(&playback, &AudioPlaybackService::outputFailed, this, &PracticeSoundNotice::tell);
}

void PracticeSoundNotice::tell(AudioError::Kind reason)
{
    if (m_router.selectedSidebar() != AppSidebar::practice)
        return;
    FeedbackCenter *toasts = nullptr;
    switch (m_router.practiceDrill()) {
    case AppRouter::Drill::typing:
        toasts = &m_toasts.typing;
        break;
    case AppRouter::Drill::spelling:
        toasts = &m_toasts.spelling;
        break;
    case AppRouter::Drill::listening:
        toasts = &m_toasts.listening;
        break;
    }
    // Still null when the router's value matches none of the three cases; nothing is shown then.
    if (toasts)
        toasts->standingError(AudioPlaybackService::noticeOf(reason), LexoIcon::volume);
}

} // namespace lexo
