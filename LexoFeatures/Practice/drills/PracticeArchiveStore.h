#pragma once

#include "LexoPlatform/ErrorState.h"
#include "LexoServices/account/SignOutResetting.h"
#include "LexoServices/cache/CacheWriteChain.h"
#include "LexoServices/cache/PracticeArchiveCaching.h"
#include "LexoServices/streams/AsyncStream.h"
#include "LexoServices/sync/VocabularyEvent.h"

#include <QCoro/QCoroTask>

#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

namespace lexo {

class ListeningArchiving;
class SyncEngining;
class UserDefaults;

// The ids of the mastered practice items, which leave all three drills: the account's listening
// archive, read from the backend, changed there at once, copied to the local cache so the drills can
// start before the network answers, and kept in step with other devices through live events. Moves
// the ids an older version kept under "lexo.practice.archivedIDs" to the backend, once.
//
// A sign-out reset starts a new account epoch: a load, a migration pass or a rollback still running
// for the old account drops its result when it resumes, so the next account never inherits the last
// one's mastered items.
class PracticeArchiveStore final : public QObject, public SignOutResetting {
    Q_OBJECT
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)

public:
    // `cache` may be null (the local store did not open). Starts listening to live events.
    PracticeArchiveStore(ListeningArchiving &service, SyncEngining &syncEngine, UserDefaults &defaults,
        PracticeArchiveCaching *cache, QObject *parent = nullptr);
    ~PracticeArchiveStore() override;

    [[nodiscard]] const QSet<QString> &archivedIds() const { return m_archivedIds; }
    [[nodiscard]] bool isArchived(const QString &id) const { return m_archivedIds.contains(id); }
    // A server load succeeded since construction or the last reset.
    [[nodiscard]] bool loaded() const { return m_loaded; }
    // The cache was consulted since construction or the last reset.
    [[nodiscard]] bool seeded() const { return m_seeded; }

    // Brings the set up to date: the first call shows the cached set at once and loads the server's in
    // the background; until a server load has succeeded, later calls wait for the server. Never throws.
    QCoro::Task<> refresh();
    // Marks (true) or restores (false) an item at once and confirms with the backend; a refused change
    // is rolled back and reported through archiveChangeRefused. Nothing happens when the item already
    // is in the wanted state. Never throws.
    QCoro::Task<> setArchived(QString id, bool archived);
    // Forgets everything for a sign-out and waits until the cache is cleared. The live events, the
    // connections and the legacy key stay.
    QCoro::Task<> resetForSignOut() override;
    // Waits until every cache write queued so far has run.
    [[nodiscard]] QCoro::Task<> flushCache() const { return m_cacheChain.done(); }

Q_SIGNALS:
    // The set changed (never emitted for an unchanged set).
    void archivedIdsChanged();
    void loadedChanged();
    void seededChanged();
    // The backend refused a change, which has been rolled back.
    void archiveChangeRefused(lexo::ErrorState error);

private:
    // Replaces the set; true (after archivedIdsChanged) when it differed.
    bool assign(QSet<QString> ids);
    // Puts one id in or out of the set; true (after archivedIdsChanged and a cache write) when that
    // changed it.
    bool put(const QString &id, bool archived);
    void setLoaded(bool loaded);
    void setSeeded(bool seeded);
    void startBackgroundRefresh();
    QCoro::Task<> runBackgroundRefresh(quint64 serial);
    QCoro::Task<> loadFromServer(quint64 epoch);
    QCoro::Task<> migrateLegacyArchivedIds(quint64 epoch);
    void writeCache();
    QCoro::Task<> runSyncEvents();
    void apply(const VocabularyEvent &event);

    ListeningArchiving &m_service;
    UserDefaults &m_defaults;
    PracticeArchiveCaching *m_cache;
    QSet<QString> m_archivedIds;
    bool m_loaded = false;
    bool m_seeded = false;
    quint64 m_epoch = 0;
    // The running background load, by serial; none when idle.
    std::optional<quint64> m_backgroundRefresh;
    quint64 m_refreshSerial = 0;
    // A migration pass runs for the current epoch.
    bool m_migrating = false;
    CacheWriteChain<PracticeArchiveCaching> m_cacheChain { QStringLiteral("Practice archive") };
    std::optional<AsyncStream<VocabularyEvent>> m_syncEvents;
};

} // namespace lexo
