#pragma once

#include "LexoServices/account/SignOutResetting.h"

#include <QCoro/QCoroTask>

#include <QtGlobal>

namespace lexo {

// What the launch needs of the capture screen's model: the timeline restore of the launch, the live
// sync observers, the sign-out reset and how many there were. CaptureViewModel implements it; tests use a fake.
class CaptureLaunching : public SignOutResetting {
public:
    // The launch's restore: none when a restore of this account already landed. Never throws:
    // failures stay in the model's own error state.
    virtual QCoro::Task<> ensureTimelineRestored(qint64 limit) = 0;
    virtual void startSyncObservers() = 0;
    // Grows with every sign-out reset: unchanged since a user's session began, that user's turns may
    // still be shown; changed, the timeline was emptied since.
    [[nodiscard]] virtual quint64 accountEpoch() const = 0;
};

} // namespace lexo
