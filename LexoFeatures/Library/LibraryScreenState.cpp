#include "LexoFeatures/Library/LibraryScreenState.h"

#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoFeatures/Library/LibraryCardFace.h"
#include "LexoFeatures/Library/LibraryWordItem.h"
#include "LexoPlatform/UserDefaults.h"
#include "domain/errors/LexoError.h"

#include <exception>

namespace lexo {

LibraryScreenState::LibraryScreenState(QObject *parent)
    : QObject(parent)
    , m_movePicker(new GroupPickerSheetState({}, {}, this))
    , m_batchMovePicker(new GroupPickerSheetState({}, {}, this))
{
    // The pickers follow what the screen shows; a pick or a cancel closes their sheet.
    connect(this, &LibraryScreenState::shownChanged, this, [this] {
        const QList<LibraryGroupResponse> targets = moveTargets();
        m_movePicker->setGroups(targets);
        m_batchMovePicker->setGroups(targets);
    });
    connect(m_movePicker, &GroupPickerSheetState::picked, this,
        [this](const LibraryGroupResponse &group) { pickMoveTarget(group.id); });
    connect(m_movePicker, &GroupPickerSheetState::cancelled, this, [this] {
        if (m_movingWordID.isEmpty())
            return;
        m_movingWordID.clear();
        Q_EMIT movingWordIDChanged();
    });
    connect(m_batchMovePicker, &GroupPickerSheetState::picked, this,
        [this](const LibraryGroupResponse &group) { pickBatchMoveTarget(group.id); });
    connect(m_batchMovePicker, &GroupPickerSheetState::cancelled, this,
        [this] { setFlag(m_showingBatchMoveSheet, false, &LibraryScreenState::showingBatchMoveSheetChanged); });
}

void LibraryScreenState::setViewModel(LibraryViewModel *viewModel)
{
    if (viewModel == m_viewModel)
        return;
    if (m_viewModel)
        m_viewModel->disconnect(this);
    QObject::disconnect(m_defaultsConnection);
    m_viewModel = viewModel;
    if (viewModel) {
        const auto shown = [this] { Q_EMIT shownChanged(); };
        connect(viewModel, &LibraryGroupsProviding::groupsChanged, this, shown);
        connect(viewModel, &LibraryGroupsProviding::groupsChanged, this, [this] {
            // The number of groups changed: the selection may have to move.
            const int count = int(m_viewModel->groups().size());
            if (count == m_groupCount)
                return;
            m_groupCount = count;
            restoreSelection();
        });
        for (const auto signal : { &LibraryViewModel::isLoadingGroupsChanged, &LibraryViewModel::groupsErrorChanged,
                 &LibraryViewModel::selectedGroupIDChanged, &LibraryViewModel::currentWordsChanged,
                 &LibraryViewModel::wordsByGroupChanged, &LibraryViewModel::orderedGroupsChanged,
                 &LibraryViewModel::isSelectingChanged, &LibraryViewModel::selectedWordIDsChanged,
                 &LibraryViewModel::loadingWordsForGroupChanged, &LibraryViewModel::wordsErrorsChanged })
            connect(viewModel, signal, this, shown);
        connect(
            viewModel, &LibraryViewModel::pendingShareSlugChanged, this, &LibraryScreenState::consumePendingShareSlug);
        m_defaultsConnection = connect(&viewModel->defaults().observer(), &UserDefaultsObserver::valueChanged, this,
            &LibraryScreenState::onDefaultsChanged);
        m_groupCount = int(viewModel->groups().size());
    }
    Q_EMIT viewModelChanged();
    Q_EMIT lastGroupIDChanged();
    Q_EMIT cardTagPrefsJSONChanged();
    Q_EMIT shownChanged();
}

void LibraryScreenState::onDefaultsChanged(const QString &key)
{
    if (key == lastGroupKey)
        Q_EMIT lastGroupIDChanged();
    else if (key == cardTagPrefsKey)
        Q_EMIT cardTagPrefsJSONChanged();
}

QString LibraryScreenState::lastGroupID() const
{
    return m_viewModel ? m_viewModel->defaults().string(lastGroupKey).value_or(QString()) : QString();
}

QString LibraryScreenState::cardTagPrefsJSON() const
{
    return m_viewModel ? m_viewModel->defaults().string(cardTagPrefsKey).value_or(QStringLiteral("[]"))
                       : QStringLiteral("[]");
}

void LibraryScreenState::setLastGroupID(const QString &id)
{
    if (m_viewModel)
        m_viewModel->defaults().setValue(lastGroupKey, id);
}

// MARK: rules

QString LibraryScreenState::content() const
{
    if (!m_viewModel)
        return QStringLiteral("loading");
    const bool empty = m_viewModel->groups().isEmpty();
    if (!empty)
        return QStringLiteral("words");
    if (m_viewModel->isLoadingGroups())
        return QStringLiteral("loading");
    if (m_viewModel->hasGroupsError())
        return QStringLiteral("error");
    // An empty library only once a list landed: a slow or failed cache read is still loading.
    return m_viewModel->groupsLoaded() ? QStringLiteral("empty") : QStringLiteral("loading");
}

QString LibraryScreenState::wordArea() const
{
    if (!m_viewModel)
        return QStringLiteral("loading");
    const std::optional<QString> &selected = m_viewModel->selectedGroupID();
    const bool empty = m_viewModel->currentWords().isEmpty();
    if (!empty)
        return QStringLiteral("list");
    if (selected && m_viewModel->isLoadingCurrentWords())
        return QStringLiteral("loading");
    if (selected && m_viewModel->hasCurrentWordsError())
        return QStringLiteral("error");
    // Empty only for a list that landed.
    return m_viewModel->isCurrentGroupLoaded() ? QStringLiteral("empty") : QStringLiteral("loading");
}

QString LibraryScreenState::groupChip() const
{
    if (!m_viewModel)
        return QStringLiteral("none");
    const qsizetype count = m_viewModel->orderedGroups().size();
    if (count == 1)
        return QStringLiteral("single");
    return count >= 2 && m_viewModel->selectedGroup() ? QStringLiteral("dropdown") : QStringLiteral("none");
}

bool LibraryScreenState::offersSelect() const
{
    return m_viewModel && !m_viewModel->groups().isEmpty() && !m_viewModel->isSelecting()
        && !m_viewModel->currentWords().isEmpty();
}

std::optional<LibraryGroupResponse> LibraryScreenState::groupByID(const QString &id) const
{
    if (!m_viewModel)
        return std::nullopt;
    for (const LibraryGroupResponse &group : m_viewModel->groups()) {
        if (group.id == id)
            return group;
    }
    return std::nullopt;
}

std::optional<LibraryWordResponse> LibraryScreenState::currentWord(const QString &id) const
{
    if (!m_viewModel)
        return std::nullopt;
    for (const LibraryWordResponse &word : m_viewModel->currentWords()) {
        if (word.id == id)
            return word;
    }
    return std::nullopt;
}

QString LibraryScreenState::emptyGroupTitle() const
{
    const std::optional<QString> selected = m_viewModel ? m_viewModel->selectedGroupID() : std::nullopt;
    const std::optional<LibraryGroupResponse> group = selected ? groupByID(*selected) : std::nullopt;
    const QString name = group ? group->name : LexoTexts::string(QStringLiteral("library.emptyNoGroupFallbackName"));
    return LexoTexts::formatted(QStringLiteral("library.emptyGroupTitle"), { name });
}

QList<LibraryGroupResponse> LibraryScreenState::moveTargets() const
{
    QList<LibraryGroupResponse> targets;
    if (!m_viewModel)
        return targets;
    const std::optional<QString> &selected = m_viewModel->selectedGroupID();
    for (const LibraryGroupResponse &group : m_viewModel->groups()) {
        if (selected != group.id)
            targets.append(group);
    }
    return targets;
}

QVariantMap LibraryScreenState::cardFace(const QVariant &word, const QString &cardTagPrefsJSON) const
{
    if (!m_decodedPrefs || m_decodedPrefsJSON != cardTagPrefsJSON) {
        m_decodedPrefs = CardTagPrefsByType::decode(cardTagPrefsJSON);
        m_decodedPrefsJSON = cardTagPrefsJSON;
    }
    return LibraryCardFace::of(qvariant_cast<LibraryWordItem>(word).word(), *m_decodedPrefs).toVariantMap();
}

void LibraryScreenState::showTagSheet(const QVariant &word)
{
    const LibraryWordItem item = qvariant_cast<LibraryWordItem>(word);
    m_tagSheetWordTags = item.tags().isValid() ? item.tags() : QVariant(QVariantList {});
    m_tagSheetContentType = rawValue(LibraryCardFace::kindOf(item.contentType()));
    m_showingTagSheet = true;
    Q_EMIT showingTagSheetChanged();
}

int LibraryScreenState::selectedCount() const
{
    return m_viewModel ? int(m_viewModel->selectedWordIDs().size()) : 0;
}

bool LibraryScreenState::allSelected() const
{
    const int count = selectedCount();
    return m_viewModel && count != 0 && count == int(m_viewModel->currentWords().size());
}

QString LibraryScreenState::selectionTitle() const
{
    const int count = selectedCount();
    if (count == 0)
        return LexoTexts::string(QStringLiteral("library.selectWords"));
    return LexoTexts::formatted(QStringLiteral("library.selectedCount"), { QString::number(count) });
}

QString LibraryScreenState::batchRemoveTitle() const
{
    const std::optional<QString> selected = m_viewModel ? m_viewModel->selectedGroupID() : std::nullopt;
    const std::optional<LibraryGroupResponse> group = selected ? groupByID(*selected) : std::nullopt;
    const QString name = group ? group->name : LexoTexts::string(QStringLiteral("library.groupFallbackName"));
    return LexoTexts::formatted(QStringLiteral("library.batchRemoveTitle"), { name, QString::number(selectedCount()) });
}

ErrorState LibraryScreenState::shownError() const
{
    if (!m_viewModel)
        return {};
    return content() == QStringLiteral("error") ? m_viewModel->groupsErrorState()
                                                : m_viewModel->currentWordsErrorState();
}

QString LibraryScreenState::deletingWordContent() const
{
    const std::optional<LibraryWordResponse> word = currentWord(m_deletingWordID);
    return word ? word->content : QString();
}

QString LibraryScreenState::trimmedName(const QString &name)
{
    return name.trimmed();
}

// MARK: setters

void LibraryScreenState::setFlag(bool &field, bool value, void (LibraryScreenState::*changed)())
{
    if (field == value)
        return;
    field = value;
    Q_EMIT(this->*changed)();
}

void LibraryScreenState::setCreatingGroup(bool creating)
{
    setFlag(m_creatingGroup, creating, &LibraryScreenState::creatingGroupChanged);
}

void LibraryScreenState::setCreateError(const QString &error)
{
    if (error == m_createError)
        return;
    m_createError = error;
    Q_EMIT createErrorChanged();
}

void LibraryScreenState::setMutationError(const QString &error)
{
    m_mutationError = error;
    Q_EMIT mutationErrorChanged();
}

void LibraryScreenState::setRenamingGroup(const QVariant &group)
{
    m_renamingGroup = group;
    Q_EMIT renamingGroupChanged();
}

// MARK: operations

void LibraryScreenState::appear()
{
    (void)runAppear();
}

QCoro::Task<> LibraryScreenState::runAppear()
{
    consumePendingShareSlug();
    if (!m_viewModel)
        co_return;
    const QPointer<LibraryScreenState> self(this);
    QCoro::Task<> loading = m_viewModel->loadGroups(false);
    co_await std::move(loading);
    if (!self || !m_viewModel)
        co_return;
    restoreSelection();
    if (const std::optional<QString> selected = m_viewModel->selectedGroupID()) {
        QCoro::Task<> refreshing = m_viewModel->refreshWords(*selected);
        co_await std::move(refreshing);
    }
}

void LibraryScreenState::openGroup(const QString &id)
{
    if (!m_viewModel)
        return;
    m_viewModel->selectGroup(id);
    setLastGroupID(id);
}

void LibraryScreenState::restoreSelection()
{
    if (!m_viewModel)
        return;
    m_viewModel->ensureSelection(lastGroupID());
}

void LibraryScreenState::consumePendingShareSlug()
{
    if (!m_viewModel || !m_viewModel->pendingShareSlug())
        return;
    const QString slug = *m_viewModel->pendingShareSlug();
    m_viewModel->setPendingShareSlug(std::nullopt);
    m_importPrefill = slug;
    Q_EMIT importPrefillChanged();
    setFlag(m_showingImportSheet, true, &LibraryScreenState::showingImportSheetChanged);
}

void LibraryScreenState::openCreateSheet()
{
    m_newGroupName.clear();
    Q_EMIT newGroupNameChanged();
    setCreateError(QString());
    setFlag(m_showingCreateSheet, true, &LibraryScreenState::showingCreateSheetChanged);
}

void LibraryScreenState::openImportSheet()
{
    m_importPrefill.clear();
    Q_EMIT importPrefillChanged();
    setFlag(m_showingImportSheet, true, &LibraryScreenState::showingImportSheetChanged);
}

void LibraryScreenState::beginRename(const QVariant &group)
{
    m_renameName = group.toMap().value(QStringLiteral("name")).toString();
    Q_EMIT renameNameChanged();
    setRenamingGroup(group);
}

void LibraryScreenState::submitCreate()
{
    (void)runSubmitCreate();
}

QCoro::Task<> LibraryScreenState::runSubmitCreate()
{
    const QString name = trimmedName(m_newGroupName);
    if (name.isEmpty() || !m_viewModel)
        co_return;
    const QPointer<LibraryScreenState> self(this);
    const QPointer<LibraryViewModel> model = m_viewModel;
    setCreatingGroup(true);
    setCreateError(QString());
    std::optional<LibraryGroupResponse> created;
    QString failure;
    try {
        QCoro::Task<LibraryGroupResponse> creating = model->createGroup(name);
        created = co_await std::move(creating);
    } catch (const LexoError &error) {
        failure = error.userMessage();
    } catch (...) {
        failure = LexoTexts::string(QStringLiteral("common.createGroupFailedRetry"));
    }
    if (!self)
        co_return;
    if (created) {
        setFlag(m_showingCreateSheet, false, &LibraryScreenState::showingCreateSheetChanged);
        if (model) {
            model->selectGroup(created->id);
            setLastGroupID(created->id);
        }
    } else {
        setCreateError(failure);
    }
    setCreatingGroup(false);
}

void LibraryScreenState::submitRename()
{
    (void)runSubmitRename();
}

QCoro::Task<> LibraryScreenState::runSubmitRename()
{
    const QPointer<LibraryScreenState> self(this);
    const QString name = trimmedName(m_renameName);
    const QVariantMap held = m_renamingGroup.toMap();
    const std::optional<LibraryGroupResponse> group = groupByID(held.value(QStringLiteral("id")).toString());
    const QString heldName = held.value(QStringLiteral("name")).toString();
    if (!name.isEmpty() && name != heldName && group && m_viewModel) {
        const QPointer<LibraryViewModel> model = m_viewModel;
        const LibraryGroupResponse target = *group;
        QCoro::Task<bool> running = runMutation([model, target, name]() -> QCoro::Task<> {
            if (!model)
                co_return;
            QCoro::Task<> renaming = model->renameGroup(target, name);
            co_await std::move(renaming);
        });
        (void)co_await std::move(running);
    }
    if (self)
        setRenamingGroup(QVariant());
}

QCoro::Task<bool> LibraryScreenState::runMutation(std::function<QCoro::Task<>()> operation)
{
    const QPointer<LibraryScreenState> self(this);
    QString failure;
    try {
        QCoro::Task<> running = operation();
        co_await std::move(running);
        co_return true;
    } catch (const LexoError &error) {
        failure = error.userMessage();
    } catch (...) {
        failure = LexoTexts::string(QStringLiteral("library.operationFailedRetry"));
    }
    if (self)
        setMutationError(failure);
    co_return false;
}

void LibraryScreenState::confirmDeleteGroup()
{
    const std::optional<LibraryGroupResponse> group
        = groupByID(m_deletingGroup.toMap().value(QStringLiteral("id")).toString());
    if (group && m_viewModel) {
        const QPointer<LibraryViewModel> model = m_viewModel;
        const LibraryGroupResponse target = *group;
        (void)runMutation([model, target]() -> QCoro::Task<> {
            if (!model)
                co_return;
            QCoro::Task<> deleting = model->deleteGroup(target);
            co_await std::move(deleting);
        });
    }
    m_deletingGroup = QVariant();
    Q_EMIT deletingGroupChanged();
}

void LibraryScreenState::confirmDeleteWord()
{
    const std::optional<LibraryWordResponse> word = currentWord(m_deletingWordID);
    const std::optional<QString> groupID = m_viewModel ? m_viewModel->selectedGroupID() : std::nullopt;
    if (word && groupID) {
        const QPointer<LibraryViewModel> model = m_viewModel;
        const LibraryWordResponse target = *word;
        const QString group = *groupID;
        (void)runMutation([model, target, group]() -> QCoro::Task<> {
            if (!model)
                co_return;
            QCoro::Task<> deleting = model->deleteWord(target, group);
            co_await std::move(deleting);
        });
    }
    m_deletingWordID.clear();
    Q_EMIT deletingWordIDChanged();
}

void LibraryScreenState::confirmRemoveSelected()
{
    setFlag(m_showingBatchDeleteConfirm, false, &LibraryScreenState::showingBatchDeleteConfirmChanged);
    const std::optional<QString> groupID = m_viewModel ? m_viewModel->selectedGroupID() : std::nullopt;
    if (!groupID)
        return;
    const QPointer<LibraryViewModel> model = m_viewModel;
    const QSet<QString> ids = m_viewModel->selectedWordIDs();
    const QString group = *groupID;
    (void)runMutation([model, ids, group]() -> QCoro::Task<> {
        if (!model)
            co_return;
        QCoro::Task<> removing = model->removeSelectedWords(ids, group);
        co_await std::move(removing);
    });
}

void LibraryScreenState::pickMoveTarget(const QString &groupID)
{
    const std::optional<LibraryWordResponse> word = currentWord(m_movingWordID);
    m_movingWordID.clear();
    Q_EMIT movingWordIDChanged();
    const std::optional<QString> source = m_viewModel ? m_viewModel->selectedGroupID() : std::nullopt;
    if (!word || !source)
        return;
    const QPointer<LibraryViewModel> model = m_viewModel;
    const LibraryWordResponse target = *word;
    const QString from = *source;
    const QString to = groupID;
    (void)runMutation([model, target, from, to]() -> QCoro::Task<> {
        if (!model)
            co_return;
        QCoro::Task<> moving = model->moveWord(target, from, to);
        co_await std::move(moving);
    });
}

void LibraryScreenState::pickBatchMoveTarget(const QString &groupID)
{
    setFlag(m_showingBatchMoveSheet, false, &LibraryScreenState::showingBatchMoveSheetChanged);
    const std::optional<QString> source = m_viewModel ? m_viewModel->selectedGroupID() : std::nullopt;
    if (!source)
        return;
    const QPointer<LibraryViewModel> model = m_viewModel;
    const QSet<QString> ids = m_viewModel->selectedWordIDs();
    const QString from = *source;
    const QString to = groupID;
    (void)runMutation([model, ids, from, to]() -> QCoro::Task<> {
        if (!model)
            co_return;
        QCoro::Task<> moving = model->moveSelectedWords(ids, from, to);
        co_await std::move(moving);
    });
}

void LibraryScreenState::toggleSelectAll()
{
    if (!m_viewModel)
        return;
    if (allSelected())
        m_viewModel->clearSelection();
    else
        m_viewModel->selectAll();
}

void LibraryScreenState::retryGroups()
{
    if (m_viewModel)
        (void)m_viewModel->refreshGroups();
}

void LibraryScreenState::retryWords()
{
    if (m_viewModel && m_viewModel->selectedGroupID())
        (void)m_viewModel->refreshWords(*m_viewModel->selectedGroupID());
}

} // namespace lexo
