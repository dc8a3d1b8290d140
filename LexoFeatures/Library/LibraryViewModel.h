#pragma once

#include "LexoFeatures/Groups/LibraryGroupsProviding.h"
#include "LexoFeatures/Groups/LibraryWriter.h"
#include "LexoFeatures/Library/GroupLastOpenedStore.h"
#include "LexoFeatures/Library/LibraryLaunching.h"
#include "LexoFeatures/Library/LibraryLiveSync.h"
#include "LexoFeatures/Library/LibraryMutations.h"
#include "LexoFeatures/Library/LibraryPreferences.h"
#include "LexoFeatures/Library/LibrarySelection.h"
#include "LexoFeatures/Library/LibraryStore.h"
#include "LexoFeatures/Library/LibraryWordListModel.h"
#include "LexoFeatures/WordDetail/WordDetailStream.h"
#include "LexoPlatform/ErrorState.h"
#include "LexoServices/identity/UserChange.h"
#include "LexoServices/streams/AsyncStream.h"
#include "domain/core/OneShot.h"
#include "domain/core/SharedTask.h"
#include "domain/library/LibraryGroupResponse.h"
#include "domain/library/LibraryWordResponse.h"
#include "domain/settings/LexoSettingsKeys.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QMap>
#include <QPointer>
#include <QQuickWindow>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace lexo {

class Clock;
class FeedbackCenter;
class IdentitySessioning;
class LexoError;
class LibraryApiClienting;
class LibraryCaching;
class MobileCapturing;
class PreviewStreaming;
class SessionOnDemand;
class SyncEngining;
class UserDefaults;

// The library screen's model for the whole application, in parts: the groups and words held by its
// store (`store`), the library screen's changes on the server (`mutations`), the other screens'
// changes (its writer, the one way they change the library), the screen's kept choices
// (`preferences`); and itself the shown group and the order by last opening, what the mutations do
// to the screen, multi-select, live sync and the inline detail of one word.
//
// The lists are the identity session's user's: at every change of user it tells (another user, or
// the session ended) the model drops them at once, as a sign-out does, and the store's account epoch
// moves on, so that the answer to any request made before the change lands nowhere.
//
// Everything runs on the GUI thread. Work that resumes after an await checks that the model still
// exists and that no change of user happened meanwhile (the store's account epoch); work of an older
// epoch changes nothing.
class LibraryViewModel final : public lexo::LibraryGroupsProviding, public LibraryLaunching {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the composition root")
    Q_PROPERTY(QVariantList groups READ groupValues NOTIFY groupsChanged)
    Q_PROPERTY(QVariantList orderedGroups READ orderedGroupValues NOTIFY orderedGroupsChanged)
    Q_PROPERTY(QVariant systemGroup READ systemGroupValue NOTIFY groupsChanged)
    Q_PROPERTY(QVariant selectedGroup READ selectedGroupValue NOTIFY selectedGroupChanged)
    Q_PROPERTY(QString selectedGroupID READ selectedGroupIDText NOTIFY selectedGroupIDChanged)
    Q_PROPERTY(lexo::LibraryStore *store READ store CONSTANT)
    Q_PROPERTY(lexo::LibraryMutations *mutations READ mutations CONSTANT)
    Q_PROPERTY(lexo::LibraryPreferences *preferences READ preferences CONSTANT)
    Q_PROPERTY(lexo::LibraryWordListModel *currentWords READ currentWordsModel CONSTANT)
    Q_PROPERTY(bool isCurrentGroupLoaded READ isCurrentGroupLoaded NOTIFY currentWordsChanged)
    Q_PROPERTY(bool isLoadingCurrentWords READ isLoadingCurrentWords NOTIFY currentWordsChanged)
    Q_PROPERTY(bool hasCurrentWordsError READ hasCurrentWordsError NOTIFY currentWordsChanged)
    Q_PROPERTY(lexo::ErrorState currentWordsError READ currentWordsErrorState NOTIFY currentWordsChanged)
    // The expanded word's detail.
    Q_PROPERTY(lexo::WordDetailStream *detailStream READ detailStream CONSTANT)
    Q_PROPERTY(bool isSelecting READ isSelecting WRITE setIsSelecting NOTIFY isSelectingChanged)
    Q_PROPERTY(QStringList selectedWordIDs READ selectedWordIDList NOTIFY selectedWordIDsChanged)
    Q_PROPERTY(
        QString pendingShareSlug READ pendingShareSlugText WRITE setPendingShareSlugText NOTIFY pendingShareSlugChanged)
    Q_PROPERTY(lexo::FeedbackCenter *feedbackCenter READ feedbackCenter CONSTANT)
    // The window that shows the library: a long group's whole list is read after its next frame,
    // which draws the first screenful (LibraryStore::setBeforeRestRead). None: read at once.
    Q_PROPERTY(QQuickWindow *drawingWindow READ drawingWindow WRITE setDrawingWindow NOTIFY drawingWindowChanged)
    Q_MOC_INCLUDE("LexoDesignSystem/feedback/FeedbackCenter.h")

public:
    static inline const QString &inboxGroupName = lexo::inboxGroupName;
    // How long a long list's whole read waits on the clock for the drawing window's next frame.
    static constexpr std::chrono::milliseconds frameWait { 100 };

    // Every collaborator must outlive the model. Nothing is loaded or read here; the model follows
    // the identity session's changes of user from now on.
    LibraryViewModel(LibraryApiClienting &api, MobileCapturing &uploads, SyncEngining &syncEngine,
        IdentitySessioning &identity, PreviewStreaming *preview, FeedbackCenter *feedbackCenter, LibraryCaching *cache,
        UserDefaults &defaults, Clock &clock, QObject *parent = nullptr);
    ~LibraryViewModel() override;

    // Where the library screen's toasts show; null without.
    [[nodiscard]] FeedbackCenter *feedbackCenter() const { return m_feedbackCenter; }
    [[nodiscard]] QQuickWindow *drawingWindow() const { return m_drawingWindow; }
    void setDrawingWindow(QQuickWindow *window);

    // The groups and words as held and loaded.
    [[nodiscard]] LibraryStore *store() { return &m_store; }
    // The changes on the server, mirrored in the store.
    [[nodiscard]] LibraryMutations *mutations() { return &m_mutations; }
    [[nodiscard]] LibraryPreferences *preferences() { return &m_preferences; }

    // State.
    [[nodiscard]] QList<LibraryGroupResponse> groups() const override { return m_store.groups(); }
    [[nodiscard]] const std::optional<QString> &selectedGroupID() const override { return m_selectedGroupID; }
    [[nodiscard]] const std::optional<QString> &expandedWordID() const { return m_detailStream.openID(); }
    [[nodiscard]] WordDetailStream *detailStream() { return &m_detailStream; }
    [[nodiscard]] bool isSelecting() const { return m_selection.isSelecting(); }
    void setIsSelecting(bool selecting);
    [[nodiscard]] const QSet<QString> &selectedWordIDs() const { return m_selection.ids(); }
    [[nodiscard]] const std::optional<QString> &pendingShareSlug() const { return m_pendingShareSlug; }
    void setPendingShareSlug(const std::optional<QString> &slug) override;
    [[nodiscard]] bool isLiveSyncStarted() const { return m_liveSync.isStarted(); }

    // Computed.
    [[nodiscard]] std::optional<LibraryGroupResponse> systemGroup() const;
    [[nodiscard]] QList<LibraryGroupResponse> orderedGroups() const;
    [[nodiscard]] std::optional<LibraryGroupResponse> selectedGroup() const;
    [[nodiscard]] QList<LibraryWordResponse> currentWords() const;
    [[nodiscard]] bool isCurrentGroupLoaded() const;
    [[nodiscard]] bool isLoadingCurrentWords() const;
    [[nodiscard]] bool hasCurrentWordsError() const;
    [[nodiscard]] LibraryWordListModel *currentWordsModel() { return &m_currentWordsModel; }

    // Loading (never throw): the store's.
    QCoro::Task<> loadGroups(bool force) override;
    QCoro::Task<> refreshGroups() override;
    QCoro::Task<> loadWords(QString groupID, bool force) override;
    QCoro::Task<std::optional<Holding>> findWord(QString word, QString groupFirst) override;
    // Where the session can be missing (the China edition), what the screen's retries ask for it at
    // once, set once by the root; it outlives the model. None: no retry asks.
    void setSessionGate(SessionOnDemand *gate) { m_sessionGate = gate; }
    // The screen's 重试 of the groups, or of a group's words: a missing session is asked for at once
    // (the load then waits for that attempt), and the load runs again.
    QCoro::Task<> retryGroups();
    QCoro::Task<> retryWords(QString groupID);
    Q_INVOKABLE void ensureSelection(const QString &preferredID = {});
    void ensureSelection(const std::optional<QString> &preferredID) override;
    Q_INVOKABLE void selectGroup(const QString &id);
    // Also what a test reads again after changing the server's library by hand.
    QCoro::Task<> refreshAfterWrite(QStringList groupIDs) override;
    QCoro::Task<> resetForSignOut() override;

    // The other screens' changes, through the writer.
    QCoro::Task<MobileCaptureResponse> saveCaptured(
        MobileCaptureItem item, QString groupID, QStringList leftGroupIDs) override;
    QCoro::Task<> removeWord(QString groupID, QString wordID) override;
    QCoro::Task<Move> moveWord(QString wordID, std::optional<QString> from, QString to) override;
    void collapseDetail();
    Q_INVOKABLE void exitSelection();

    // Mutations with their effect on the screen (throw the service's error after settling the local
    // state): the mutations' own, plus the shown group, the expanded word and the selection.
    QCoro::Task<LibraryGroupResponse> createGroup(QString name, QString color = {}) override;
    QCoro::Task<> deleteGroup(LibraryGroupResponse group);
    QCoro::Task<> deleteWord(LibraryWordResponse word, QString groupID);
    QCoro::Task<> moveSelectedWords(QSet<QString> ids, QString from, QString to);
    QCoro::Task<> removeSelectedWords(QSet<QString> ids, QString groupID);

    // Selection.
    void enterSelection(const std::optional<QString> &wordID);
    Q_INVOKABLE void enterSelection(const QString &wordID = {});
    Q_INVOKABLE void toggleSelection(const QString &wordID);
    Q_INVOKABLE void extendSelection(const QString &wordID);
    // Every word of the shown group; nothing while only its first screenful shows.
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void clearSelection();

    // Live sync.
    void startLiveSync() override { m_liveSync.start(); }

    // Inline detail.
    void toggleExpand(const LibraryWordResponse &word);
    Q_INVOKABLE void toggleExpand(const QString &wordID);

    // QML readers.
    [[nodiscard]] QVariantList groupValues() const;
    [[nodiscard]] QVariantList orderedGroupValues() const;
    [[nodiscard]] QVariant systemGroupValue() const;
    [[nodiscard]] QVariant selectedGroupValue() const;
    [[nodiscard]] ErrorState currentWordsErrorState() const;
    [[nodiscard]] QString selectedGroupIDText() const { return m_selectedGroupID.value_or(QString()); }
    [[nodiscard]] QStringList selectedWordIDList() const;
    [[nodiscard]] QString pendingShareSlugText() const { return m_pendingShareSlug.value_or(QString()); }
    void setPendingShareSlugText(const QString &slug);
    // A group as QML reads it: id, name, isSystem, color and the word count (absent: undefined).
    [[nodiscard]] static QVariantMap groupValue(const LibraryGroupResponse &group);

Q_SIGNALS:
    void orderedGroupsChanged();
    void selectedGroupChanged();
    void selectedGroupIDChanged();
    void currentWordsChanged();
    void expandedWordIDChanged();
    void isSelectingChanged();
    void selectedWordIDsChanged();
    void pendingShareSlugChanged();
    void drawingWindowChanged();

private:
    // Drops the lists at each change of user (another user, or the session ended).
    QCoro::Task<> followUsers();
    // Returns after the drawing window's next frame, or at once while no shown window draws; at
    // most `frameWait` later on the clock, should no frame come.
    QCoro::Task<> drawingWindowFrame();
    // Ends `drawn` once `wait` has passed on the clock (nothing when a frame ended it first).
    static QCoro::Task<> finishAfter(Clock &clock, std::chrono::milliseconds wait, std::shared_ptr<OneShot<>> drawn);

    // Setters that notify only on change (errors notify on every assignment).
    void setSelectedGroupID(const std::optional<QString> &groupID);
    void setLastOpenedMap(GroupLastOpenedStore::Map map);
    // Stores the next selection and announces each part that changed.
    void setSelection(LibrarySelection selection);
    // The current group's word ids in list order.
    [[nodiscard]] QStringList currentWordIDs() const;

    // Awaits a started batch; when it fails under the same account, `selection` comes back.
    QCoro::Task<> settleBatch(QCoro::Task<> batch, LibrarySelection selection);
    // Brings the word list model and the derived notifications up to date.
    void syncCurrentWords();

    WordDetailStream m_detailStream;
    FeedbackCenter *m_feedbackCenter;
    Clock &m_clock;
    QPointer<QQuickWindow> m_drawingWindow;
    GroupLastOpenedStore m_lastOpenedStore;
    LibraryStore m_store;
    // The one writer: the library screen's changes go through it too.
    LibraryWriter m_writer;
    LibraryMutations m_mutations;
    LibraryPreferences m_preferences;

    std::optional<QString> m_selectedGroupID;
    GroupLastOpenedStore::Map m_lastOpenedMap;
    LibrarySelection m_selection;
    std::optional<QString> m_pendingShareSlug;
    LibraryWordListModel m_currentWordsModel;
    // What the derived notifications last announced.
    QList<LibraryGroupResponse> m_announcedOrder;
    std::optional<LibraryGroupResponse> m_announcedSelectedGroup;
    bool m_announcedCurrentLoaded = false;
    bool m_announcedCurrentLoading = false;
    std::shared_ptr<const LexoError> m_announcedCurrentError;

    LibraryLiveSync m_liveSync;
    SessionOnDemand *m_sessionGate = nullptr;
    std::optional<AsyncStream<UserChange>> m_userChanges;
};

} // namespace lexo
