#pragma once

#include "LexoCards/CardTagPrefsItem.h"
#include "LexoFeatures/Capture/GroupPickerSheetState.h"
#include "LexoFeatures/Library/LibraryViewModel.h"

#include <QCoro/QCoroTask>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace lexo {

// The library screen's own state, made fresh each time the screen shows: which one sheet, popover,
// confirmation or alert is up (the overlay) with what it is about, the texts of the name fields, and
// the two live preferences (the last opened group, the card tag preferences). What the screen shows
// in which state is decided here, in plain rules, each announced on its own when it changes; every
// list and mutation lives in the view model.
class LibraryScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The enums share case names (the overlay's dropdown and the group chip's dropdown), so QML reads
    // them only through their enum's name.
    Q_CLASSINFO("RegisterEnumClassesUnscoped", "false")
    Q_PROPERTY(lexo::LibraryViewModel *viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    Q_PROPERTY(QString lastGroupID READ lastGroupID NOTIFY lastGroupIDChanged)
    Q_PROPERTY(lexo::CardTagPrefsItem cardTagPrefs READ cardTagPrefs NOTIFY cardTagPrefsChanged)
    Q_PROPERTY(Content content READ content NOTIFY contentChanged)
    Q_PROPERTY(WordArea wordArea READ wordArea NOTIFY wordAreaChanged)
    Q_PROPERTY(GroupChip groupChip READ groupChip NOTIFY groupChipChanged)
    Q_PROPERTY(bool offersSelect READ offersSelect NOTIFY offersSelectChanged)
    Q_PROPERTY(QString emptyGroupTitle READ emptyGroupTitle NOTIFY emptyGroupTitleChanged)
    // The pickers of the two move sheets; both offer every group but the shown one, and no creation.
    Q_PROPERTY(lexo::GroupPickerSheetState *movePicker READ movePicker CONSTANT)
    Q_PROPERTY(lexo::GroupPickerSheetState *batchMovePicker READ batchMovePicker CONSTANT)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectedCountChanged)
    Q_PROPERTY(bool allSelected READ allSelected NOTIFY allSelectedChanged)
    Q_PROPERTY(QString selectionTitle READ selectionTitle NOTIFY selectionTitleChanged)
    Q_PROPERTY(QString batchRemoveTitle READ batchRemoveTitle NOTIFY batchRemoveTitleChanged)
    // The failure the content shows: of the group list, or of the shown group's words.
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY shownErrorChanged)
    Q_PROPERTY(QString errorHint READ errorHint NOTIFY shownErrorChanged)
    Q_PROPERTY(bool errorRetryable READ errorRetryable NOTIFY shownErrorChanged)
    Q_PROPERTY(Overlay overlay READ overlay NOTIFY overlayChanged)
    // The group the rename sheet, the delete confirmation or the share sheet is about.
    Q_PROPERTY(QVariant overlayGroup READ overlayGroup NOTIFY overlayChanged)
    // The word the delete confirmation or the move picker is about, and its content.
    Q_PROPERTY(QString overlayWordID READ overlayWordID NOTIFY overlayChanged)
    Q_PROPERTY(QString overlayWordContent READ overlayWordContent NOTIFY overlayChanged)
    // The failure of the last mutation, while its alert is up.
    Q_PROPERTY(QString mutationError READ mutationError NOTIFY overlayChanged)
    // The code the import sheet opens with.
    Q_PROPERTY(QString importPrefill READ importPrefill NOTIFY overlayChanged)
    // The tags of the word whose tag sheet is up, as the word row gives them, and its kind.
    Q_PROPERTY(QVariant tagSheetWordTags READ tagSheetWordTags NOTIFY overlayChanged)
    Q_PROPERTY(QString tagSheetContentType READ tagSheetContentType NOTIFY overlayChanged)
    Q_PROPERTY(QString newGroupName MEMBER m_newGroupName NOTIFY newGroupNameChanged)
    Q_PROPERTY(bool creatingGroup READ creatingGroup NOTIFY creatingGroupChanged)
    Q_PROPERTY(QString createError READ createError NOTIFY createErrorChanged)
    Q_PROPERTY(QString renameName MEMBER m_renameName NOTIFY renameNameChanged)

public:
    // What is up over the screen; at most one at a time.
    enum class Overlay {
        none,
        dropdown,
        createSheet,
        rename,
        deleteGroup,
        deleteWord,
        moveWord,
        batchMove,
        batchDelete,
        share,
        import,
        manageShares,
        tagSheet,
        mutationFailed,
    };
    Q_ENUM(Overlay)
    // What the screen's content shows: the groups loading, their failure, the words of a group, or an
    // empty library.
    enum class Content { loading, error, words, empty };
    Q_ENUM(Content)
    // What the word area of the shown group shows.
    enum class WordArea { loading, error, list, empty };
    Q_ENUM(WordArea)
    // The chip of the non-system groups: none, the one group's name, or a dropdown over them all.
    enum class GroupChip { none, single, dropdown };
    Q_ENUM(GroupChip)

    explicit LibraryScreenState(QObject *parent = nullptr);

    [[nodiscard]] LibraryViewModel *viewModel() const { return m_viewModel; }
    void setViewModel(LibraryViewModel *viewModel);
    [[nodiscard]] QString lastGroupID() const;
    // No preferences while there is no view model.
    [[nodiscard]] CardTagPrefsItem cardTagPrefs() const;

    // Rules.
    [[nodiscard]] Content content() const;
    [[nodiscard]] WordArea wordArea() const;
    [[nodiscard]] GroupChip groupChip() const;
    [[nodiscard]] bool offersSelect() const;
    [[nodiscard]] QString emptyGroupTitle() const;
    // Every group but the shown one, in list order.
    [[nodiscard]] QList<LibraryGroupResponse> moveTargets() const;
    [[nodiscard]] GroupPickerSheetState *movePicker() const { return m_movePicker; }
    [[nodiscard]] GroupPickerSheetState *batchMovePicker() const { return m_batchMovePicker; }
    // What the card of a word row shows (`LibraryCardFace::toVariantMap`) under the card-tag
    // preferences `prefs` (the screen passes `cardTagPrefs`).
    Q_INVOKABLE QVariantMap cardFace(const QVariant &word, const lexo::CardTagPrefsItem &prefs) const;
    [[nodiscard]] int selectedCount() const;
    [[nodiscard]] bool allSelected() const;
    [[nodiscard]] QString selectionTitle() const;
    [[nodiscard]] QString batchRemoveTitle() const;
    [[nodiscard]] QString errorMessage() const { return shownError().message; }
    [[nodiscard]] QString errorHint() const { return shownError().hint; }
    [[nodiscard]] bool errorRetryable() const { return shownError().retryable; }
    [[nodiscard]] bool creatingGroup() const { return m_creatingGroup; }
    [[nodiscard]] QString createError() const { return m_createError; }
    // Names with white space trimmed at both ends.
    [[nodiscard]] static QString trimmedName(const QString &name);

    // The overlay and what it is about; each part is empty when another overlay is up.
    [[nodiscard]] Overlay overlay() const { return m_overlay.overlay; }
    [[nodiscard]] QVariant overlayGroup() const { return m_overlay.group; }
    [[nodiscard]] QString overlayWordID() const { return m_overlay.wordID; }
    [[nodiscard]] QString overlayWordContent() const;
    [[nodiscard]] QString mutationError() const { return m_overlay.mutationError; }
    [[nodiscard]] QString importPrefill() const { return m_overlay.importPrefill; }
    [[nodiscard]] QVariant tagSheetWordTags() const { return m_overlay.tagSheetWordTags; }
    [[nodiscard]] QString tagSheetContentType() const { return m_overlay.tagSheetContentType; }

    // Operations.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void openGroup(const QString &id);
    Q_INVOKABLE void restoreSelection();
    Q_INVOKABLE void consumePendingShareSlug();
    Q_INVOKABLE void openDropdown();
    Q_INVOKABLE void openCreateSheet();
    Q_INVOKABLE void openImportSheet();
    Q_INVOKABLE void openManageShares();
    Q_INVOKABLE void openBatchMove();
    Q_INVOKABLE void beginRename(const QVariant &group);
    Q_INVOKABLE void beginShare(const QVariant &group);
    Q_INVOKABLE void beginMoveWord(const QString &wordID);
    Q_INVOKABLE void askDeleteGroup(const QVariant &group);
    Q_INVOKABLE void askDeleteWord(const QString &wordID);
    Q_INVOKABLE void askRemoveSelected();
    // A card's tag chips were tapped: the tag sheet for that word's tags and kind.
    Q_INVOKABLE void showTagSheet(const QVariant &word);
    // Closes `overlay` if it is the one up; another one stays.
    Q_INVOKABLE void closeOverlay(lexo::LibraryScreenState::Overlay overlay);
    Q_INVOKABLE void submitCreate();
    Q_INVOKABLE void submitRename();
    Q_INVOKABLE void confirmDeleteGroup();
    Q_INVOKABLE void confirmDeleteWord();
    Q_INVOKABLE void confirmRemoveSelected();
    Q_INVOKABLE void pickMoveTarget(const QString &groupID);
    Q_INVOKABLE void pickBatchMoveTarget(const QString &groupID);
    Q_INVOKABLE void toggleSelectAll();
    Q_INVOKABLE void retryGroups();
    Q_INVOKABLE void retryWords();

    QCoro::Task<> runAppear();
    QCoro::Task<> runSubmitCreate();
    QCoro::Task<> runSubmitRename();
    // Runs a mutation; a failure becomes `mutationError`. True when it succeeded.
    QCoro::Task<bool> runMutation(std::function<QCoro::Task<>()> operation);

Q_SIGNALS:
    void viewModelChanged();
    void lastGroupIDChanged();
    void cardTagPrefsChanged();
    void contentChanged();
    void wordAreaChanged();
    void groupChipChanged();
    void offersSelectChanged();
    void emptyGroupTitleChanged();
    void selectedCountChanged();
    void allSelectedChanged();
    void selectionTitleChanged();
    void batchRemoveTitleChanged();
    void shownErrorChanged();
    void overlayChanged();
    void newGroupNameChanged();
    void creatingGroupChanged();
    void createErrorChanged();
    void renameNameChanged();

private:
    // What the rules gave when last announced.
    struct Shown {
        Content content = Content::loading;
        WordArea wordArea = WordArea::loading;
        GroupChip groupChip = GroupChip::none;
        bool offersSelect = false;
        QString emptyGroupTitle;
        int selectedCount = 0;
        bool allSelected = false;
        QString selectionTitle;
        QString batchRemoveTitle;
        ErrorState error;
        QList<LibraryGroupResponse> moveTargets;
    };
    // An overlay with its payload.
    struct OverlayState {
        Overlay overlay = Overlay::none;
        QVariant group;
        QString wordID;
        QString mutationError;
        QString importPrefill;
        QVariant tagSheetWordTags;
        QString tagSheetContentType;

        friend bool operator==(const OverlayState &, const OverlayState &) = default;
    };

    [[nodiscard]] Shown computeShown() const;
    // Recomputes the rules and announces each one that changed.
    void announceShown();
    void setOverlay(OverlayState next);
    [[nodiscard]] ErrorState shownError() const;
    [[nodiscard]] std::optional<LibraryGroupResponse> groupByID(const QString &id) const;
    [[nodiscard]] std::optional<LibraryWordResponse> currentWord(const QString &id) const;
    void setLastGroupID(const QString &id);
    void setCreatingGroup(bool creating);
    void setCreateError(const QString &error);

    QPointer<LibraryViewModel> m_viewModel;
    int m_groupCount = 0;
    Shown m_shown;

    OverlayState m_overlay;
    QString m_newGroupName;
    bool m_creatingGroup = false;
    QString m_createError;
    QString m_renameName;
    GroupPickerSheetState *m_movePicker;
    GroupPickerSheetState *m_batchMovePicker;
};

} // namespace lexo
