/*
 * Holds the state behind a group picker and turns it into row maps and change signals for QML. The
 * setters emit only on a real difference, so bindings are not evaluated again for nothing. The
 * groups are split by isSystem at each read, so replacing the list is enough to update both parts.
 * A creation runs as a coroutine around the injected creator: success ends in the same picked
 * signal as a clicked row, failure in a stored error.
 */
#include "LexoFeatures/Groups/GroupPickerSheetState.h"

#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoPlatform/ErrorState.h"

#include <QPointer>
#include <QVariantMap>

#include <exception>

namespace lexo {

namespace {

QVariantMap pickerRow(const LibraryGroupResponse &group)
{
    QString countText;
    // An unknown count leaves the text empty, whereas a known count of zero still shows as 0 with
    // the suffix.
    if (group.count && group.count->favoriteWords)
        countText = QString::number(*group.count->favoriteWords)
            + LexoTexts::string(QStringLiteral("groups.wordCountSuffix"));
    return { { QStringLiteral("id"), group.id }, { QStringLiteral("name"), group.name },
        { QStringLiteral("isSystem"), group.isSystem }, { QStringLiteral("countText"), countText } };
}

} // namespace

GroupPickerSheetState::GroupPickerSheetState(QList<LibraryGroupResponse> groups, Creator onCreate, QObject *parent)
    : QObject(parent)
    , m_groups(std::move(groups))
    , m_onCreate(std::move(onCreate))
{
}

void GroupPickerSheetState::setGroups(const QList<LibraryGroupResponse> &groups)
{
    if (groups == m_groups)
        return;
    m_groups = groups;
    Q_EMIT groupsChanged();
}

std::optional<LibraryGroupResponse> GroupPickerSheetState::systemGroup() const
{
    for (const LibraryGroupResponse &group : m_groups) {
        if (group.isSystem)
            return group;
    }
    return std::nullopt;
}

QList<LibraryGroupResponse> GroupPickerSheetState::otherGroups() const
{
    QList<LibraryGroupResponse> others;
    for (const LibraryGroupResponse &group : m_groups) {
        if (!group.isSystem)
            others.append(group);
    }
    return others;
}

QVariant GroupPickerSheetState::systemGroupRow() const
{
    const std::optional<LibraryGroupResponse> group = systemGroup();
    return group ? QVariant(pickerRow(*group)) : QVariant();
}

QVariantList GroupPickerSheetState::otherGroupRows() const
{
    QVariantList rows;
    for (const LibraryGroupResponse &group : otherGroups())
        rows.append(pickerRow(group));
    return rows;
}

void GroupPickerSheetState::setNewName(const QString &name)
{
    if (name == m_newName)
        return;
    m_newName = name;
    Q_EMIT newNameChanged();
}

void GroupPickerSheetState::setIsCreating(bool creating)
{
    if (creating == m_isCreating)
        return;
    m_isCreating = creating;
    Q_EMIT isCreatingChanged();
}

void GroupPickerSheetState::setCreateError(const std::optional<ErrorState> &error)
{
    if (error == m_createError)
        return;
    m_createError = error;
    Q_EMIT createErrorChanged();
}

void GroupPickerSheetState::setIsBusy(bool busy)
{
    if (busy == m_isBusy)
        return;
    m_isBusy = busy;
    Q_EMIT isBusyChanged();
}

// An id that is no longer in the list, as after setGroups replaced it, is ignored without a
// signal.
void GroupPickerSheetState::pick(const QString &id)
{
    for (const LibraryGroupResponse &group : std::as_const(m_groups)) {
        if (group.id == id) {
            const LibraryGroupResponse chosen = group; // a handler may replace the groups
            Q_EMIT picked(chosen);
            // Leaving at once matters: after a handler replaced the groups, the loop's iterators
            // would no longer be valid.
            return;
        }
    }
}

void GroupPickerSheetState::cancel()
{
    Q_EMIT cancelled();
}

void GroupPickerSheetState::openCreateForm()
{
    // The name and error of an earlier attempt are cleared before the form opens, so it never
    // appears with them.
    setNewName(QString());
    setCreateError(std::nullopt);
    setIsCreating(true);
}

void GroupPickerSheetState::cancelCreate()
{
    setIsCreating(false);
    setCreateError(std::nullopt);
}

void GroupPickerSheetState::submitCreate()
{
    (void)runSubmitCreate();
}

QCoro::Task<> GroupPickerSheetState::runSubmitCreate()
{
    // Nothing suspends between this test and setIsBusy(true), so a second submission cannot slip
    // in between.
    if (!m_onCreate || m_isBusy)
        co_return;
    const QString name = m_newName.trimmed();
    // The same condition as canCreate, tested again because a caller can submit without asking it.
    if (name.isEmpty())
        co_return;
    // The sheet may be destroyed while the creator runs, so after the await this pointer is tested
    // before any member is used.
    const QPointer<GroupPickerSheetState> self(this);
    setIsBusy(true);
    setCreateError(std::nullopt);
    std::optional<LibraryGroupResponse> created;
    std::optional<ErrorState> failure;
    try {
        QCoro::Task<LibraryGroupResponse> creating = m_onCreate(name);
        created = co_await std::move(creating);
    } catch (...) {
        // Only locals are written here, as the sheet may already be gone; the state is applied
        // after the check below.
        failure = failureState(
            std::current_exception(), LexoTexts::string(QStringLiteral("common.createGroupFailedRetry")));
    }
    if (!self)
        co_return;
    if (created) {
        setIsCreating(false);
        // The sheet stays busy while the handlers run, so a submission from one of them is
        // ignored. A handler may also delete the sheet, hence the second test of self before the
        // flag is cleared.
        Q_EMIT picked(*created);
        if (self)
            setIsBusy(false);
        co_return;
    }
    // The form and the typed name are left as they are, so the user can try again.
    setCreateError(failure);
    setIsBusy(false);
}

} // namespace lexo
