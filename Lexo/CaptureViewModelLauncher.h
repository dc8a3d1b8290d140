#pragma once

#include "LexoFeatures/Shell/CaptureLaunching.h"

namespace lexo {

class CaptureViewModel;

// The capture model as the launch tasks and the sign-out clean-up see it.
class CaptureViewModelLauncher final : public CaptureLaunching {
public:
    explicit CaptureViewModelLauncher(CaptureViewModel &model);
    QCoro::Task<> restoreTimeline(qint64 limit) override;
    void startSyncObservers() override;
    QCoro::Task<> resetForSignOut() override;

private:
    CaptureViewModel &m_model;
};

} // namespace lexo
