// Share operations: creating a share reports its own failure; an import throws to its sheet.
#include "LexoFeatures/Library/LibraryViewModel.h"

#include "LexoDesignSystem/feedback/FeedbackCenter.h"
#include "LexoDesignSystem/tokens/LexoIcon.h"
#include "LexoServices/library/LibraryApiClienting.h"

#include <QPointer>

namespace lexo {

// Does not throw when the request fails: the caller gets an empty result, and the error message is
// shown from here.
QCoro::Task<std::optional<ShareLibraryResult>> LibraryViewModel::createShare(QString groupID, bool singleUse)
{
    const QPointer<LibraryViewModel> self(this);
    // Single use becomes a limit of 1 import; otherwise no limit is passed.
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
    // The result is returned even if the view model went away during the request; only the message
    // is skipped.
    if (failed && self && m_feedbackCenter)
        m_feedbackCenter->error(text(QStringLiteral("library.shareGenerateFailed")), LexoIcon::alertTriangle);
    co_return result;
}

QCoro::Task<ShareImportResult> LibraryViewModel::importShare(QString code)
{
    const QPointer<LibraryViewModel> self(this);
    const quint64 epoch = m_store.epoch();
    LibraryApiClienting *const api = &m_api;
    QCoro::Task<ShareImportResult> importing = api->importShare(code);
    // Not caught here, so a refused import reaches the caller before anything is refreshed or
    // selected.
    ShareImportResult result = co_await std::move(importing);
    // Imported into the old account: its group must not show in the new one.
    if (!self || m_store.epoch() != epoch)
        co_return result;
    // The groups are refreshed before the target is selected, so the store has had the chance to
    // learn of the imported group.
    QCoro::Task<> groupsRefresh = m_store.refreshGroups();
    co_await std::move(groupsRefresh);
    if (!self || m_store.epoch() != epoch)
        co_return result;
    const QString target = result.targetGroupId;
    selectGroup(target);
    QCoro::Task<> wordsRefresh = m_store.refreshWords(target);
    co_await std::move(wordsRefresh);
    // Only the local result is used after the last wait, so no further check is needed.
    co_return result;
}

} // namespace lexo
