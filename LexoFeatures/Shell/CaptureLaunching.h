#pragma once

#include <QCoro/QCoroTask>

#include <QtGlobal>

namespace lexo {

// What the shell needs of the capture screen's model: the timeline restore of the launch, the live
// sync observers and the sign-out reset. CaptureViewModel answers through an adapter; tests use a fake.
class CaptureLaunching {
public:
    virtual ~CaptureLaunching() = default;

    // Never throws: failures stay in the model's own error state.
    virtual QCoro::Task<> restoreTimeline(qint64 limit) = 0;
    virtual void startSyncObservers() = 0;
    // Never throws.
    virtual QCoro::Task<> resetForSignOut() = 0;
};

} // namespace lexo
