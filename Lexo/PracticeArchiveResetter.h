#pragma once

#include "LexoFeatures/Shell/SignOutResetting.h"

namespace lexo {

class PracticeArchiveStore;

// The mastered items' part of the sign-out clean-up: the set forgotten and its local cache emptied.
class PracticeArchiveResetter final : public SignOutResetting {
public:
    explicit PracticeArchiveResetter(PracticeArchiveStore &store);
    QCoro::Task<> resetForSignOut() override;

private:
    PracticeArchiveStore &m_store;
};

} // namespace lexo
