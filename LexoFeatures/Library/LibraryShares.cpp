/*
 * Creates and imports library shares for the sharing sheets. Creating turns an exception into an
 * empty result and a toast, while a failed import throws to the caller. After an import the groups
 * are refreshed, the target group is selected and its words are refreshed, in that order, with the
 * model and the account checked again before selecting.
 */
#include "LexoFeatures/Library/LibraryShares.h"

#include "LexoDesignSystem/feedback/FeedbackCenter.h"
#include "LexoDesignSystem/tokens/LexoIcon.h"
#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoFeatures/Library/LibraryStore.h"
#include "LexoFeatures/Library/LibraryViewModel.h"
#include "LexoServices/library/LibraryApiClienting.h"
#include "domain/errors/SyncError.h"

namespace lexo {

LibraryShares::LibraryShares(
    LibraryViewModel &model, LibraryApiClienting &api, FeedbackCenter *feedbackCenter, QObject *parent)
    : LibrarySharing(parent)
    , m_model(&model)
    , m_api(api)
    , m_feedbackCenter(feedbackCenter)
{
}

QCoro::Task<std::optional<ShareLibraryResult>> LibraryShares::createShare(QString groupID, bool singleUse)
{
    const QPointer<LibraryShares> self(this);
    // Single use passes a limit of 1; otherwise no limit value is sent.
    const std::optional<qint64> maxImports = singleUse ? std::optional<qint64>(1) : std::nullopt;
    LibraryApiClienting *const api = &m_api;
    bool failed = false;
    std::optional<ShareLibraryResult> result;
    try {
        QCoro::Task<ShareLibraryResult> creating = api->createShare(groupID, maxImports);
        result = co_await std::move(creating);
    } catch (...) {
        failed = true;
    }
    // The member is read only once self shows that this object outlived the request.
    if (failed && self && m_feedbackCenter) {
        m_feedbackCenter->error(
            LexoTexts::string(QStringLiteral("library.shareGenerateFailed")), LexoIcon::alertTriangle);
    }
    co_return result;
}

QCoro::Task<ShareImportResult> LibraryShares::importShare(QString code)
{
    const QPointer<LibraryViewModel> model = m_model;
    if (!model)
        throw SyncError::unknown(QStringLiteral("the library is gone"));
    const quint64 epoch = model->store()->epoch();
    // Imported into the old account: its group must not show in the new one.
    const auto sameAccount = [&model, epoch] { return model && model->store()->epoch() == epoch; };
    // Through the library's one writer, which lists the group at once as an edit of its own.
    QCoro::Task<ShareImportResult> importing = model->mutations()->importShare(code);
    ShareImportResult result = co_await std::move(importing);
    // The import has succeeded by now, so a sign-out skips only the refresh and selection; the
    // caller still gets the result.
    if (!sameAccount())
        co_return result;
    QCoro::Task<> groupsRefresh = model->store()->refreshGroups();
    // Awaited before selecting, so that the refresh has had its chance to bring the receiving
    // group into the list.
    co_await std::move(groupsRefresh);
    if (!sameAccount())
        co_return result;
    const QString target = result.targetGroupId;
    model->selectGroup(target);
    QCoro::Task<> wordsRefresh = model->store()->refreshWords(target);
    co_await std::move(wordsRefresh);
    co_return result;
}

} // namespace lexo
