// Turn actions: deletion with undo, group change and unsave.
#include "LexoFeatures/Capture/CaptureViewModel.h"

#include "LexoDesignSystem/feedback/FeedbackCenter.h"
#include "LexoPlatform/Clock.h"
#include "LexoPlatform/CrashReporter.h"
#include "LexoPlatform/LexoLog.h"
#include "LexoServices/capture/CaptureSyncing.h"
#include "LexoServices/library/LibraryApiClienting.h"
#include "domain/errors/ErrorDescription.h"
#include "domain/settings/LexoSettingsKeys.h"

#include <QPointer>

#include <algorithm>
#include <exception>

namespace lexo {

// Deletes turns with a chance to undo, moves a saved word to another group and takes it out of the
// library. A deletion leaves the timeline at once but reaches the server only when the undo window
// ends or another deletion takes its place, and both ways lead to commitDelete. Group changes and
// unsaves show their result first through setSaved and put the old state back when the library
// call fails. Since the model may be destroyed during a wait, the coroutines keep what they need
// in locals and check a QPointer before touching the model again.
void CaptureViewModel::deleteTurn(const CaptureTimelineItem &turn)
{
    // A copy: the caller's reference may point into the timeline replaced below.
    const CaptureTimelineItem item = turn;
    const int index = indexOf(item.id);
    if (index < 0)
        return;
    QList<CaptureTimelineItem> timeline = m_timeline;
    timeline.removeAt(index);
    setTimeline(std::move(timeline));
    // There is one undo slot, so an earlier deletion is sent now, before its place is taken. Its
    // toast goes with it.
    commitPendingDelete();
    // The position is stored with the turn so that undo can put it back where it was.
    setPendingUndo(PendingUndo { item, index });
    if (m_feedbackCenter) {
        const QPointer<CaptureViewModel> self(this);
        m_undoToastID = m_feedbackCenter->presentUndo(format(QStringLiteral("capture.deletedWord"), item.word), [self] {
            if (self)
                self->undoDelete();
        });
    } else {
        // Without a feedback center there is no toast, yet the timer below still runs and commits
        // the deletion.
        m_undoToastID.reset();
    }
    (void)runUndoTimer(++m_undoGeneration);
}

QCoro::Task<> CaptureViewModel::runUndoTimer(quint64 generation)
{
    const QPointer<CaptureViewModel> self(this);
    QCoro::Task<void> sleeping = m_clock.sleepFor(undoWindow);
    co_await std::move(sleeping);
    // Another generation means that the deletion was undone, replaced or dropped by a sign-out
    // while this timer slept.
    if (!self || m_undoGeneration != generation || !m_pendingUndo)
        co_return;
    const PendingUndo pending = *m_pendingUndo;
    // The slot is emptied before the request starts, so an undo that comes later finds nothing to
    // bring back.
    setPendingUndo(std::nullopt);
    dismissUndoToast();
    QCoro::Task<> committing = commitDelete(pending.item.id, pending.item.savedGroupID, pending.item.savedUnitID);
    co_await std::move(committing);
}

void CaptureViewModel::commitPendingDelete()
{
    if (!m_pendingUndo)
        return;
    // Stops the running timer, which would otherwise wake up and act on the deletion that takes
    // the slot next.
    ++m_undoGeneration;
    const PendingUndo pending = *m_pendingUndo;
    setPendingUndo(std::nullopt);
    dismissUndoToast();
    commitLater(pending);
}

void CaptureViewModel::commitLater(const PendingUndo &pending)
{
    (void)commitDelete(pending.item.id, pending.item.savedGroupID, pending.item.savedUnitID);
}

void CaptureViewModel::undoDelete()
{
    // Raised before anything else, so the timer cannot commit a deletion that is being undone.
    ++m_undoGeneration;
    dismissUndoToast();
    if (!m_pendingUndo)
        return;
    const PendingUndo pending = *m_pendingUndo;
    // A restore inside the window may have brought the turn back already.
    if (indexOf(pending.item.id) < 0) {
        QList<CaptureTimelineItem> timeline = m_timeline;
        // The timeline may have shrunk since the deletion: with a stored index of 5 and 3 turns
        // left, the turn goes in at 3, the end.
        timeline.insert(std::min<qint64>(pending.index, timeline.size()), pending.item);
        setTimeline(std::move(timeline));
    }
    setPendingUndo(std::nullopt);
}

void CaptureViewModel::dismissUndoToast()
{
    if (m_undoToastID && m_feedbackCenter)
        m_feedbackCenter->dismiss(*m_undoToastID);
    // Forgotten even without a feedback center, so a toast is not dismissed twice.
    m_undoToastID.reset();
}

// Removes the turn on the server and then, if it was saved, its word from the library. The strings
// are taken by value because the callers do not wait for the result or may drop the pending entry
// meanwhile.
QCoro::Task<> CaptureViewModel::commitDelete(
    QString id, std::optional<QString> savedGroupID, std::optional<QString> savedUnitID)
{
    const QPointer<CaptureViewModel> self(this);
    // A deleted turn is never posted again.
    m_unsynced.remove(id);
    CaptureSyncing *const captureSync = m_captureSync;
    LibraryApiClienting *const library = m_library;
    CrashReporter &crashReporter = m_crashReporter;

    if (captureSync) {
        // A failure here is logged and does not stop the library removal below. The user is told
        // only when that second step fails.
        try {
            QCoro::Task<void> deleting = captureSync->deleteTurn(id);
            co_await std::move(deleting);
            LexoLog::notice(LexoLog::network(), u"Capture timeline turn deleted · id=%{private}s", { id });
        } catch (const LexoError &error) {
            LexoLog::error(
                LexoLog::network(), u"Capture timeline delete failed · %{public}s", { errorDescription(error) });
            crashReporter.capture(error);
        } catch (const std::exception &error) {
            LexoLog::error(
                LexoLog::network(), u"Capture timeline delete failed · %{public}s", { errorDescription(error) });
        }
    }
    // A turn that was never saved has no library word, so its deletion ends here. Both ids are
    // needed for the removal.
    if (!library || !savedGroupID || !savedUnitID)
        co_return;
    std::optional<QString> failureText;
    try {
        QCoro::Task<DeleteWordResponse> removing = library->deleteWord(*savedGroupID, *savedUnitID);
        (void)co_await std::move(removing);
        LexoLog::notice(
            LexoLog::network(), u"Capture delete cascade · removed library unit=%{private}s", { *savedUnitID });
        // Success leaves from here, so the code after the handlers runs with failureText set.
        co_return;
    } catch (const LexoError &error) {
        failureText = errorDescription(error);
        crashReporter.capture(error, QStringLiteral("capture-delete-cascade"));
    } catch (const std::exception &error) {
        failureText = errorDescription(error);
    }
    LexoLog::error(LexoLog::network(), u"Capture delete cascade (library) failed · %{public}s", { *failureText });
    if (self && self->m_feedbackCenter)
        self->m_feedbackCenter->error(
            self->text(QStringLiteral("capture.cascadeDeleteFailed")), LexoIcon::alertTriangle);
}

// Adds the word to the new group before removing it from the old one, so a failure between the two
// leaves it in both groups rather than in none. A failed add restores the old state and is thrown
// on to the caller, while a failed removal keeps the new group and shows a message.
QCoro::Task<> CaptureViewModel::changeGroup(CaptureTimelineItem item, LibraryGroupResponse group)
{
    // Choosing the group the word is already in does nothing. Going on would add the word and then
    // delete it from that same group.
    if (!m_library || !item.savedUnitID || item.savedGroupID == group.id)
        co_return;
    const QPointer<CaptureViewModel> self(this);
    LibraryApiClienting *const library = m_library;
    CrashReporter &crashReporter = m_crashReporter;
    // The old state is kept from the item before setSaved changes the timeline, since the rollback
    // needs it.
    const std::optional<QString> oldGroupID = item.savedGroupID;
    const QString oldGroupName = item.savedGroupName.value_or(inboxGroupName);
    const QString unitID = *item.savedUnitID;

    setSaved(item.id, group.id, group.name, unitID);

    std::exception_ptr addFailure;
    try {
        QCoro::Task<AddWordResponse> adding = library->addWord(group.id, unitID);
        (void)co_await std::move(adding);
    } catch (...) {
        addFailure = std::current_exception();
    }
    if (addFailure) {
        // Goes through setSaved again, so the server gets the old state as a second patch, queued
        // behind the first.
        if (self)
            self->setSaved(item.id, oldGroupID, oldGroupName, unitID);
        try {
            std::rethrow_exception(addFailure);
        } catch (const LexoError &error) {
            LexoLog::error(LexoLog::network(), u"Capture changeGroup add failed · rolled back · %{public}s",
                { errorDescription(error) });
            crashReporter.capture(error, QStringLiteral("capture-change-group-add"));
        } catch (const std::exception &error) {
            LexoLog::error(LexoLog::network(), u"Capture changeGroup add failed · rolled back · %{public}s",
                { errorDescription(error) });
        } catch (...) {
        }
        // Thrown again after the rollback, so the caller learns that the group did not change.
        std::rethrow_exception(addFailure);
    }
    // Group names are the user's own: private in the log.
    if (!oldGroupID) {
        LexoLog::notice(LexoLog::network(), u"Capture changeGroup OK · → %{private}s", { group.name });
        co_return;
    }
    std::optional<QString> removalFailure;
    try {
        QCoro::Task<DeleteWordResponse> removing = library->deleteWord(*oldGroupID, unitID);
        (void)co_await std::move(removing);
    } catch (const LexoError &error) {
        removalFailure = errorDescription(error);
        crashReporter.capture(error, QStringLiteral("capture-change-group-delete"));
    } catch (const std::exception &error) {
        removalFailure = errorDescription(error);
    }
    if (removalFailure) {
        LexoLog::error(LexoLog::network(),
            u"Capture changeGroup old-group removal failed (word is in two libraries) · %{public}s",
            { *removalFailure });
        // No rollback here: the word is in the new group, and the message tells the user that the
        // move was only partly done.
        if (self && self->m_feedbackCenter)
            self->m_feedbackCenter->presentInline(
                self->format(QStringLiteral("capture.movedToGroupPartial"), group.name), LexoIcon::alertTriangle);
    }
    LexoLog::notice(LexoLog::network(), u"Capture changeGroup OK · → %{private}s", { group.name });
}

QCoro::Task<> CaptureViewModel::unsave(CaptureTimelineItem item)
{
    if (!m_library || !item.savedGroupID || !item.savedUnitID)
        co_return;
    const QPointer<CaptureViewModel> self(this);
    LibraryApiClienting *const library = m_library;
    CrashReporter &crashReporter = m_crashReporter;

    // Clears the saved state at once. The item is the coroutine's own copy, so it still holds the
    // ids for the removal and for putting the state back.
    setSaved(item.id, std::nullopt, std::nullopt, std::nullopt);

    std::optional<QString> failureText;
    try {
        QCoro::Task<DeleteWordResponse> removing = library->deleteWord(*item.savedGroupID, *item.savedUnitID);
        (void)co_await std::move(removing);
        LexoLog::notice(LexoLog::network(), u"Capture unsave OK · unit=%{private}s", { *item.savedUnitID });
        co_return;
    } catch (const LexoError &error) {
        failureText = errorDescription(error);
        crashReporter.capture(error, QStringLiteral("capture-unsave"));
    } catch (const std::exception &error) {
        failureText = errorDescription(error);
    }
    LexoLog::error(LexoLog::network(), u"Capture unsave failed · %{public}s", { *failureText });
    if (!self)
        co_return;
    // A missing group name comes back as inboxGroupName, the same fallback that changeGroup uses.
    self->setSaved(item.id, item.savedGroupID, item.savedGroupName.value_or(inboxGroupName), item.savedUnitID);
    if (self->m_feedbackCenter)
        self->m_feedbackCenter->error(self->text(QStringLiteral("capture.unsaveFailedRetry")), LexoIcon::alertTriangle);
}

} // namespace lexo
