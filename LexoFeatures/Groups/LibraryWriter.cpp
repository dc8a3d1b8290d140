/*
 * Sends library changes to the server as coroutine tasks, in two manners. Saving a capture,
 * removing a word and moving a word await the server's answer, then pass the ids of the touched
 * groups to the library model through report, so their caller resumes only after that refresh. The
 * remaining methods hand back the API client's own task, and no refresh follows. The first three
 * take a QPointer to the library before they first suspend, because the model may be destroyed
 * while a request is under way.
 */
#include "LexoFeatures/Groups/LibraryWriter.h"

#include "LexoFeatures/Groups/LibraryGroupsProviding.h"
#include "LexoServices/capture/MobileCapturing.h"
#include "LexoServices/library/LibraryApiClienting.h"
#include "domain/errors/CaughtError.h"
#include "domain/errors/SyncError.h"

#include <exception>
#include <optional>
#include <utility>

namespace lexo {

LibraryWriter::LibraryWriter(LibraryApiClienting &api, MobileCapturing &uploads, LibraryGroupsProviding &library)
    : m_api(api)
    , m_uploads(uploads)
    , m_library(library)
{
}

QCoro::Task<> LibraryWriter::report(QPointer<LibraryGroupsProviding> library, QStringList groupIDs)
{
    // The pointer reads null once the model is destroyed, so a write that finishes late ends
    // quietly here instead of calling a dead object.
    if (!library)
        co_return;
    QCoro::Task<> refreshing = library->refreshAfterWrite(std::move(groupIDs));
    co_await std::move(refreshing);
}

QCoro::Task<> LibraryWriter::refreshGroups(QPointer<LibraryGroupsProviding> library)
{
    if (!library)
        co_return;
    QCoro::Task<> refreshing = library->refreshGroups();
    co_await std::move(refreshing);
}

QCoro::Task<MobileCaptureResponse> LibraryWriter::saveCaptured(
    MobileCaptureItem item, QString groupID, QStringList leftGroupIDs)
{
    // Taken before the first co_await. Past it the code uses only locals and the static helpers,
    // so it no longer reads a member of the writer.
    const QPointer<LibraryGroupsProviding> library(&m_library);
    // Copied before groupID is moved into the upload. Target g1 with left groups g2 and g3 gives
    // g1, g2, g3.
    QStringList written { groupID };
    written.append(leftGroupIDs);
    std::optional<MobileCaptureResponse> response;
    // A catch handler may not contain co_await, so the exception is kept here and the refresh is
    // awaited after the try block.
    std::exception_ptr failure;
    try {
        QCoro::Task<MobileCaptureResponse> uploading = m_uploads.upload(std::move(item), std::move(groupID));
        response = co_await std::move(uploading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The group is gone (deleted on another device, say, its event not come yet): the library
        // reads its groups again, so that the next save finds it no longer listed.
        if (isNotFound(*caughtError(failure, &SyncError::unknown))) {
            QCoro::Task<> refreshing = refreshGroups(library);
            co_await std::move(refreshing);
        }
        // Thrown on after the refresh too, so the caller still learns that the save failed.
        std::rethrow_exception(failure);
    }
    QCoro::Task<> reporting = report(library, std::move(written));
    co_await std::move(reporting);
    // The response is set here: a failed upload has already left through the rethrow.
    co_return *response;
}

QCoro::Task<> LibraryWriter::removeWord(QString groupID, QString wordID)
{
    const QPointer<LibraryGroupsProviding> library(&m_library);
    // groupID is copied because the report below still needs it. If the removal throws, that
    // report is skipped.
    QCoro::Task<DeleteWordResponse> removing = m_api.deleteWord(groupID, std::move(wordID));
    (void)co_await std::move(removing);
    QCoro::Task<> reporting = report(library, { groupID });
    co_await std::move(reporting);
}

QCoro::Task<LibraryGroupsProviding::Move> LibraryWriter::moveWord(
    QString wordID, std::optional<QString> from, QString to)
{
    const QPointer<LibraryGroupsProviding> library(&m_library);
    // Bound before the first suspension, so that the removal, which starts after the add has
    // resumed, does not reach through the writer.
    LibraryApiClienting &api = m_api;
    QCoro::Task<AddWordResponse> adding = api.addWord(to, wordID);
    (void)co_await std::move(adding);
    QStringList written { to };
    // A failed add throws before this point, with no removal and no report. A failed removal is
    // only kept, since the add has already changed the server: moving from A to B still reports B
    // and A.
    std::exception_ptr removalFailure;
    if (from) {
        written.append(*from);
        try {
            QCoro::Task<DeleteWordResponse> removing = api.deleteWord(*from, wordID);
            (void)co_await std::move(removing);
        } catch (...) {
            // The add moved the word out of the old group already: that group not holding it is the
            // removal's own outcome.
            if (!isNotFound(*caughtError(std::current_exception(), &SyncError::unknown)))
                removalFailure = std::current_exception();
        }
    }
    QCoro::Task<> reporting = report(library, std::move(written));
    co_await std::move(reporting);
    // A null pointer in the answer means the removal succeeded, was answered with not found, or
    // was not asked for.
    co_return LibraryGroupsProviding::Move { removalFailure };
}

// No coroutine, like the methods after it: the writer is used only during the call itself, not
// while the returned task runs.
QCoro::Task<LibraryGroupResponse> LibraryWriter::createGroup(QString name, std::optional<QString> color)
{
    return m_api.createGroup(std::move(name), std::nullopt, std::move(color), std::nullopt, false);
}

QCoro::Task<LibraryGroupResponse> LibraryWriter::renameGroup(QString id, QString name)
{
    return m_api.updateGroup(std::move(id), std::move(name), std::nullopt, std::nullopt, std::nullopt);
}

QCoro::Task<void> LibraryWriter::deleteGroup(QString id)
{
    return m_api.deleteGroup(std::move(id));
}

QCoro::Task<AddWordResponse> LibraryWriter::addWord(QString groupID, QString wordID)
{
    return m_api.addWord(std::move(groupID), std::move(wordID));
}

QCoro::Task<DeleteWordResponse> LibraryWriter::deleteWord(QString groupID, QString wordID)
{
    return m_api.deleteWord(std::move(groupID), std::move(wordID));
}

QCoro::Task<BatchMoveResponse> LibraryWriter::moveWords(QList<QString> wordIDs, QString to)
{
    return m_api.moveWords(std::move(wordIDs), std::move(to));
}

QCoro::Task<BatchRemoveResponse> LibraryWriter::removeWords(QString groupID, QList<QString> wordIDs)
{
    return m_api.removeWords(std::move(groupID), std::move(wordIDs));
}

QCoro::Task<ShareImportResult> LibraryWriter::importShare(QString code)
{
    return m_api.importShare(std::move(code));
}

} // namespace lexo
