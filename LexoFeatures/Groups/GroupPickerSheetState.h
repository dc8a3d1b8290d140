#pragma once

#include "LexoPlatform/ErrorState.h"
#include "domain/library/LibraryGroupResponse.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace lexo {

// The group picker sheet's state and rows, fresh for each presentation: the groups offered (the system
// inbox group first, then the others in the given order), the create form (open, name, error, busy)
// and its submission through the presenter's creator. Without a creator no creation is offered. A
// pick or a cancel is reported through a signal; the presenter hides the sheet.
class GroupPickerSheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screen that presents the picker")
    // A row map {id, name, isSystem, countText}, or null without a system group.
    Q_PROPERTY(QVariant systemGroup READ systemGroupRow NOTIFY groupsChanged)
    Q_PROPERTY(QVariantList otherGroups READ otherGroupRows NOTIFY groupsChanged)
    Q_PROPERTY(bool hasGroups READ hasGroups NOTIFY groupsChanged)
    Q_PROPERTY(bool createOffered READ createOffered CONSTANT)
    Q_PROPERTY(bool isCreating READ isCreating NOTIFY isCreatingChanged)
    Q_PROPERTY(QString newName READ newName WRITE setNewName NOTIFY newNameChanged)
    // Empty without a failure.
    Q_PROPERTY(lexo::ErrorState createError READ createErrorState NOTIFY createErrorChanged)
    Q_PROPERTY(bool hasCreateError READ hasCreateError NOTIFY createErrorChanged)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY isBusyChanged)
    // The trimmed name is not empty.
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY newNameChanged)

public:
    // Creates a group from a trimmed name; throws on failure.
    using Creator = std::function<QCoro::Task<LibraryGroupResponse>(QString)>;

    GroupPickerSheetState(QList<LibraryGroupResponse> groups, Creator onCreate, QObject *parent = nullptr);

    [[nodiscard]] const QList<LibraryGroupResponse> &groups() const { return m_groups; }
    void setGroups(const QList<LibraryGroupResponse> &groups);
    [[nodiscard]] std::optional<LibraryGroupResponse> systemGroup() const;
    [[nodiscard]] QList<LibraryGroupResponse> otherGroups() const;
    [[nodiscard]] QVariant systemGroupRow() const;
    [[nodiscard]] QVariantList otherGroupRows() const;
    [[nodiscard]] bool hasGroups() const { return !m_groups.isEmpty(); }
    [[nodiscard]] bool createOffered() const { return static_cast<bool>(m_onCreate); }
    [[nodiscard]] bool isCreating() const { return m_isCreating; }
    [[nodiscard]] const QString &newName() const { return m_newName; }
    void setNewName(const QString &name);
    [[nodiscard]] const std::optional<ErrorState> &createError() const { return m_createError; }
    [[nodiscard]] ErrorState createErrorState() const { return m_createError.value_or(ErrorState {}); }
    [[nodiscard]] bool hasCreateError() const { return m_createError.has_value(); }
    [[nodiscard]] bool isBusy() const { return m_isBusy; }
    [[nodiscard]] bool canCreate() const { return !m_newName.trimmed().isEmpty(); }

    // A row was clicked: reports the group with that id.
    Q_INVOKABLE void pick(const QString &id);
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void openCreateForm();
    Q_INVOKABLE void cancelCreate();
    // Return and the Create button; ignored while a creation runs, so one name never creates two
    // groups.
    Q_INVOKABLE void submitCreate();
    QCoro::Task<> runSubmitCreate();

Q_SIGNALS:
    void groupsChanged();
    void isCreatingChanged();
    void newNameChanged();
    void createErrorChanged();
    void isBusyChanged();
    // A row was picked, or a group was created (and so picked at once).
    void picked(const lexo::LibraryGroupResponse &group);
    void cancelled();

private:
    void setIsCreating(bool creating);
    void setCreateError(const std::optional<ErrorState> &error);
    void setIsBusy(bool busy);

    QList<LibraryGroupResponse> m_groups;
    Creator m_onCreate;
    bool m_isCreating = false;
    QString m_newName;
    std::optional<ErrorState> m_createError;
    bool m_isBusy = false;
};

} // namespace lexo
