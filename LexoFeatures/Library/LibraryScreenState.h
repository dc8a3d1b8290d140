#pragma once

#include "LexoFeatures/Capture/GroupPickerSheetState.h"
#include "LexoFeatures/Library/LibraryViewModel.h"
#include "domain/word/CardTagPrefsByType.h"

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

// The library screen's own state, made fresh each time the screen shows: which sheet, popover or
// confirmation is up, the texts of the name fields, the failure text of the last mutation, and the
// two live preferences (the last opened group, the card tag preferences). What the screen shows in
// which state is decided here, in plain rules; every list and mutation lives in the view model.
class LibraryScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lexo::LibraryViewModel *viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    Q_PROPERTY(QString lastGroupID READ lastGroupID NOTIFY lastGroupIDChanged)
    Q_PROPERTY(QString cardTagPrefsJSON READ cardTagPrefsJSON NOTIFY cardTagPrefsJSONChanged)
    Q_PROPERTY(QString content READ content NOTIFY shownChanged)
    Q_PROPERTY(QString wordArea READ wordArea NOTIFY shownChanged)
    Q_PROPERTY(QString groupChip READ groupChip NOTIFY shownChanged)
    Q_PROPERTY(bool offersSelect READ offersSelect NOTIFY shownChanged)
    Q_PROPERTY(QString emptyGroupTitle READ emptyGroupTitle NOTIFY shownChanged)
    // The pickers of the two move sheets; both offer every group but the shown one, and no creation.
    Q_PROPERTY(lexo::GroupPickerSheetState *movePicker READ movePicker CONSTANT)
    Q_PROPERTY(lexo::GroupPickerSheetState *batchMovePicker READ batchMovePicker CONSTANT)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY shownChanged)
    Q_PROPERTY(bool allSelected READ allSelected NOTIFY shownChanged)
    Q_PROPERTY(QString selectionTitle READ selectionTitle NOTIFY shownChanged)
    Q_PROPERTY(QString batchRemoveTitle READ batchRemoveTitle NOTIFY shownChanged)
    // The failure the content shows: of the group list, or of the shown group's words.
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY shownChanged)
    Q_PROPERTY(QString errorHint READ errorHint NOTIFY shownChanged)
    Q_PROPERTY(bool errorRetryable READ errorRetryable NOTIFY shownChanged)
    Q_PROPERTY(bool showingCreateSheet MEMBER m_showingCreateSheet NOTIFY showingCreateSheetChanged)
    Q_PROPERTY(QString newGroupName MEMBER m_newGroupName NOTIFY newGroupNameChanged)
    Q_PROPERTY(bool creatingGroup READ creatingGroup NOTIFY creatingGroupChanged)
    Q_PROPERTY(QString createError READ createError NOTIFY createErrorChanged)
    Q_PROPERTY(QVariant renamingGroup READ renamingGroup WRITE setRenamingGroup NOTIFY renamingGroupChanged)
    Q_PROPERTY(QString renameName MEMBER m_renameName NOTIFY renameNameChanged)
    Q_PROPERTY(QVariant deletingGroup MEMBER m_deletingGroup NOTIFY deletingGroupChanged)
    Q_PROPERTY(QString deletingWordID MEMBER m_deletingWordID NOTIFY deletingWordIDChanged)
    Q_PROPERTY(QString deletingWordContent READ deletingWordContent NOTIFY deletingWordIDChanged)
    Q_PROPERTY(QString movingWordID MEMBER m_movingWordID NOTIFY movingWordIDChanged)
    Q_PROPERTY(QString mutationError MEMBER m_mutationError NOTIFY mutationErrorChanged)
    Q_PROPERTY(bool showingDropdown MEMBER m_showingDropdown NOTIFY showingDropdownChanged)
    Q_PROPERTY(bool showingBatchMoveSheet MEMBER m_showingBatchMoveSheet NOTIFY showingBatchMoveSheetChanged)
    Q_PROPERTY(
        bool showingBatchDeleteConfirm MEMBER m_showingBatchDeleteConfirm NOTIFY showingBatchDeleteConfirmChanged)
    Q_PROPERTY(QVariant sharingGroup MEMBER m_sharingGroup NOTIFY sharingGroupChanged)
    Q_PROPERTY(bool showingImportSheet MEMBER m_showingImportSheet NOTIFY showingImportSheetChanged)
    Q_PROPERTY(QString importPrefill MEMBER m_importPrefill NOTIFY importPrefillChanged)
    Q_PROPERTY(bool showingManageShares MEMBER m_showingManageShares NOTIFY showingManageSharesChanged)
    Q_PROPERTY(bool showingTagSheet MEMBER m_showingTagSheet NOTIFY showingTagSheetChanged)
    // The tags of the word whose tag sheet is up, as the word row gives them, and its kind.
    Q_PROPERTY(QVariant tagSheetWordTags READ tagSheetWordTags NOTIFY showingTagSheetChanged)
    Q_PROPERTY(QString tagSheetContentType READ tagSheetContentType NOTIFY showingTagSheetChanged)

public:
    static inline const QString lastGroupKey = QStringLiteral("lexo.library.lastGroupID");
    static inline const QString cardTagPrefsKey = QStringLiteral("lexo.settings.cardTagPrefs");

    explicit LibraryScreenState(QObject *parent = nullptr);

    [[nodiscard]] LibraryViewModel *viewModel() const { return m_viewModel; }
    void setViewModel(LibraryViewModel *viewModel);
    [[nodiscard]] QString lastGroupID() const;
    [[nodiscard]] QString cardTagPrefsJSON() const;

    // Rules.
    // "loading", "error", "words" or "empty".
    [[nodiscard]] QString content() const;
    // "loading", "error", "list" or "empty".
    [[nodiscard]] QString wordArea() const;
    // The chip of the non-system groups: "none", "single" or "dropdown".
    [[nodiscard]] QString groupChip() const;
    [[nodiscard]] bool offersSelect() const;
    [[nodiscard]] QString emptyGroupTitle() const;
    // Every group but the shown one, in list order.
    [[nodiscard]] QList<LibraryGroupResponse> moveTargets() const;
    [[nodiscard]] GroupPickerSheetState *movePicker() const { return m_movePicker; }
    [[nodiscard]] GroupPickerSheetState *batchMovePicker() const { return m_batchMovePicker; }
    [[nodiscard]] QVariant tagSheetWordTags() const { return m_tagSheetWordTags; }
    [[nodiscard]] QString tagSheetContentType() const { return m_tagSheetContentType; }
    // What the card of a word row shows (`LibraryCardFace::toVariantMap`) under the stored card-tag
    // preferences. The preference text is an argument so that a binding follows it; it is decoded
    // once per distinct text.
    Q_INVOKABLE QVariantMap cardFace(const QVariant &word, const QString &cardTagPrefsJSON) const;
    [[nodiscard]] int selectedCount() const;
    [[nodiscard]] bool allSelected() const;
    [[nodiscard]] QString selectionTitle() const;
    [[nodiscard]] QString batchRemoveTitle() const;
    [[nodiscard]] QString errorMessage() const { return shownError().message; }
    [[nodiscard]] QString errorHint() const { return shownError().hint; }
    [[nodiscard]] bool errorRetryable() const { return shownError().retryable; }
    [[nodiscard]] bool creatingGroup() const { return m_creatingGroup; }
    [[nodiscard]] QString createError() const { return m_createError; }
    [[nodiscard]] QVariant renamingGroup() const { return m_renamingGroup; }
    void setRenamingGroup(const QVariant &group);
    [[nodiscard]] QString deletingWordContent() const;
    // Names with white space trimmed at both ends.
    [[nodiscard]] static QString trimmedName(const QString &name);

    // Operations.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void openGroup(const QString &id);
    Q_INVOKABLE void restoreSelection();
    Q_INVOKABLE void consumePendingShareSlug();
    Q_INVOKABLE void openCreateSheet();
    Q_INVOKABLE void openImportSheet();
    Q_INVOKABLE void beginRename(const QVariant &group);
    Q_INVOKABLE void submitCreate();
    Q_INVOKABLE void submitRename();
    Q_INVOKABLE void confirmDeleteGroup();
    Q_INVOKABLE void confirmDeleteWord();
    Q_INVOKABLE void confirmRemoveSelected();
    Q_INVOKABLE void pickMoveTarget(const QString &groupID);
    Q_INVOKABLE void pickBatchMoveTarget(const QString &groupID);
    Q_INVOKABLE void toggleSelectAll();
    // A card's tag chips were tapped: the tag sheet for that word's tags and kind.
    Q_INVOKABLE void showTagSheet(const QVariant &word);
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
    void cardTagPrefsJSONChanged();
    void shownChanged();
    void showingCreateSheetChanged();
    void newGroupNameChanged();
    void creatingGroupChanged();
    void createErrorChanged();
    void renamingGroupChanged();
    void renameNameChanged();
    void deletingGroupChanged();
    void deletingWordIDChanged();
    void movingWordIDChanged();
    void mutationErrorChanged();
    void showingDropdownChanged();
    void showingBatchMoveSheetChanged();
    void showingBatchDeleteConfirmChanged();
    void sharingGroupChanged();
    void showingImportSheetChanged();
    void importPrefillChanged();
    void showingManageSharesChanged();
    void showingTagSheetChanged();

private:
    [[nodiscard]] ErrorState shownError() const;
    [[nodiscard]] std::optional<LibraryGroupResponse> groupByID(const QString &id) const;
    [[nodiscard]] std::optional<LibraryWordResponse> currentWord(const QString &id) const;
    void setLastGroupID(const QString &id);
    void setCreatingGroup(bool creating);
    void setCreateError(const QString &error);
    void setMutationError(const QString &error);
    void setFlag(bool &field, bool value, void (LibraryScreenState::*changed)());
    void onDefaultsChanged(const QString &key);

    QPointer<LibraryViewModel> m_viewModel;
    QMetaObject::Connection m_defaultsConnection;
    int m_groupCount = 0;

    bool m_showingCreateSheet = false;
    QString m_newGroupName;
    bool m_creatingGroup = false;
    QString m_createError;
    QVariant m_renamingGroup;
    QString m_renameName;
    QVariant m_deletingGroup;
    QString m_deletingWordID;
    QString m_movingWordID;
    QString m_mutationError;
    bool m_showingDropdown = false;
    bool m_showingBatchMoveSheet = false;
    bool m_showingBatchDeleteConfirm = false;
    QVariant m_sharingGroup;
    bool m_showingImportSheet = false;
    QString m_importPrefill;
    bool m_showingManageShares = false;
    bool m_showingTagSheet = false;
    QVariant m_tagSheetWordTags;
    QString m_tagSheetContentType;
    GroupPickerSheetState *m_movePicker;
    GroupPickerSheetState *m_batchMovePicker;
    mutable QString m_decodedPrefsJSON;
    mutable std::optional<CardTagPrefsByType> m_decodedPrefs;
};

} // namespace lexo
