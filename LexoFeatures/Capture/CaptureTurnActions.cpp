/*
 * Carries out what the user does to a finished turn: deleting with undo, moving to another group,
 * unsaving, and keeping a save from starting twice. The timeline changes first and the server or
 * library follows; a failed move or unsave puts the old saved state back, a failed deletion does
 * not bring the turn back. One deletion at a time waits in m_pendingUndo until its timer, a
 * further deletion, an undo or a reset ends it. The coroutines hold a guarded pointer to this
 * object and look at it after waiting, since the object may be gone by then.
 */
#include "LexoFeatures/Capture/CaptureTurnActions.h"

#include "LexoDesignSystem/feedback/FeedbackCenter.h"
#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoFeatures/Capture/CaptureTimeline.h"
#include "LexoFeatures/Groups/LibraryGroupsProviding.h"
#include "LexoPlatform/Clock.h"
#include "LexoPlatform/CrashReporter.h"
#include "LexoPlatform/LexoLog.h"
#include "LexoServices/capture/CaptureSyncing.h"
#include "domain/errors/CaughtError.h"
#include "domain/errors/SyncError.h"
#include "domain/settings/LexoSettingsKeys.h"

#include <QPointer>

#include <algorithm>
#include <exception>

namespace lexo {

CaptureTurnActions::CaptureTurnActions(CaptureTimeline &timeline, CaptureSyncing *captureSync,
    LibraryGroupsProviding *library, FeedbackCenter *feedbackCenter, CrashReporter &crashReporter, Clock &clock,
    QObject *parent)
    : QObject(parent)
    , m_timeline(timeline)
    , m_captureSync(captureSync)
    , m_library(library)
    , m_feedbackCenter(feedbackCenter)
    , m_crashReporter(crashReporter)
    , m_clock(clock)
{
}

// Keeps the timeline's withheld id in step with the pending deletion, so that restores leave the
// turn out while it can still be undone and stop doing so afterwards.
void CaptureTurnActions::setPendingUndo(std::optional<PendingUndo> pending)
{
    m_pendingUndo = std::move(pending);
    m_timeline.withhold(m_pendingUndo ? std::optional<QString>(m_pendingUndo->item.id) : std::nullopt);
    Q_EMIT pendingUndoChanged();
}

void CaptureTurnActions::deleteTurn(const CaptureTimelineItem &turn)
{
    // A copy: the caller's reference may point into the timeline replaced below.
    const CaptureTimelineItem item = turn;
    const std::optional<qint64> index = m_timeline.remove(item.id);
    if (!index)
        return;
    // Runs only once the new turn is really out of the list, so an unknown id leaves the earlier
    // undo standing. It has to come before setPendingUndo, which overwrites the single slot:
    // deleting A and then B inside the window starts A's deletion at once and leaves B to be
    // undone.
    commitPendingDelete();
    setPendingUndo(PendingUndo { item, *index });
    if (m_feedbackCenter) {
        // The toast may call back after this object is gone.
        const QPointer<CaptureTurnActions> self(this);
        m_undoToastID = m_feedbackCenter->presentUndo(
            LexoTexts::formatted(QStringLiteral("capture.deletedWord"), { item.word }), [self] {
                if (self)
                    self->undoDelete();
            });
    } else {
        m_undoToastID.reset();
    }
    (void)runUndoTimer(++m_undoGeneration);
}

// Ends the undo window of one deletion. The generation is the counter's value when the timer
// started, and a timer that wakes to another value leaves without committing. If A's timer holds
// 1, deleting B raises the counter to 2 in commitPendingDelete and to 3 for B's own timer, so A's
// timer does nothing and B keeps its full window.
QCoro::Task<> CaptureTurnActions::runUndoTimer(quint64 generation)
{
    const QPointer<CaptureTurnActions> self(this);
    QCoro::Task<void> sleeping = m_clock.sleepFor(undoWindow);
    co_await std::move(sleeping);
    if (!self || m_undoGeneration != generation || !m_pendingUndo)
        co_return;
    // Copied because the next step empties the slot it is read from.
    const PendingUndo pending = *m_pendingUndo;
    setPendingUndo(std::nullopt);
    dismissUndoToast();
    QCoro::Task<> committing = commitDelete(pending.item.id, pending.item.savedGroupID, pending.item.savedUnitID);
    co_await std::move(committing);
}

// Closes the window early. The deletion is started but not awaited, as commitDelete deals with its
// own failures.
void CaptureTurnActions::commitPendingDelete()
{
    if (!m_pendingUndo)
        return;
    ++m_undoGeneration;
    const PendingUndo pending = *m_pendingUndo;
    setPendingUndo(std::nullopt);
    dismissUndoToast();
    commitLater(pending);
}

void CaptureTurnActions::commitLater(const PendingUndo &pending)
{
    (void)commitDelete(pending.item.id, pending.item.savedGroupID, pending.item.savedUnitID);
}

// Nothing has been sent and the timeline has not forgotten the turn while the window is open, so
// putting it back into the list is enough.
void CaptureTurnActions::undoDelete()
{
    ++m_undoGeneration;
    dismissUndoToast();
    if (!m_pendingUndo)
        return;
    const PendingUndo pending = *m_pendingUndo;
    // A restore inside the window may have brought the turn back already.
    if (m_timeline.indexOf(pending.item.id) < 0)
        m_timeline.insert(pending.index, pending.item);
    // Cleared after the turn is back, so listeners to pendingUndoChanged already find it in the
    // list.
    setPendingUndo(std::nullopt);
}

void CaptureTurnActions::dismissUndoToast()
{
    if (m_undoToastID && m_feedbackCenter)
        m_feedbackCenter->dismiss(*m_undoToastID);
    m_undoToastID.reset();
}

// Takes its arguments by value because it goes on running after the caller's pending deletion is
// gone. The two steps are independent: when deleting the turn fails, that is logged and the
// library removal still runs. Only a failed removal is shown to the user.
QCoro::Task<> CaptureTurnActions::commitDelete(
    QString id, std::optional<QString> savedGroupID, std::optional<QString> savedUnitID)
{
    const QPointer<CaptureTurnActions> self(this);
    // A deleted turn is never posted again.
    m_timeline.forget(id);
    // Held as locals because this object's members must not be read once it may have been
    // destroyed during a wait. The library can go away in that time too, hence its guarded
    // pointer, tested after the first wait.
    CaptureSyncing *const captureSync = m_captureSync;
    const QPointer<LibraryGroupsProviding> library = m_library;
    CrashReporter &crashReporter = m_crashReporter;

    if (captureSync) {
        try {
            QCoro::Task<void> deleting = captureSync->deleteTurn(id);
            co_await std::move(deleting);
            LexoLog::notice(LexoLog::network(), u"Capture timeline turn deleted · id=%{private}s", { id });
        } catch (...) {
            LexoLog::error(LexoLog::network(), u"Capture timeline delete failed · %{public}s",
                { reportedFailure(std::current_exception(), crashReporter) });
        }
    }
    // The library needs both ids to find the word; a turn whose save has not brought a unit id yet
    // ends here.
    if (!library || !savedGroupID || !savedUnitID)
        co_return;
    std::optional<QString> failureText;
    try {
        QCoro::Task<> removing = library->removeWord(*savedGroupID, *savedUnitID);
        co_await std::move(removing);
        LexoLog::notice(
            LexoLog::network(), u"Capture delete cascade · removed library unit=%{private}s", { *savedUnitID });
    } catch (...) {
        failureText
            = reportedFailure(std::current_exception(), crashReporter, QStringLiteral("capture-delete-cascade"));
    }
    if (!failureText)
        co_return;
    LexoLog::error(LexoLog::network(), u"Capture delete cascade (library) failed · %{public}s", { *failureText });
    if (self && self->m_feedbackCenter)
        self->m_feedbackCenter->error(
            LexoTexts::string(QStringLiteral("capture.cascadeDeleteFailed")), LexoIcon::alertTriangle);
}

// Shows the new group before the library has answered. An exception from moveWord means the word
// was not added: the turn returns to its old group and the caller gets the exception. A returned
// removalFailure means the word was added but also stayed in the old group: the turn keeps the new
// one and the user is told.
QCoro::Task<> CaptureTurnActions::changeGroup(CaptureTimelineItem item, LibraryGroupResponse group)
{
    if (!m_library || !item.savedUnitID || item.savedGroupID == group.id)
        co_return;
    const QPointer<CaptureTurnActions> self(this);
    LibraryGroupsProviding &library = *m_library;
    CrashReporter &crashReporter = m_crashReporter;
    const std::optional<QString> oldGroupID = item.savedGroupID;
    // A turn counts as saved by its group name, so a rollback has to supply one even when the item
    // had none.
    const QString oldGroupName = item.savedGroupName.value_or(inboxGroupName);
    const QString unitID = *item.savedUnitID;

    m_timeline.setSaved(item.id, group.id, group.name, unitID);

    std::exception_ptr addFailure;
    std::exception_ptr removalFailure;
    try {
        QCoro::Task<LibraryGroupsProviding::Move> moving = library.moveWord(unitID, oldGroupID, group.id);
        removalFailure = (co_await std::move(moving)).removalFailure;
    } catch (...) {
        addFailure = std::current_exception();
    }
    if (addFailure) {
        // Saved states are mirrored in the order they are set, so this one goes to the server
        // after the new group set above.
        if (self)
            self->m_timeline.setSaved(item.id, oldGroupID, oldGroupName, unitID);
        LexoLog::error(LexoLog::network(), u"Capture changeGroup add failed · rolled back · %{public}s",
            { reportedFailure(addFailure, crashReporter, QStringLiteral("capture-change-group-add")) });
        std::rethrow_exception(addFailure);
    }
    if (removalFailure) {
        LexoLog::error(LexoLog::network(),
            u"Capture changeGroup old-group removal failed (word is in two libraries) · %{public}s",
            { reportedFailure(removalFailure, crashReporter, QStringLiteral("capture-change-group-delete")) });
        if (self && self->m_feedbackCenter)
            self->m_feedbackCenter->presentInline(
                LexoTexts::formatted(QStringLiteral("capture.movedToGroupPartial"), { group.name }),
                LexoIcon::alertTriangle);
    }
    // Group names are the user's own: private in the log.
    LexoLog::notice(LexoLog::network(), u"Capture changeGroup OK · → %{private}s", { group.name });
}

// Shows the turn as unsaved at once. Unlike in changeGroup, a failed library call is not thrown
// on: the turn gets its old group and unit back and the user sees a message.
QCoro::Task<> CaptureTurnActions::unsave(CaptureTimelineItem item)
{
    if (!m_library || !item.savedGroupID || !item.savedUnitID)
        co_return;
    const QPointer<CaptureTurnActions> self(this);
    LibraryGroupsProviding &library = *m_library;
    CrashReporter &crashReporter = m_crashReporter;

    m_timeline.setSaved(item.id, std::nullopt, std::nullopt, std::nullopt);

    std::optional<QString> failureText;
    try {
        QCoro::Task<> removing = library.removeWord(*item.savedGroupID, *item.savedUnitID);
        co_await std::move(removing);
        LexoLog::notice(LexoLog::network(), u"Capture unsave OK · unit=%{private}s", { *item.savedUnitID });
    } catch (...) {
        failureText = reportedFailure(std::current_exception(), crashReporter, QStringLiteral("capture-unsave"));
    }
    if (!failureText)
        co_return;
    LexoLog::error(LexoLog::network(), u"Capture unsave failed · %{public}s", { *failureText });
    if (!self)
        co_return;
    self->m_timeline.setSaved(
        item.id, item.savedGroupID, item.savedGroupName.value_or(inboxGroupName), item.savedUnitID);
    if (self->m_feedbackCenter)
        self->m_feedbackCenter->error(
            LexoTexts::string(QStringLiteral("capture.unsaveFailedRetry")), LexoIcon::alertTriangle);
}

// Test and insert in one step: the first caller for an id gets true, and another one gets false
// while the id is in the set.
bool CaptureTurnActions::claimFinalize(const QString &id)
{
    if (m_claimedFinalizeIDs.contains(id))
        return false;
    m_claimedFinalizeIDs.insert(id);
    return true;
}

// Call it before the timeline's beginSave, which already shows the turn as saved and would make
// this return false. A true result has to be matched by endSaving, or later saves of the turn are
// refused. An id the timeline does not hold is let through.
bool CaptureTurnActions::beginSaving(const QString &id)
{
    if (m_savingItemIDs.contains(id))
        return false;
    const std::optional<CaptureTimelineItem> turn = m_timeline.item(id);
    if (turn && turn->savedGroupName)
        return false;
    m_savingItemIDs.insert(id);
    Q_EMIT savingItemIDsChanged();
    return true;
}

void CaptureTurnActions::endSaving(const QString &id)
{
    m_timeline.endSave(id);
    m_savingItemIDs.remove(id);
    Q_EMIT savingItemIDsChanged();
}

void CaptureTurnActions::showInfo(const QString &message)
{
    if (m_feedbackCenter)
        m_feedbackCenter->presentInline(message, LexoIcon::bookmarkCheck, QStringLiteral("capture.info"));
}

// Drops the pending deletion without sending it; the raised generation makes its sleeping timer
// give up too.
void CaptureTurnActions::reset()
{
    ++m_undoGeneration;
    dismissUndoToast();
    setPendingUndo(std::nullopt);
}

} // namespace lexo
