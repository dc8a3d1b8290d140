#pragma once

#include "LexoFeatures/Capture/CaptureLibraryHoldings.h"
#include "LexoFeatures/Capture/CaptureLiveRefresh.h"
#include "LexoFeatures/Capture/CaptureSavedStateMirror.h"
#include "LexoFeatures/Capture/CaptureTimelineItem.h"
#include "LexoFeatures/Capture/CaptureTimelineModel.h"
#include "LexoFeatures/Capture/CaptureTranslationJob.h"
#include "LexoFeatures/Capture/CaptureUnconfirmedSaves.h"
#include "LexoFeatures/Capture/CaptureUnsyncedTurns.h"
#include "LexoPlatform/ErrorState.h"
#include "LexoServices/cache/CacheWriteChain.h"
#include "domain/capture/CaptureEntryPoint.h"
#include "domain/capture/CaptureTurnUpsertPayload.h"
#include "domain/capture/CaptureTurnWire.h"
#include "domain/capture/CaptureTurnWireSource.h"
#include "domain/capture/TranslateResult.h"
#include "domain/core/SharedTask.h"
#include "domain/library/LibraryGroupResponse.h"
#include "domain/library/LibraryWordResponse.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace lexo {

class CaptureCaching;
class CaptureSyncing;
class Clock;
class CrashReporter;
class LexoError;
class LibraryReading;

// The capture screen's finished turns: restored from the local cache and then the server, each turn
// finished here posted to the server (and posted again after a restore until the server shows it),
// saved states mirrored turn by turn in order, the list kept in the local cache, and fetched again
// when the live sync reports a change. A save into a library group is kept until the server shows
// it on the turn (CaptureUnconfirmedSaves): one cut short finds its outcome in the group's words.
// What a translation said of the library (the group that held the word) is kept per unsaved turn,
// in the cache too since the server's record lacks it, and shown as long as the library does not
// say otherwise (followLibrary).
// Work of an account that has signed out since (another epoch) lands nothing, but for a typed turn
// whose post met the missing session: no account holds it, so its text is handed back
// (turnLostWithTheSession) once the account's turns are gone.
class CaptureTimeline final : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 restoreLimit = 50;

    // Every collaborator but the crash reporter and the clock may be absent; all outlive the timeline.
    // The library client reads a group's words to settle a save that was cut short.
    CaptureTimeline(CaptureSyncing *captureSync, CaptureCaching *cache, SyncEngining *syncEngine,
        LibraryReading *library, CrashReporter &crashReporter, Clock &clock, QObject *parent = nullptr);

    [[nodiscard]] const QList<CaptureTimelineItem> &items() const { return m_items; }
    [[nodiscard]] std::optional<CaptureTimelineItem> item(const QString &id) const;
    [[nodiscard]] int indexOf(const QString &id) const;
    [[nodiscard]] CaptureTimelineModel *model() { return &m_model; }
    // Bumped by every assignment of the list, also one that changes nothing.
    [[nodiscard]] qint64 revision() const { return m_revision; }
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    // Bumped by every reset.
    [[nodiscard]] quint64 accountEpoch() const { return m_epoch; }
    [[nodiscard]] bool hasError() const { return m_error != nullptr; }
    [[nodiscard]] ErrorState errorState() const;
    // The last restore failed because there was no session to send it with.
    [[nodiscard]] bool failedForWantOfSession() const;

    // A translation finished here: appended as a new turn and posted to the server. Without the
    // timeline service nothing is added and there is no id.
    std::optional<QString> addFinishedTurn(const QString &query, const TranslateResult &result,
        CaptureTurnWireSource source, CaptureEntryPoint entryPoint);
    // Takes the turn out of the list; its index, none when it is not there.
    std::optional<qint64> remove(const QString &id);
    void insert(qint64 index, const CaptureTimelineItem &item);
    // The turn whose deletion can still be undone: every restore leaves it out.
    void withhold(const std::optional<QString> &id) { m_withheldID = id; }
    // A deleted turn: never posted again, its save never settled.
    void forget(const QString &id)
    {
        m_unsynced.remove(id);
        m_typedTurns.remove(id);
        m_saves.remove(id);
        m_claims.remove(id);
    }

    // A restore asked for while one of the same limit runs waits for that one instead of fetching
    // again (the launch and the screen both ask). Never throws: failures stay in the error state.
    QCoro::Task<> restore(qint64 limit = restoreLimit);
    // None when a restore of this account already landed (the screen's own, which may end before the
    // launch gets here); else as restore().
    QCoro::Task<> ensureRestored(qint64 limit = restoreLimit);
    void startSyncObservers();
    void stopSyncObservers();
    void scheduleReload();
    // Signing out: the list, its error and the cache are emptied; running work lands nothing. A typed
    // turn whose post met the missing session is handed back after the list emptied.
    QCoro::Task<> reset();

    using CacheOperation = CacheWriteChain<CaptureCaching>::Operation;
    void enqueueCacheWrite(CacheOperation operation);

    // The saved state shown for a turn; an unconfirmed turn is posted again with it.
    void updateSavedState(const QString &turnID, const std::optional<QString> &savedGroupID,
        const std::optional<QString> &savedGroupName, const std::optional<QString> &savedUnitID);
    // Sends a turn's saved state to the server, after the ones set before it.
    void mirrorSavedState(const QString &id, const std::optional<QString> &savedGroupID,
        const std::optional<QString> &savedGroupName, const std::optional<QString> &savedUnitID);
    // Both of the above.
    void setSaved(const QString &id, const std::optional<QString> &groupID, const std::optional<QString> &groupName,
        const std::optional<QString> &unitID);
    // A save of the turn into the group begins: the turn shows it saved there (no unit id yet), and
    // the cache keeps the save until the server shows its outcome. Done once the cache holds it, so
    // that the upload starts only when a process ending meanwhile leaves the save to settle.
    [[nodiscard]] QCoro::Task<> beginSave(const QString &id, const QString &groupID, const QString &groupName);
    // The save's upload is over, whatever came of it.
    void endSave(const QString &id) { m_saves.end(id); }
    // The library's groups as they are now: a saved turn shows its group's current name, also
    // after a restore that brings the name it was saved under.
    void followGroupNames(const QList<LibraryGroupResponse> &groups);
    // What the unsaved turns ask the library, each with its turn's word: the groups translations
    // found their words in, by name or id, and open claims of turns cached before these were kept.
    [[nodiscard]] QList<std::pair<CaptureLibraryClaim, QString>> libraryClaims() const;
    // What the library knows now of those groups: a claim by name takes the id of its group, an open
    // one the group that holds the word, and one whose group no longer holds the word the group
    // that holds it now (all kept in the cache); a turn whose word no group holds (or whose group is
    // gone) stops saying it is in the library, and says so again should the word come back, into
    // that group or any other; the tag names the group as the library names it now.
    void followLibrary(const CaptureLibraryHoldings &holdings);

Q_SIGNALS:
    // Only when the list really differs; revisionChanged follows every assignment.
    void changed();
    void revisionChanged();
    void isLoadingChanged();
    void errorChanged();
    // A turn typed here that no account holds (its post met the missing session, and the account's
    // turns are gone): its text, to translate again under the next session.
    void turnLostWithTheSession(const lexo::CaptureTranslationJob &job);

private:
    void setItems(QList<CaptureTimelineItem> items);
    [[nodiscard]] std::optional<CaptureLibraryClaim> claimOf(const QString &id) const;
    // A cache row carries the turn's claim: its group's name and id, an empty name for none, neither
    // for an open claim.
    static void writeClaim(CaptureTurnWire &row, const std::optional<CaptureLibraryClaim> &claim);
    // Writes the claims of these turns into their cached rows.
    void cacheClaims(const QSet<QString> &ids);
    // The group a translation found the turn's word in, unless the library says it is no longer there.
    [[nodiscard]] std::optional<QString> libraryTag(const CaptureTimelineItem &item) const;
    void setIsLoading(bool loading);
    void setError(std::unique_ptr<LexoError> error);
    void removeWithheld(QList<CaptureTimelineItem> &items) const;
    void post(CaptureTurnUpsertPayload payload, QString query);
    static QCoro::Task<> postTurn(QPointer<CaptureTimeline> self, CaptureSyncing *captureSync,
        CrashReporter *crashReporter, CaptureTurnUpsertPayload payload, QString query, quint64 epoch,
        std::optional<CaptureTranslationJob> typed);
    // `refused`: the post met the missing session.
    void turnPosted(const QString &id, bool succeeded, bool refused);
    void applyRestoredTurns(const QList<CaptureTurnWire> &fetched, quint64 fetchSerial);
    void keepUnsyncedInCache(const QString &id);
    // Reads the cache, gives `rewrite` the turn's row (none when the cache lacks it) and writes back
    // what it returns in its place (nothing: the row goes).
    using CachedTurnRewrite = std::function<std::optional<CaptureTurnWire>(std::optional<CaptureTurnWire>)>;
    void rewriteCachedTurn(const QString &id, CachedTurnRewrite rewrite);
    QCoro::Task<> settleSaves(QMap<QString, CaptureUnconfirmedSaves::Save> saves);
    void settleSave(
        const QString &id, const CaptureUnconfirmedSaves::Save &save, const QList<LibraryWordResponse> &groupWords);
    QCoro::Task<> startRestore(qint64 limit);
    QCoro::Task<bool> runRestore(qint64 limit);

    CaptureSyncing *m_captureSync;
    CaptureCaching *m_cache;
    LibraryReading *m_library;
    SyncEngining *m_syncEngine;
    CrashReporter &m_crashReporter;
    Clock &m_clock;

    QList<CaptureTimelineItem> m_items;
    QMap<QString, QString> m_groupNames;
    // By turn id, the group in which the turn's translation found its word already saved; only for
    // unsaved turns.
    QMap<QString, CaptureLibraryClaim> m_claims;
    CaptureLibraryHoldings m_holdings;
    CaptureTimelineModel m_model;
    qint64 m_revision = 0;
    bool m_isLoading = false;
    std::shared_ptr<const LexoError> m_error;
    std::optional<QString> m_withheldID;

    // Bumped by the sign-out reset: work started for another account drops its result.
    quint64 m_epoch = 0;
    quint64 m_fetchSerial = 0;
    // The restore running now (done once it has ended) and its limit.
    std::optional<SharedTask<bool>> m_restoring;
    qint64 m_restoringLimit = 0;
    // The account epoch whose timeline a restore last brought from the server.
    std::optional<quint64> m_restoredEpoch;
    CaptureUnsyncedTurns m_unsynced;
    // The turns typed here, by id, with what they were asked as, until their post succeeds; `refused`
    // once a post met the missing session.
    struct TypedTurn {
        CaptureTranslationJob job;
        bool refused = false;
    };
    QMap<QString, TypedTurn> m_typedTurns;
    CaptureUnconfirmedSaves m_saves;
    CacheWriteChain<CaptureCaching> m_cacheChain;
    CaptureSavedStateMirror m_savedStates;
    CaptureLiveRefresh m_refresh;
};

} // namespace lexo
