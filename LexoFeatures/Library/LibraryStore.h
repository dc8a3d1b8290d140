#pragma once

#include "LexoFeatures/Groups/LibraryWords.h"
#include "LexoPlatform/ErrorState.h"
#include "LexoServices/cache/CacheWriteChain.h"
#include "domain/core/CancellationToken.h"
#include "domain/library/LibraryGroupResponse.h"
#include "domain/library/LibraryWordResponse.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace lexo {

class LexoError;
class LibraryCaching;
class LibraryReading;

// The account's library groups and saved words as held in memory: cache-first loading with one
// background refresh per list, a serial chain of cache writes, the per-list loading and error state,
// and the observers told when the content changed behind the screen's back.
//
// Everything runs on the GUI thread. Work that resumes after an await checks that the store still
// exists and that no sign-out reset happened meanwhile (the account epoch); work of an older epoch
// changes nothing and writes no cache.
class LibraryStore final : public LibraryWords {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the library view model")
    Q_PROPERTY(bool isLoadingGroups READ isLoadingGroups NOTIFY isLoadingGroupsChanged)
    Q_PROPERTY(bool groupsLoaded READ groupsLoaded NOTIFY groupsLoadedChanged)
    Q_PROPERTY(bool hasGroupsError READ hasGroupsError NOTIFY groupsErrorChanged)
    Q_PROPERTY(lexo::ErrorState groupsError READ groupsErrorState NOTIFY groupsErrorChanged)
    Q_PROPERTY(QString loadingWordsForGroup READ loadingWordsForGroupText NOTIFY loadingWordsForGroupChanged)

public:
    using ContentObserver = LibraryWords::ContentObserver;
    using CacheOperation = CacheWriteChain<LibraryCaching>::Operation;

    // Both outlive the store; without a cache nothing is read or written. Nothing is loaded here.
    LibraryStore(LibraryReading &api, LibraryCaching *cache, QObject *parent = nullptr);
    ~LibraryStore() override;

    [[nodiscard]] const QList<LibraryGroupResponse> &groups() const override { return m_groups; }
    [[nodiscard]] bool isLoadingGroups() const { return m_isLoadingGroups; }
    [[nodiscard]] bool groupsLoaded() const override { return m_groupsLoaded; }
    [[nodiscard]] const LexoError *groupsError() const { return m_groupsError.get(); }
    [[nodiscard]] bool hasGroupsError() const { return m_groupsError != nullptr; }
    [[nodiscard]] ErrorState missingSession() const override;
    [[nodiscard]] const QMap<QString, QList<LibraryWordResponse>> &wordsByGroup() const override
    {
        return m_wordsByGroup;
    }
    [[nodiscard]] const std::optional<QString> &loadingWordsForGroup() const { return m_loadingWordsForGroup; }
    // The words a screen shows for a group: its held list, else the first screenful read from the
    // cache while the whole list is read; empty when neither. Only a held list is ever edited or
    // written back, so nothing acts on a partial list.
    [[nodiscard]] QList<LibraryWordResponse> shownWords(const QString &groupID) const;
    // The failure of that group's last word load, shared so a change of failure can be told apart.
    [[nodiscard]] std::shared_ptr<const LexoError> wordsError(const QString &groupID) const;
    [[nodiscard]] std::optional<LibraryGroupResponse> group(const QString &id) const;
    // Bumped by clear(): work that began under another epoch lands nothing.
    [[nodiscard]] quint64 epoch() const { return m_epoch; }

    // How many words of a long cached list show before the whole list is read.
    static constexpr qsizetype firstScreenful = 50;

    // What a long cached list's read awaits once its first screenful shows and before the whole list
    // is read: the screen's next frame, so that reading and decoding thousands of words (on every
    // core) takes nothing from the frame that draws the first screenful. Without one the whole list
    // is read at once.
    using RestReadWait = std::function<QCoro::Task<>()>;
    void setBeforeRestRead(RestReadWait wait) { m_beforeRestRead = std::move(wait); }

    // Loading (never throws). Cache first; with `force` false returns at once when the list is held.
    QCoro::Task<> loadGroups(bool force) override;
    // Replaces the groups with the server's list.
    QCoro::Task<> refreshGroups();
    QCoro::Task<> loadWords(QString groupID, bool force) override;
    QCoro::Task<> refreshWords(QString groupID);
    // Refreshes that group's words in the background, at most once at a time per group; observers are
    // told when the list changed.
    void scheduleWordsRefresh(const QString &groupID);

    // Local edits.
    void setGroups(QList<LibraryGroupResponse> groups);
    // How many times a refresh reads the groups when edits here keep landing during its reads.
    static constexpr int groupReadsAroundEdits = 3;
    // Holds the list and writes it to the cache.
    void setWords(const QList<LibraryWordResponse> &words, const QString &groupID);
    // Forgets a group's list in memory.
    void removeWords(const QString &groupID);
    // Forgets every word list but that group's (they load again when opened).
    void keepOnlyWords(const std::optional<QString> &groupID);

    void enqueueCacheWrite(CacheOperation operation);
    // Completes once every cache write enqueued so far has run.
    QCoro::Task<> flush() const;
    // Empties the store for a sign-out, its loading and error state too, and queues the cache's clear;
    // work still running finds another epoch.
    void clear();

    QUuid addContentObserver(ContentObserver observer) override;
    void removeContentObserver(const QUuid &token) override;
    void notifyContentObservers();

    [[nodiscard]] ErrorState groupsErrorState() const;
    [[nodiscard]] QString loadingWordsForGroupText() const { return m_loadingWordsForGroup.value_or(QString()); }

Q_SIGNALS:
    void isLoadingGroupsChanged();
    void groupsErrorChanged();
    void wordsByGroupChanged();
    // A first screenful came or went.
    void firstWordsChanged();
    void loadingWordsForGroupChanged();
    void wordsErrorsChanged();

private:
    // A background refresh: its token cancels it, its serial tells its own slot from a newer one.
    struct RefreshSlot {
        quint64 serial = 0;
        CancellationToken token;
    };

    // Setters that notify only on change (errors notify on every assignment).
    void setIsLoadingGroups(bool loading);
    // The list the server answered; unlike setGroups, not an edit made here.
    void holdGroups(QList<LibraryGroupResponse> groups);
    void setGroupsLoaded(bool loaded);
    void setGroupsError(std::shared_ptr<const LexoError> error);
    void setWordsEntry(const QString &groupID, QList<LibraryWordResponse> words);
    void setWordsByGroup(QMap<QString, QList<LibraryWordResponse>> map);
    void setWordsError(const QString &groupID, std::shared_ptr<const LexoError> error);
    void setLoadingWordsForGroup(const std::optional<QString> &groupID);
    void setFirstWords(const QString &groupID, QList<LibraryWordResponse> words);
    // Reads the group's cached words, showing the first screenful of a long list on the way.
    QCoro::Task<QList<LibraryWordResponse>> readCachedWords(QString groupID);

    void scheduleGroupsRefresh();
    QCoro::Task<> refreshGroupsWith(CancellationToken token);
    QCoro::Task<> refreshWordsWith(QString groupID, CancellationToken token);
    QCoro::Task<> runGroupsRefresh(quint64 serial, CancellationToken token);
    QCoro::Task<> runWordsRefresh(QString groupID, quint64 serial, CancellationToken token);
    // The answer of a refresh's fetch when it may land: none when `token` was cancelled, the store
    // has gone or the account changed since `epoch` (nothing lands, no error shows), or when the
    // fetch failed; a failure other than a cancelled request goes to `showFailure`.
    template <class Answer, class Fetch, class ShowFailure>
    QCoro::Task<std::optional<Answer>> landedFetch(
        Fetch fetch, ShowFailure showFailure, CancellationToken token, quint64 epoch);
    void replaceWordsInCache(const QString &groupID, const QList<LibraryWordResponse> &words);

    LibraryReading &m_api;
    LibraryCaching *m_cache;

    QList<LibraryGroupResponse> m_groups;
    bool m_isLoadingGroups = false;
    bool m_groupsLoaded = false;
    std::shared_ptr<const LexoError> m_groupsError;
    QMap<QString, QList<LibraryWordResponse>> m_wordsByGroup;
    QMap<QString, QList<LibraryWordResponse>> m_firstWords;
    RestReadWait m_beforeRestRead;
    std::optional<QString> m_loadingWordsForGroup;
    QMap<QString, std::shared_ptr<const LexoError>> m_wordsErrors;
    QMap<QUuid, ContentObserver> m_contentObservers;
    QSet<QString> m_cacheSeededGroups;
    CacheWriteChain<LibraryCaching> m_cacheChain;
    std::optional<RefreshSlot> m_groupsRefresh;
    QMap<QString, RefreshSlot> m_wordsRefreshes;
    quint64 m_refreshSerial = 0;
    quint64 m_epoch = 0;
    // Edits of the group list made here (not lists the server answered), counted.
    quint64 m_groupEdits = 0;
};

} // namespace lexo
