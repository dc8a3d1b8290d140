#pragma once

#include "LexoFeatures/Sharing/LibrarySharing.h"

#include <QPointer>

namespace lexo {

class LibraryViewModel;

// The app-wide library in the sharing sheets' role: the library's client and toast centre, creating
// a share (a failure shows a toast) and importing one through the library's writer (the receiving
// group comes on screen, unless a sign-out came in between). Listing, previewing and revoking go
// straight to the client.
class LibraryShares final : public LibrarySharing {
    Q_OBJECT

public:
    // The client and the toast centre (null: no toast) outlive this.
    LibraryShares(
        LibraryViewModel &model, LibraryApiClienting &api, FeedbackCenter *feedbackCenter, QObject *parent = nullptr);

    [[nodiscard]] LibraryApiClienting &api() const override { return m_api; }
    [[nodiscard]] FeedbackCenter *feedbackCenter() const override { return m_feedbackCenter; }
    QCoro::Task<std::optional<ShareLibraryResult>> createShare(QString groupID, bool singleUse) override;
    QCoro::Task<ShareImportResult> importShare(QString code) override;

private:
    QPointer<LibraryViewModel> m_model;
    LibraryApiClienting &m_api;
    FeedbackCenter *m_feedbackCenter;
};

} // namespace lexo
