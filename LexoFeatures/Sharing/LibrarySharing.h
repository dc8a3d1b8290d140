#pragma once

#include "domain/library/ShareImportResult.h"
#include "domain/library/ShareLibraryResult.h"
#include "domain/library/ShareMineResult.h"
#include "domain/library/SharePreviewResult.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lexo {

class FeedbackCenter;
class LibraryApiClienting;

// What the sharing sheets need of the app-wide library model: its library client and toast centre,
// creating a share (which reports its own failure) and importing one (which brings the group that got
// the words on screen). Listing, previewing and revoking go straight to the client. The library view
// model implements it; tests use a fake.
class LibrarySharing : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the library view model")

public:
    using QObject::QObject;
    ~LibrarySharing() override = default;

    [[nodiscard]] virtual LibraryApiClienting &api() const = 0;
    // Null when the screen has none: operations then succeed without a toast.
    [[nodiscard]] virtual FeedbackCenter *feedbackCenter() const = 0;

    // Sends the group id and, for a single-use share, an import limit of 1. Never throws: a failure
    // shows the library's error toast and gives none.
    virtual QCoro::Task<std::optional<ShareLibraryResult>> createShare(QString groupID, bool singleUse) = 0;
    // Imports, then refreshes the groups, selects the target group and refreshes its words. Throws.
    virtual QCoro::Task<ShareImportResult> importShare(QString code) = 0;

    // The client's calls as they stand; each throws the client's errors.
    virtual QCoro::Task<SharePreviewResult> previewShare(QString code);
    virtual QCoro::Task<ShareMineResult> listMyShares();
    // `shareID` is the reference the server knows the share by: its pass-phrase, else its token.
    virtual QCoro::Task<void> revokeShare(QString shareID);

Q_SIGNALS:
    // A share sheet closed to show the sharing popup for these items (text, then the link when there
    // is one). The library screen shows it at the pointer 0.3 s later, once the sheet is gone.
    void sharingPickerRequested(const QStringList &items);
};

} // namespace lexo
