#pragma once

#include "LexoFeatures/Shell/SignOutResetting.h"

namespace lexo {

class CachingPreviewService;

// The word-detail cache's part of the sign-out clean-up: cleared after the writes already queued.
class DetailCacheClearer final : public SignOutResetting {
public:
    explicit DetailCacheClearer(CachingPreviewService &preview);
    QCoro::Task<> resetForSignOut() override;

private:
    CachingPreviewService &m_preview;
};

} // namespace lexo
