#pragma once

#include "LexoFeatures/Groups/LibraryGroupsProviding.h"
#include "LexoServices/capture/MobileCaptureItem.h"
#include "LexoServices/capture/MobileCaptureResponse.h"
#include "domain/library/AddWordResponse.h"
#include "domain/library/BatchMoveResponse.h"
#include "domain/library/BatchRemoveResponse.h"
#include "domain/library/DeleteWordResponse.h"
#include "domain/library/LibraryGroupResponse.h"
#include "domain/library/ShareImportResult.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

namespace lexo {

class LibraryApiClienting;
class MobileCapturing;

// The one way the library changes on the server: the changes the screens outside the library make
// to it, sent through the library's client and the capture upload, and the library screen's own. Once the server
// accepted one, the groups it changed are read again by the library model that owns the writer, which tells its content
// observers (the drills): the live event the change causes comes back to no one here. A refused change reads nothing
// and throws the refusal, but for a save into a group the server no longer holds: the groups are read again first.
class LibraryWriter final {
public:
    // All three outlive the writer; `library` is the model that owns it.
    LibraryWriter(LibraryApiClienting &api, MobileCapturing &uploads, LibraryGroupsProviding &library);

    // Uploads a captured text into the group. The target is read again whatever the server matched:
    // a text the library held elsewhere joins the group as a duplicate. `leftGroupIDs` are the
    // groups the caller's earlier save put it in, read again with the target.
    QCoro::Task<MobileCaptureResponse> saveCaptured(MobileCaptureItem item, QString groupID, QStringList leftGroupIDs);
    // Takes the word out of the group.
    QCoro::Task<> removeWord(QString groupID, QString wordID);
    // Adds the word to `to`, which moves it out of the group that held it, then takes it out of
    // `from` (a removal answered "not there" is done). Throws the add's refusal; the removal's
    // refusal comes back in the answer.
    QCoro::Task<LibraryGroupsProviding::Move> moveWord(QString wordID, std::optional<QString> from, QString to);

    // The library screen's own changes, sent as they are: its mutations mirror each in the store
    // themselves, so nothing is read again here. Each throws the API client's errors.
    QCoro::Task<LibraryGroupResponse> createGroup(QString name, std::optional<QString> color);
    QCoro::Task<LibraryGroupResponse> renameGroup(QString id, QString name);
    QCoro::Task<void> deleteGroup(QString id);
    QCoro::Task<AddWordResponse> addWord(QString groupID, QString wordID);
    QCoro::Task<DeleteWordResponse> deleteWord(QString groupID, QString wordID);
    // Moves the words into `to`.
    QCoro::Task<BatchMoveResponse> moveWords(QList<QString> wordIDs, QString to);
    // Takes the words out of the group.
    QCoro::Task<BatchRemoveResponse> removeWords(QString groupID, QList<QString> wordIDs);
    // Imports a shared library into the group the answer names (a new one unless imported before).
    QCoro::Task<ShareImportResult> importShare(QString code);

private:
    // Reads the changed groups again on the owning model, if it is still there.
    static QCoro::Task<> report(QPointer<LibraryGroupsProviding> library, QStringList groupIDs);
    // Reads the groups again on the owning model, if it is still there.
    static QCoro::Task<> refreshGroups(QPointer<LibraryGroupsProviding> library);

    LibraryApiClienting &m_api;
    MobileCapturing &m_uploads;
    LibraryGroupsProviding &m_library;
};

} // namespace lexo
