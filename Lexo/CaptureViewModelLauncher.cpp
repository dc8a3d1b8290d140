#include "Lexo/CaptureViewModelLauncher.h"

#include "LexoFeatures/Capture/CaptureViewModel.h"

namespace lexo {

CaptureViewModelLauncher::CaptureViewModelLauncher(CaptureViewModel &model)
    : m_model(model)
{
}

QCoro::Task<> CaptureViewModelLauncher::restoreTimeline(qint64 limit)
{
    return m_model.restoreTimeline(limit);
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
