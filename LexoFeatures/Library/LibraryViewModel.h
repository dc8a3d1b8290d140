#pragma once

#include "LexoFeatures/Capture/CaptureDetail.h"
#include "LexoFeatures/Capture/LibraryGroupsProviding.h"
#include "LexoFeatures/Library/GroupLastOpenedStore.h"
#include "LexoFeatures/Library/LibraryLaunching.h"
#include "LexoFeatures/Library/LibraryLiveSync.h"
#include "LexoFeatures/Library/LibrarySelection.h"
#include "LexoFeatures/Library/LibraryWordListModel.h"
#include "LexoPlatform/ErrorState.h"
#include "LexoServices/cache/CacheWriteChain.h"
#include "LexoServices/streams/AsyncStream.h"
#include "LexoServices/streams/IntentSlot.h"
#include "LexoServices/sync/SSEConnectionState.h"
#include "LexoServices/sync/VocabularyEvent.h"
#include "domain/core/CancellationToken.h"
#include "domain/core/SharedTask.h"
#include "domain/library/LibraryGroupResponse.h"
#include "domain/library/LibraryWordResponse.h"
#include "domain/library/ShareImportResult.h"
#include "domain/library/ShareLibraryResult.h"
#include "domain/library/ShareMineResult.h"
#include "domain/library/SharePreviewResult.h"
#include "domain/word/PreviewFieldName.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace lexo {

class Clock;
class FeedbackCenter;
class LexoError;
class LibraryApiClienting;
class LibraryCaching;
class PreviewStreaming;
class SyncEngining;
class UserDefaults;

// The one holder of the account's library groups and saved words for the whole application: cache
// first loading with one background refresh per list, a serial chain of cache writes, the order by
// last opening, group and word mutations (words optimistic with rollback), multi-select, live sync,
// the inline detail of one word and the share operations.
//
// Everything runs on the GUI thread. Work that resumes after an await checks that the model still
// exists and that no sign-out reset happened meanwhile (the account epoch); work of an older epoch
// changes nothing and writes no cache.
class LibraryViewModel final : public lexo::LibraryGroupsProviding, public LibraryLaunching {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the composition root")
    Q_PROPERTY(QVariantList groups READ groupValues NOTIFY groupsChanged)
    Q_PROPERTY(QVariantList orderedGroups READ orderedGroupValues NOTIFY orderedGroupsChanged)
    Q_PROPERTY(QVariant systemGroup READ systemGroupValue NOTIFY groupsChanged)
    Q_PROPERTY(QVariant selectedGroup READ selectedGroupValue NOTIFY selectedGroupChanged)
    Q_PROPERTY(bool isLoadingGroups READ isLoadingGroups NOTIFY isLoadingGroupsChanged)
    Q_PROPERTY(bool groupsLoaded READ groupsLoaded NOTIFY groupsLoadedChanged)
    Q_PROPERTY(bool hasGroupsError READ hasGroupsError NOTIFY groupsErrorChanged)
    Q_PROPERTY(lexo::ErrorState groupsError READ groupsErrorState NOTIFY groupsErrorChanged)
    Q_PROPERTY(QString selectedGroupID READ selectedGroupIDText NOTIFY selectedGroupIDChanged)
    Q_PROPERTY(QString loadingWordsForGroup READ loadingWordsForGroupText NOTIFY loadingWordsForGroupChanged)
    Q_PROPERTY(lexo::LibraryWordListModel *currentWords READ currentWordsModel CONSTANT)
    Q_PROPERTY(bool isCurrentGroupLoaded READ isCurrentGroupLoaded NOTIFY currentWordsChanged)
    Q_PROPERTY(bool isLoadingCurrentWords READ isLoadingCurrentWords NOTIFY currentWordsChanged)
    Q_PROPERTY(bool hasCurrentWordsError READ hasCurrentWordsError NOTIFY currentWordsChanged)
    Q_PROPERTY(lexo::ErrorState currentWordsError READ currentWordsErrorState NOTIFY currentWordsChanged)
    Q_PROPERTY(QString expandedWordID READ expandedWordIDText NOTIFY expandedWordIDChanged)
    Q_PROPERTY(bool isDetailStreaming READ isDetailStreaming NOTIFY isDetailStreamingChanged)
    // The expanded word's CaptureDetail, for the word detail body.
    Q_PROPERTY(QVariant detail READ detailValue NOTIFY detailChanged)
    Q_PROPERTY(bool hasDetailError READ hasDetailError NOTIFY detailErrorChanged)
    // An ErrorState, or null without an error (as the word detail body takes it).
    Q_PROPERTY(QVariant detailError READ detailErrorValue NOTIFY detailErrorChanged)
    Q_PROPERTY(bool isSelecting READ isSelecting WRITE setIsSelecting NOTIFY isSelectingChanged)
    Q_PROPERTY(QStringList selectedWordIDs READ selectedWordIDList NOTIFY selectedWordIDsChanged)
    Q_PROPERTY(QString selectionAnchorID READ selectionAnchorIDText NOTIFY selectionAnchorIDChanged)
    Q_PROPERTY(
        QString pendingShareSlug READ pendingShareSlugText WRITE setPendingShareSlugText NOTIFY pendingShareSlugChanged)
    Q_PROPERTY(QVariantMap lastOpenedMap READ lastOpenedValues NOTIFY lastOpenedMapChanged)
    Q_PROPERTY(lexo::FeedbackCenter *feedbackCenter READ feedbackCenter CONSTANT)
    Q_MOC_INCLUDE("LexoDesignSystem/feedback/FeedbackCenter.h")

public:
    using ContentObserver = std::function<void()>;
    using CacheOperation = CacheWriteChain<LibraryCaching>::Operation;

    // A word taken out of a group's list, with the index it had.
    struct RemovedWord {
        LibraryWordResponse word;
        qint64 index = 0;
    };

    static inline const QString inboxGroupName = QStringLiteral("收集箱");

    // Every collaborator must outlive the model. Nothing is loaded, read or started here.
    LibraryViewModel(LibraryApiClienting &api, SyncEngining &syncEngine, PreviewStreaming *preview,
        FeedbackCenter *feedbackCenter, LibraryCaching *cache, UserDefaults &defaults, Clock &clock,
        QObject *parent = nullptr);
    ~LibraryViewModel() override;

    // Collaborators.
    [[nodiscard]] LibraryApiClienting &api() const { return m_api; }
    [[nodiscard]] FeedbackCenter *feedbackCenter() const { return m_feedbackCenter; }
    // The preferences store the library and its screen keep their choices in.
    [[nodiscard]] UserDefaults &defaults() const { return m_defaults; }

    // State.
    [[nodiscard]] QList<LibraryGroupResponse> groups() const override { return m_groups; }
    [[nodiscard]] bool isLoadingGroups() const { return m_isLoadingGroups; }
    [[nodiscard]] bool groupsLoaded() const { return m_groupsLoaded; }
    [[nodiscard]] const LexoError *groupsError() const { return m_groupsError.get(); }
    [[nodiscard]] bool hasGroupsError() const { return m_groupsError != nullptr; }
    [[nodiscard]] const QMap<QString, QList<LibraryWordResponse>> &wordsByGroup() const { return m_wordsByGroup; }
    [[nodiscard]] const std::optional<QString> &loadingWordsForGroup() const { return m_loadingWordsForGroup; }
    [[nodiscard]] const LexoError *wordsError(const QString &groupID) const;
    [[nodiscard]] QStringList wordsErrorGroupIDs() const { return m_wordsErrors.keys(); }
    [[nodiscard]] const std::optional<QString> &selectedGroupID() const override { return m_selectedGroupID; }
    [[nodiscard]] const GroupLastOpenedStore::Map &lastOpenedMap() const { return m_lastOpenedMap; }
    [[nodiscard]] const std::optional<QString> &expandedWordID() const { return m_expandedWordID; }
    [[nodiscard]] const CaptureDetail &detail() const { return m_detail; }
    [[nodiscard]] QVariant detailValue() const { return QVariant::fromValue(m_detail); }
    [[nodiscard]] bool isDetailStreaming() const { return m_isDetailStreaming; }
    [[nodiscard]] const LexoError *detailError() const { return m_detailError.get(); }
    [[nodiscard]] bool hasDetailError() const { return m_detailError != nullptr; }
    [[nodiscard]] const QMap<QString, CaptureDetail> &detailCache() const { return m_detailCache; }
    [[nodiscard]] quint64 detailStreamGeneration() const { return m_detailStreamGeneration; }
    [[nodiscard]] bool isSelecting() const { return m_selection.isSelecting(); }
    void setIsSelecting(bool selecting);
    [[nodiscard]] const QSet<QString> &selectedWordIDs() const { return m_selection.ids(); }
    [[nodiscard]] const std::optional<QString> &selectionAnchorID() const { return m_selection.anchor(); }
    [[nodiscard]] const std::optional<QString> &pendingShareSlug() const { return m_pendingShareSlug; }
    void setPendingShareSlug(const std::optional<QString> &slug) override;
    [[nodiscard]] bool isLiveSyncStarted() const { return m_liveSync.isStarted(); }
    [[nodiscard]] bool hasGroupsRefreshTask() const { return m_groupsRefresh.has_value(); }
    [[nodiscard]] QStringList wordsRefreshTaskGroupIDs() const { return m_wordsRefreshes.keys(); }
    [[nodiscard]] quint64 accountEpoch() const { return m_epoch; }

    // Computed.
    [[nodiscard]] std::optional<LibraryGroupResponse> systemGroup() const;
    [[nodiscard]] QList<LibraryGroupResponse> orderedGroups() const;
    [[nodiscard]] std::optional<LibraryGroupResponse> selectedGroup() const;
    [[nodiscard]] QList<LibraryWordResponse> currentWords() const;
    [[nodiscard]] bool isCurrentGroupLoaded() const;
    [[nodiscard]] bool isLoadingCurrentWords() const;
    [[nodiscard]] bool hasCurrentWordsError() const;
    [[nodiscard]] LibraryWordListModel *currentWordsModel() { return &m_currentWordsModel; }

    // Loading (never throw).
    QCoro::Task<> loadGroups(bool force) override;
    QCoro::Task<> refreshGroups() override;
    void scheduleGroupsRefresh();
    QCoro::Task<> loadWords(QString groupID, bool force) override;
    QCoro::Task<> refreshWords(QString groupID);
    void scheduleWordsRefresh(const QString &groupID);
    Q_INVOKABLE void ensureSelection(const QString &preferredID = {});
    void ensureSelection(const std::optional<QString> &preferredID) override;
    Q_INVOKABLE void selectGroup(const QString &id);
    QCoro::Task<> refreshAfterSave(QString groupID) override;
    QCoro::Task<> resetForSignOut() override;
    Q_INVOKABLE void collapseDetail();
    Q_INVOKABLE void exitSelection();
    void setWords(const QList<LibraryWordResponse> &words, const QString &groupID);
    void enqueueCacheWrite(CacheOperation operation);
    // Completes once every cache write enqueued so far has run.
    QCoro::Task<> flush() const;
    QUuid addContentObserver(ContentObserver observer);
    void removeContentObserver(const QUuid &token);
    void notifyContentObservers();
    // Forgets the word lists of every group but the shown one (they load again when opened).
    void dropUnselectedWordLists();

    // Mutations (throw the service's error after settling the local state).
    QCoro::Task<LibraryGroupResponse> createGroup(QString name, QString color = {}) override;
    QCoro::Task<> renameGroup(LibraryGroupResponse group, QString name);
    QCoro::Task<> deleteGroup(LibraryGroupResponse group);
    QCoro::Task<> deleteWord(LibraryWordResponse word, QString groupID);
    QCoro::Task<> moveWord(LibraryWordResponse word, QString from, QString to);
    QCoro::Task<> moveSelectedWords(QSet<QString> ids, QString from, QString to);
    QCoro::Task<> removeSelectedWords(QSet<QString> ids, QString groupID);

    // Selection.
    void enterSelection(const std::optional<QString> &wordID);
    Q_INVOKABLE void enterSelection(const QString &wordID = {});
    Q_INVOKABLE void toggleSelection(const QString &wordID);
    Q_INVOKABLE void extendSelection(const QString &wordID);
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void clearSelection();

    // Live sync.
    void startLiveSync() override { m_liveSync.start(); }
    QCoro::Task<> handleVocabularyEvent(VocabularyEvent event);
    QCoro::Task<> forceRefresh();

    // Inline detail.
    void toggleExpand(const LibraryWordResponse &word);
    Q_INVOKABLE void toggleExpand(const QString &wordID);
    void applyDetailField(const PreviewFieldName &name, const QJsonValue &value);
    void finishDetailStream(quint64 generation);

    // Sharing.
    QCoro::Task<std::optional<ShareLibraryResult>> createShare(QString groupID, bool singleUse);
    QCoro::Task<ShareImportResult> importShare(QString code);

    // QML readers.
    [[nodiscard]] QVariantList groupValues() const;
    [[nodiscard]] QVariantList orderedGroupValues() const;
    [[nodiscard]] QVariant systemGroupValue() const;
    [[nodiscard]] QVariant selectedGroupValue() const;
    [[nodiscard]] ErrorState groupsErrorState() const;
    [[nodiscard]] ErrorState currentWordsErrorState() const;
    [[nodiscard]] QVariant detailErrorValue() const;
    [[nodiscard]] QString selectedGroupIDText() const { return m_selectedGroupID.value_or(QString()); }
    [[nodiscard]] QString loadingWordsForGroupText() const { return m_loadingWordsForGroup.value_or(QString()); }
    [[nodiscard]] QString expandedWordIDText() const { return m_expandedWordID.value_or(QString()); }
    [[nodiscard]] QStringList selectedWordIDList() const;
    [[nodiscard]] QString selectionAnchorIDText() const { return m_selection.anchor().value_or(QString()); }
    [[nodiscard]] QString pendingShareSlugText() const { return m_pendingShareSlug.value_or(QString()); }
    void setPendingShareSlugText(const QString &slug);
    [[nodiscard]] QVariantMap lastOpenedValues() const;
    // A group as QML reads it: id, name, isSystem, color and the word count (absent: undefined).
    [[nodiscard]] static QVariantMap groupValue(const LibraryGroupResponse &group);

Q_SIGNALS:
    void orderedGroupsChanged();
    void selectedGroupChanged();
    void isLoadingGroupsChanged();
    void groupsLoadedChanged();
    void groupsErrorChanged();
    void wordsByGroupChanged();
    void loadingWordsForGroupChanged();
    void wordsErrorsChanged();
    void selectedGroupIDChanged();
    void lastOpenedMapChanged();
    void currentWordsChanged();
    void expandedWordIDChanged();
    void detailChanged();
    void isDetailStreamingChanged();
    void detailErrorChanged();
    void detailCacheChanged();
    void isSelectingChanged();
    void selectedWordIDsChanged();
    void selectionAnchorIDChanged();
    void pendingShareSlugChanged();

private:
    // A background refresh: its token cancels it, its serial tells its own slot from a newer one.
    struct RefreshSlot {
        quint64 serial = 0;
        CancellationToken token;
    };

    // Setters that notify only on change (errors notify on every assignment).
    void setGroups(QList<LibraryGroupResponse> groups);
    void setIsLoadingGroups(bool loading);
    void setGroupsLoaded(bool loaded);
    void setGroupsError(std::shared_ptr<const LexoError> error);
    void setWordsEntry(const QString &groupID, QList<LibraryWordResponse> words);
    void removeWordsEntry(const QString &groupID);
    void setWordsByGroup(QMap<QString, QList<LibraryWordResponse>> map);
    void setWordsError(const QString &groupID, std::shared_ptr<const LexoError> error);
    void clearWordsErrors();
    void setLoadingWordsForGroup(const std::optional<QString> &groupID);
    void setSelectedGroupID(const std::optional<QString> &groupID);
    void setLastOpenedMap(GroupLastOpenedStore::Map map);
    void setExpandedWordID(const std::optional<QString> &wordID);
    void setDetail(CaptureDetail detail);
    void setIsDetailStreaming(bool streaming);
    void setDetailError(std::shared_ptr<const LexoError> error);
    // Stores the next selection and announces each part that changed.
    void setSelection(LibrarySelection selection);
    // The current group's word ids in list order.
    [[nodiscard]] QStringList currentWordIDs() const;

    // Local edits, used by the mutations.
    std::optional<RemovedWord> removeWordLocally(const QString &wordID, const QString &groupID);
    void insertWordsLocally(const QList<RemovedWord> &records, const QString &groupID);
    // Moves a group's word count by `delta` at once (never below zero), while the server's own count
    // is fetched; a group without a count is left alone.
    void shiftWordCount(const QString &groupID, qint64 delta);
    // The selection before a batch operation, which ends selection mode until the operation settles.
    LibrarySelection takeSelectionSnapshot();
    // Brings the word list model and the derived notifications up to date.
    void syncCurrentWords();

    QCoro::Task<> refreshGroupsWith(CancellationToken token);
    QCoro::Task<> refreshWordsWith(QString groupID, CancellationToken token);
    QCoro::Task<> runGroupsRefresh(quint64 serial, CancellationToken token);
    QCoro::Task<> runWordsRefresh(QString groupID, quint64 serial, CancellationToken token);
    // What a failed refresh stores: none for a cancellation, the LexoError itself, else unknown.
    [[nodiscard]] static std::shared_ptr<const LexoError> refreshFailure(const std::exception_ptr &error);
    // The answer of a refresh's fetch when it may land: none when `token` was cancelled, the model
    // has gone or the account changed since `epoch` (nothing lands, no error shows), or when the
    // fetch failed; a failure other than a cancelled request goes to `showFailure`.
    template <class Answer, class Fetch, class ShowFailure>
    QCoro::Task<std::optional<Answer>> landedFetch(
        Fetch fetch, ShowFailure showFailure, CancellationToken token, quint64 epoch);
    void replaceWordsInCache(const QString &groupID, const QList<LibraryWordResponse> &words);
    [[nodiscard]] bool hasGroup(const QString &id) const;
    [[nodiscard]] QString groupNameOr(const QString &id, const QString &fallback) const;

    // Inline detail.
    QCoro::Task<> runDetailStream(
        LibraryWordResponse word, PreviewStreaming *preview, quint64 generation, IntentSlot::Ticket ticket);
    void failDetailStream(const QString &wordID, const std::exception_ptr &error, const IntentSlot::Ticket &ticket);

    [[nodiscard]] QString text(const QString &key) const;
    [[nodiscard]] QString format(const QString &key, const QStringList &arguments) const;

    LibraryApiClienting &m_api;
    PreviewStreaming *m_preview;
    FeedbackCenter *m_feedbackCenter;
    LibraryCaching *m_cache;
    UserDefaults &m_defaults;
    Clock &m_clock;
    GroupLastOpenedStore m_lastOpenedStore;

    QList<LibraryGroupResponse> m_groups;
    bool m_isLoadingGroups = false;
    bool m_groupsLoaded = false;
    std::shared_ptr<const LexoError> m_groupsError;
    QMap<QString, QList<LibraryWordResponse>> m_wordsByGroup;
    std::optional<QString> m_loadingWordsForGroup;
    QMap<QString, std::shared_ptr<const LexoError>> m_wordsErrors;
    std::optional<QString> m_selectedGroupID;
    GroupLastOpenedStore::Map m_lastOpenedMap;
    std::optional<QString> m_expandedWordID;
    CaptureDetail m_detail;
    bool m_isDetailStreaming = false;
    std::shared_ptr<const LexoError> m_detailError;
    QMap<QString, CaptureDetail> m_detailCache;
    IntentSlot m_detailIntent { this };
    bool m_hasDetailTask = false;
    quint64 m_detailStreamGeneration = 0;
    QMap<QUuid, ContentObserver> m_contentObservers;
    QSet<QString> m_cacheSeededGroups;
    CacheWriteChain<LibraryCaching> m_cacheChain;
    std::optional<RefreshSlot> m_groupsRefresh;
    QMap<QString, RefreshSlot> m_wordsRefreshes;
    quint64 m_refreshSerial = 0;
    LibrarySelection m_selection;
    std::optional<QString> m_pendingShareSlug;
    LibraryWordListModel m_currentWordsModel;
    // What the derived notifications last announced.
    QList<LibraryGroupResponse> m_announcedOrder;
    std::optional<LibraryGroupResponse> m_announcedSelectedGroup;
    bool m_announcedCurrentLoaded = false;
    bool m_announcedCurrentLoading = false;
    std::shared_ptr<const LexoError> m_announcedCurrentError;

    // Bumped by resetForSignOut(): work of another account's epoch drops its result.
    quint64 m_epoch = 0;

    LibraryLiveSync m_liveSync;
};

} // namespace lexo
