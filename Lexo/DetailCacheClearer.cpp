/*
 * Turns the sign-out reset into a clearing of the preview's cache and returns that task.
 */
#include "Lexo/DetailCacheClearer.h"

#include "LexoServices/capture/CachingPreviewService.h"

namespace lexo {

DetailCacheClearer::DetailCacheClearer(CachingPreviewService &preview)
    : m_preview(preview)
{
}

QCoro::Task<> DetailCacheClearer::resetForSignOut()
{
    return m_preview.clearCache();
}

} // namespace lexo
