#include "Lexo/CaptureViewModelLauncher.h"

#include "LexoFeatures/Capture/CaptureViewModel.h"

namespace lexo {

CaptureViewModelLauncher::CaptureViewModelLauncher(CaptureViewModel &model)
    : m_model(model)
{
}

QCoro::Task<> CaptureViewModelLauncher::restoreTimeline(qint64 limit)
{
    // The screen restores on its own when it appears; the launch fetches only what that did not.
    return m_model.ensureTimelineRestored(limit);
}

void CaptureViewModelLauncher::startSyncObservers()
{
    m_model.startSyncObservers();
}

QCoro::Task<> CaptureViewModelLauncher::resetForSignOut()
{
    return m_model.resetForSignOut();
}

} // namespace lexo
