#pragma once

#include "LexoFeatures/Capture/CaptureTimelineItem.h"
#include "domain/library/LibraryGroupResponse.h"

#include <QCoro/QCoroTask>

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <chrono>
#include <optional>

namespace lexo {

class CaptureSyncing;
class CaptureTimeline;
class Clock;
class CrashReporter;
class FeedbackCenter;
class LibraryGroupsProviding;

// What a timeline card does to its turn: deleting it (undoable for a while, then on the server and
// in the library it was saved to), moving it to another library group, unsaving it, and marking it
// as being saved so that one save runs at a time. Each shows at once in the timeline and is rolled
// back when the library refuses it. Each change goes to the library through the library model, which
// reads again what it changed once the server accepted it.
class CaptureTurnActions final : public QObject {
    Q_OBJECT

public:
    // The deleted turn that can still be undone, with the index it had.
    struct PendingUndo {
        CaptureTimelineItem item;
        qint64 index = 0;
    };

    static constexpr std::chrono::milliseconds undoWindow { 6000 };

    // Every collaborator but the timeline, the crash reporter and the clock may be absent (null): all
    // outlive the actions. Without the library model the library changes nothing.
    CaptureTurnActions(CaptureTimeline &timeline, CaptureSyncing *captureSync, LibraryGroupsProviding *library,
        FeedbackCenter *feedbackCenter, CrashReporter &crashReporter, Clock &clock, QObject *parent = nullptr);

    [[nodiscard]] bool hasPendingUndo() const { return m_pendingUndo.has_value(); }

    // Deletion: the turn leaves the timeline at once; the server and the library hear of it when
    // the undo window closes or the next deletion begins.
    void deleteTurn(const CaptureTimelineItem &turn);
    void undoDelete();
    void commitPendingDelete();
    void dismissUndoToast();
    QCoro::Task<> commitDelete(QString id, std::optional<QString> savedGroupID, std::optional<QString> savedUnitID);
    // Throws the error of a failed add to the new group (after rolling back). The server moves the
    // word out of its former group with the add: a removal answered "not there" is done.
    QCoro::Task<> changeGroup(CaptureTimelineItem item, LibraryGroupResponse group);
    QCoro::Task<> unsave(CaptureTimelineItem item);

    // A finished turn's once-only effects: true for the first caller only.
    [[nodiscard]] bool claimFinalize(const QString &id);
    // False while the turn is being saved or when it is saved already.
    [[nodiscard]] bool beginSaving(const QString &id);
    void endSaving(const QString &id);
    // A save's outcome, as an inline toast.
    void showInfo(const QString &message);

    // Signing out: the deletion waiting for its window to close is dropped with its toast.
    void reset();

Q_SIGNALS:
    void pendingUndoChanged();
    void savingItemIDsChanged();

private:
    void setPendingUndo(std::optional<PendingUndo> pending);
    QCoro::Task<> runUndoTimer(quint64 generation);
    void commitLater(const PendingUndo &pending);

    CaptureTimeline &m_timeline;
    CaptureSyncing *m_captureSync;
    LibraryGroupsProviding *m_library;
    FeedbackCenter *m_feedbackCenter;
    CrashReporter &m_crashReporter;
    Clock &m_clock;

    std::optional<PendingUndo> m_pendingUndo;
    quint64 m_undoGeneration = 0;
    std::optional<QUuid> m_undoToastID;
    QSet<QString> m_claimedFinalizeIDs;
    QSet<QString> m_savingItemIDs;
};

} // namespace lexo
