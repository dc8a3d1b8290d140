#pragma once

#include "LexoFeatures/Sharing/LibrarySharing.h"

namespace lexo {

class LibraryViewModel;

// The sharing sheets' view of the app-wide library model: its client and toast centre, creating a
// share (the model reports a failure) and importing one (the model brings the receiving group on
// screen). Every call goes through the model, so a sign-out in between is kept apart there.
class LibraryViewModelSharing final : public LibrarySharing {
    Q_OBJECT

public:
    explicit LibraryViewModelSharing(LibraryViewModel &model, QObject *parent = nullptr);

    [[nodiscard]] LibraryApiClienting &api() const override;
    [[nodiscard]] FeedbackCenter *feedbackCenter() const override;
    QCoro::Task<std::optional<ShareLibraryResult>> createShare(QString groupID, bool singleUse) override;
    QCoro::Task<ShareImportResult> importShare(QString code) override;
    QCoro::Task<SharePreviewResult> previewShare(QString code) override;
    QCoro::Task<ShareMineResult> listMyShares() override;
    QCoro::Task<void> revokeShare(QString shareID) override;

private:
    LibraryViewModel &m_model;
};

} // namespace lexo
