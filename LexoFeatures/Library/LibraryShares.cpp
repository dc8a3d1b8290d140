#include "LexoFeatures/Library/LibraryShares.h"

#include "LexoFeatures/Library/LibraryViewModel.h"

namespace lexo {

LibraryShares::LibraryShares(
    LibraryViewModel &model, LibraryApiClienting &api, FeedbackCenter *feedbackCenter, QObject *parent)
    : LibrarySharing(parent)
    , m_model(model)
    , m_api(api)
    , m_feedbackCenter(feedbackCenter)
{
}

QCoro::Task<std::optional<ShareLibraryResult>> LibraryShares::createShare(QString groupID, bool singleUse)
{
    return m_model.createShare(std::move(groupID), singleUse);
}

QCoro::Task<ShareImportResult> LibraryShares::importShare(QString code)
{
    return m_model.importShare(std::move(code));
}

} // namespace lexo
