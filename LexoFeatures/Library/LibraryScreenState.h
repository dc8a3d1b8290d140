#pragma once

#include "LexoCards/CardTagPrefsItem.h"
#include "LexoFeatures/Groups/GroupPickerSheetState.h"
#include "LexoFeatures/Library/LibraryCardFaceItem.h"
#include "LexoFeatures/Library/LibraryScreenRules.h"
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
// in which state is decided by LibraryScreenRules over the view model's values, each result announced
// on its own when it changes; every list and mutation lives in the view model.
class LibraryScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The enums share case names (the overlay's dropdown and the group chip's dropdown), so QML reads
    // them only through their enum's name.
    Q_CLASSINFO("RegisterEnumClassesUnscoped", "false")
    Q_PROPERTY(lexo::LibraryViewModel *viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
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
    Q_PROPERTY(lexo::ErrorState shownError READ shownError NOTIFY shownErrorChanged)
    Q_PROPERTY(Overlay overlay READ overlay NOTIFY overlayChanged)
    // The group the rename sheet, the delete confirmation or the share sheet is about.
    Q_PROPERTY(QVariant overlayGroup READ overlayGroup NOTIFY overlayChanged)
    // The content of the word the delete confirmation or the move picker is about.
    Q_PROPERTY(QString overlayWordContent READ overlayWordContent NOTIFY overlayChanged)
    // The failure of the last mutation, while its alert is up.
    Q_PROPERTY(lexo::ErrorState mutationError READ mutationError NOTIFY overlayChanged)
    // The code the import sheet opens with.
    Q_PROPERTY(QString importPrefill READ importPrefill NOTIFY overlayChanged)
    // The tags of the word whose tag sheet is up, as the word row gives them, and its kind.
    Q_PROPERTY(QVariant tagSheetWordTags READ tagSheetWordTags NOTIFY overlayChanged)
    Q_PROPERTY(QString tagSheetContentType READ tagSheetContentType NOTIFY overlayChanged)
    Q_PROPERTY(QString newGroupName MEMBER m_newGroupName NOTIFY newGroupNameChanged)
    Q_PROPERTY(bool creatingGroup READ creatingGroup NOTIFY creatingGroupChanged)
    // The failure of the last creation, while the create sheet is up; empty without.
    Q_PROPERTY(lexo::ErrorState createError READ createError NOTIFY createErrorChanged)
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
    // The rules' results, by the same names for QML: what the screen's content shows (the groups
    // loading, their failure, the words of a group, or an empty library), what the word area of the
    // shown group shows, and the chip of the non-system groups.
    enum class Content {
        loading = int(LibraryScreenRules::Content::loading),
        error = int(LibraryScreenRules::Content::error),
        words = int(LibraryScreenRules::Content::words),
        empty = int(LibraryScreenRules::Content::empty),
    };
    Q_ENUM(Content)
    enum class WordArea {
        loading = int(LibraryScreenRules::WordArea::loading),
        error = int(LibraryScreenRules::WordArea::error),
        list = int(LibraryScreenRules::WordArea::list),
        empty = int(LibraryScreenRules::WordArea::empty),
    };
    Q_ENUM(WordArea)
    enum class GroupChip {
        none = int(LibraryScreenRules::GroupChip::none),
        single = int(LibraryScreenRules::GroupChip::single),
        dropdown = int(LibraryScreenRules::GroupChip::dropdown),
    };
    Q_ENUM(GroupChip)

    explicit LibraryScreenState(QObject *parent = nullptr);

    [[nodiscard]] LibraryViewModel *viewModel() const { return m_viewModel; }
    void setViewModel(LibraryViewModel *viewModel);
    // No preferences while there is no view model.
    [[nodiscard]] CardTagPrefsItem cardTagPrefs() const;

    // The rules over the view model's values as they are now.
    [[nodiscard]] LibraryScreenRules rules() const;
    [[nodiscard]] Content content() const { return Content(int(rules().content())); }
    [[nodiscard]] WordArea wordArea() const { return WordArea(int(rules().wordArea())); }
    [[nodiscard]] GroupChip groupChip() const { return GroupChip(int(rules().groupChip())); }
    [[nodiscard]] bool offersSelect() const { return rules().offersSelect(); }
    [[nodiscard]] QString emptyGroupTitle() const { return rules().emptyGroupTitle(); }
    [[nodiscard]] GroupPickerSheetState *movePicker() const { return m_movePicker; }
    [[nodiscard]] GroupPickerSheetState *batchMovePicker() const { return m_batchMovePicker; }
    // What the card of a word row shows under the card-tag preferences `prefs` (the screen passes
    // `cardTagPrefs`) and the accent chosen for speech `accentRaw` (AudioAccentSetting.raw).
    Q_INVOKABLE lexo::LibraryCardFaceItem cardFace(
        const QVariant &word, const lexo::CardTagPrefsItem &prefs, const QString &accentRaw) const;
    [[nodiscard]] int selectedCount() const { return rules().selectedCount(); }
    [[nodiscard]] bool allSelected() const { return rules().allSelected(); }
    [[nodiscard]] QString selectionTitle() const { return rules().selectionTitle(); }
    [[nodiscard]] QString batchRemoveTitle() const { return rules().batchRemoveTitle(); }
    [[nodiscard]] ErrorState shownError() const { return rules().shownError(); }
    [[nodiscard]] bool creatingGroup() const { return m_creatingGroup; }
    [[nodiscard]] const ErrorState &createError() const { return m_createError; }

    // The overlay and what it is about; each part is empty when another overlay is up.
    [[nodiscard]] Overlay overlay() const { return m_overlay.overlay; }
    [[nodiscard]] QVariant overlayGroup() const { return m_overlay.group; }
    [[nodiscard]] QString overlayWordContent() const;
    [[nodiscard]] const ErrorState &mutationError() const { return m_overlay.mutationError; }
    [[nodiscard]] QString importPrefill() const { return m_overlay.importPrefill; }
    [[nodiscard]] QVariant tagSheetWordTags() const { return m_overlay.tagSheetWordTags; }
    [[nodiscard]] QString tagSheetContentType() const { return m_overlay.tagSheetContentType; }

    // Operations.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void openGroup(const QString &id);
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
    Q_INVOKABLE void toggleSelectAll();
    Q_INVOKABLE void retryGroups();
    Q_INVOKABLE void retryWords();

    QCoro::Task<> runAppear();
    QCoro::Task<> runSubmitCreate();
    QCoro::Task<> runSubmitRename();
    // Runs a mutation (LibraryMutations::attempt); a failure becomes `mutationError`. True when it
    // succeeded.
    QCoro::Task<bool> runMutation(std::function<QCoro::Task<>()> operation);

Q_SIGNALS:
    void viewModelChanged();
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
    // The group shown last, or another when it is gone.
    void restoreSelection();
    // A share link opened while the library was away: the import sheet for its code.
    void consumePendingShareSlug();
    // The move pickers' choices.
    void pickMoveTarget(const QString &groupID);
    void pickBatchMoveTarget(const QString &groupID);

    // An overlay with its payload.
    struct OverlayState {
        Overlay overlay = Overlay::none;
        QVariant group;
        QString wordID;
        ErrorState mutationError;
        QString importPrefill;
        QVariant tagSheetWordTags;
        QString tagSheetContentType;

        friend bool operator==(const OverlayState &, const OverlayState &) = default;
    };

    // runMutation() over the view model, when it still exists as the change starts.
    QCoro::Task<bool> runChange(std::function<QCoro::Task<>(LibraryViewModel &)> change);
    // Recomputes the rules and announces each one that changed.
    void announceShown();
    void setOverlay(OverlayState next);
    [[nodiscard]] std::optional<LibraryGroupResponse> groupByID(const QString &id) const;
    [[nodiscard]] std::optional<LibraryWordResponse> currentWord(const QString &id) const;
    void setLastGroupID(const QString &id);
    void setCreatingGroup(bool creating);
    void setCreateError(const ErrorState &error);

    QPointer<LibraryViewModel> m_viewModel;
    int m_groupCount = 0;
    // What the rules gave when last announced.
    LibraryScreenRules::Shown m_shown;

    OverlayState m_overlay;
    QString m_newGroupName;
    bool m_creatingGroup = false;
    ErrorState m_createError;
    QString m_renameName;
    GroupPickerSheetState *m_movePicker;
    GroupPickerSheetState *m_batchMovePicker;
};

} // namespace lexo
