/*
 * Passes each sharing call to one LibraryViewModel, which must outlive this object because only a
 * reference is kept. Tasks come back as the model made them, so results and exceptions reach the
 * caller unchanged.
 */
#include "Lexo/LibraryViewModelSharing.h"

#include "LexoFeatures/Library/LibraryViewModel.h"

namespace lexo {

LibraryViewModelSharing::LibraryViewModelSharing(LibraryViewModel &model, QObject *parent)
    : LibrarySharing(parent)
    , m_model(model)
{
}

LibraryApiClienting &LibraryViewModelSharing::api() const
{
    // A const method can hand out a mutable client because constness does not pass through the
    // m_model reference.
    return m_model.api();
}

FeedbackCenter *LibraryViewModelSharing::feedbackCenter() const
{
    return m_model.feedbackCenter();
}

QCoro::Task<std::optional<ShareLibraryResult>> LibraryViewModelSharing::createShare(QString groupID, bool singleUse)
{
    return m_model.createShare(std::move(groupID), singleUse);
}

QCoro::Task<ShareImportResult> LibraryViewModelSharing::importShare(QString code)
{
    return m_model.importShare(std::move(code));
}

QCoro::Task<SharePreviewResult> LibraryViewModelSharing::previewShare(QString code)
{
    return m_model.previewShare(std::move(code));
}

QCoro::Task<ShareMineResult> LibraryViewModelSharing::listMyShares()
{
    return m_model.listMyShares();
}

QCoro::Task<void> LibraryViewModelSharing::revokeShare(QString shareID)
{
    return m_model.revokeShare(std::move(shareID));
}

} // namespace lexo
