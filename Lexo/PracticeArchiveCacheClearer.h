#pragma once

#include "LexoFeatures/Shell/SignOutResetting.h"

namespace lexo {

class PracticeArchiveCaching;

// The practice archive's part of the sign-out clean-up: its local cache emptied.
class PracticeArchiveCacheClearer final : public SignOutResetting {
public:
    explicit PracticeArchiveCacheClearer(PracticeArchiveCaching &cache);
    QCoro::Task<> resetForSignOut() override;

private:
    PracticeArchiveCaching &m_cache;
};

} // namespace lexo
