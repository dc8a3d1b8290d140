#pragma once

#include "LexoFeatures/Groups/LibraryGroupsProviding.h"
#include "LexoServices/capture/MobileCaptureItem.h"
#include "LexoServices/capture/MobileCaptureResponse.h"

#include <QCoro/QCoroTask>

#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

namespace lexo {

class LibraryApiClienting;
class MobileCapturing;

// The changes the screens outside the library make to it, sent through the library's client and the
// capture upload. Once the server accepted one, the groups it changed are read again by the library
// model that owns the writer, which tells its content observers (the drills): the live event the
// change causes comes back to no one here. A refused change reads nothing and throws the refusal,
// but for a save into a group the server no longer holds: the groups are read again first.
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
