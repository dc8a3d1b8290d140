/*
 * Connects the library model to the screen: model and store signals lead to announceShown(), which
 * recomputes the rules, compares them with the last result and emits a signal for each property
 * that differs. User actions go the other way, first setting the single overlay and its payload,
 * then starting a mutation on the model once confirmed. A failed mutation comes back as the
 * mutationFailed overlay, except for a creation, whose failure stays on the create sheet.
 * Coroutines can outlast the screen or the model, so they hold both through QPointer and test them
 * after waiting.
 */
#include "LexoFeatures/Library/LibraryScreenState.h"

#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoFeatures/Library/LibraryCardFace.h"
#include "LexoFeatures/Library/LibraryPreferences.h"
#include "LexoFeatures/Library/LibraryWordItem.h"
#include "LexoPlatform/ErrorState.h"

#include <exception>
#include <utility>

namespace lexo {

LibraryScreenState::LibraryScreenState(QObject *parent)
    : QObject(parent)
    , m_movePicker(new GroupPickerSheetState({}, {}, this))
    , m_batchMovePicker(new GroupPickerSheetState({}, {}, this))
{
    // A pick or a cancel closes the picker's sheet.
    connect(m_movePicker, &GroupPickerSheetState::picked, this,
        [this](const LibraryGroupResponse &group) { pickMoveTarget(group.id); });
    // A cancel names its own overlay, so it cannot close a different one that has come up since.
    connect(m_movePicker, &GroupPickerSheetState::cancelled, this, [this] { closeOverlay(Overlay::moveWord); });
    connect(m_batchMovePicker, &GroupPickerSheetState::picked, this,
        [this](const LibraryGroupResponse &group) { pickBatchMoveTarget(group.id); });
    connect(m_batchMovePicker, &GroupPickerSheetState::cancelled, this, [this] { closeOverlay(Overlay::batchMove); });
    // The first result, over empty facts, is the baseline for announceShown(). Without it the
    // titles would be compared with empty strings and announced as changed.
    m_shown = rules().shown();
}

void LibraryScreenState::setViewModel(LibraryViewModel *viewModel)
{
    if (viewModel == m_viewModel)
        return;
    if (m_viewModel) {
        // Each object connected below is disconnected here, or the old model's signals would still
        // reach this screen after a switch. A model destroyed earlier reads as null and skips this
        // block.
        m_viewModel->disconnect(this);
        m_viewModel->store()->disconnect(this);
        m_viewModel->preferences()->disconnect(this);
        m_viewModel->preferences()->cardTags()->disconnect(this);
    }
    m_viewModel = viewModel;
    if (viewModel) {
        const auto shown = [this] { announceShown(); };
        connect(viewModel, &LibraryGroupsProviding::groupsChanged, this, shown);
        connect(viewModel, &LibraryGroupsProviding::groupsChanged, this, [this] {
            // The number of groups changed, or the chosen group is no longer among them (another
            // account's groups came): the selection may have to move.
            const int count = int(m_viewModel->groups().size());
            const std::optional<QString> &selected = m_viewModel->selectedGroupID();
            // The count alone misses an exchange: if 3 groups give way to 3 others, the count
            // stays 3, but the selected id is no longer in the store and the selection is
            // restored.
            const bool selectionGone = selected && !m_viewModel->store()->group(*selected);
            if (count == m_groupCount && !selectionGone)
                return;
            // Stored before the selection moves, so that a further groupsChanged raised meanwhile
            // compares with the new count.
            m_groupCount = count;
            restoreSelection();
        });
        for (const auto signal : { &LibraryViewModel::selectedGroupIDChanged, &LibraryViewModel::currentWordsChanged,
                 &LibraryViewModel::orderedGroupsChanged, &LibraryViewModel::isSelectingChanged,
                 &LibraryViewModel::selectedWordIDsChanged })
            connect(viewModel, signal, this, shown);
        // Every store value the rules read: a list that lands unchanged (a retry that finds the
        // library still empty) changes only `groupsLoaded`.
        for (const auto signal : { &LibraryStore::isLoadingGroupsChanged, &LibraryStore::groupsErrorChanged,
                 &LibraryStore::wordsByGroupChanged, &LibraryStore::firstWordsChanged,
                 &LibraryStore::loadingWordsForGroupChanged, &LibraryStore::wordsErrorsChanged })
            connect(viewModel->store(), signal, this, shown);
        // Declared by the store's role, so of another class than the rest.
        connect(viewModel->store(), &LibraryWords::groupsLoadedChanged, this, shown);
        // This reports only later changes; a code already pending when the model is set is picked
        // up by runAppear().
        connect(
            viewModel, &LibraryViewModel::pendingShareSlugChanged, this, &LibraryScreenState::consumePendingShareSlug);
        connect(viewModel->preferences()->cardTags(), &CardTagPreferences::valueChanged, this,
            &LibraryScreenState::cardTagPrefsChanged);
        // The count starts from what the model already holds. If it holds no groups yet, the first
        // list with groups in it differs from 0 and restores the selection.
        m_groupCount = int(viewModel->groups().size());
    }
    // These two are emitted without a comparison because their source was replaced. The rest goes
    // through announceShown(), which also covers a null model, since the rules then run over empty
    // facts.
    Q_EMIT viewModelChanged();
    Q_EMIT cardTagPrefsChanged();
    announceShown();
}

LibraryScreenRules LibraryScreenState::rules() const
{
    // The default facts give loading content, no chip and no selection, so the getters have an
    // answer without a model.
    if (!m_viewModel)
        return LibraryScreenRules({});
    LibraryStore *store = m_viewModel->store();
    LibraryScreenRules::Facts facts;
    facts.groups = m_viewModel->groups();
    facts.isLoadingGroups = store->isLoadingGroups();
    facts.groupsLoaded = store->groupsLoaded();
    // The rules test whether an error is present, so the state is copied only when there is one;
    // an empty ErrorState stored here would count as a failure.
    if (store->hasGroupsError())
        facts.groupsError = store->groupsErrorState();
    facts.selectedGroupID = m_viewModel->selectedGroupID();
    facts.currentWordCount = m_viewModel->currentWords().size();
    facts.isLoadingCurrentWords = m_viewModel->isLoadingCurrentWords();
    facts.isCurrentGroupLoaded = m_viewModel->isCurrentGroupLoaded();
    if (m_viewModel->hasCurrentWordsError())
        facts.currentWordsError = m_viewModel->currentWordsErrorState();
    facts.isSelecting = m_viewModel->isSelecting();
    facts.selectedCount = m_viewModel->selectedWordIDs().size();
    return LibraryScreenRules(std::move(facts));
}

void LibraryScreenState::announceShown()
{
    // The new result is stored before anything is told of it, so a handler that leads back here
    // compares with the current state and not with the old one.
    const LibraryScreenRules::Shown before = std::exchange(m_shown, rules().shown());
    // Move targets have no property of their own; a change reaches QML only through the two
    // pickers.
    if (before.moveTargets != m_shown.moveTargets) {
        // The pickers follow what the screen shows.
        m_movePicker->setGroups(m_shown.moveTargets);
        m_batchMovePicker->setGroups(m_shown.moveTargets);
    }
    if (before.content != m_shown.content)
        Q_EMIT contentChanged();
    if (before.wordArea != m_shown.wordArea)
        Q_EMIT wordAreaChanged();
    if (before.groupChip != m_shown.groupChip)
        Q_EMIT groupChipChanged();
    if (before.offersSelect != m_shown.offersSelect)
        Q_EMIT offersSelectChanged();
    if (before.emptyGroupTitle != m_shown.emptyGroupTitle)
        Q_EMIT emptyGroupTitleChanged();
    if (before.selectedCount != m_shown.selectedCount)
        Q_EMIT selectedCountChanged();
    if (before.allSelected != m_shown.allSelected)
        Q_EMIT allSelectedChanged();
    if (before.selectionTitle != m_shown.selectionTitle)
        Q_EMIT selectionTitleChanged();
    if (before.batchRemoveTitle != m_shown.batchRemoveTitle)
        Q_EMIT batchRemoveTitleChanged();
    if (!(before.error == m_shown.error))
        Q_EMIT shownErrorChanged();
}

CardTagPrefsItem LibraryScreenState::cardTagPrefs() const
{
    return m_viewModel ? m_viewModel->preferences()->cardTags()->value() : CardTagPrefsItem();
}

void LibraryScreenState::setLastGroupID(const QString &id)
{
    if (m_viewModel)
        m_viewModel->preferences()->setLastGroupID(id);
}

// MARK: lookups

std::optional<LibraryGroupResponse> LibraryScreenState::groupByID(const QString &id) const
{
    return m_viewModel ? LibraryScreenRules::groupByID(m_viewModel->groups(), id) : std::nullopt;
}

std::optional<LibraryWordResponse> LibraryScreenState::currentWord(const QString &id) const
{
    // Only the words of the shown group are searched, so the id of a word that has been removed,
    // or that belongs to another group, finds nothing.
    if (!m_viewModel)
        return std::nullopt;
    for (const LibraryWordResponse &word : m_viewModel->currentWords()) {
        if (word.id == id)
            return word;
    }
    return std::nullopt;
}

LibraryCardFaceItem LibraryScreenState::cardFace(
    const QVariant &word, const CardTagPrefsItem &prefs, const QString &accentRaw) const
{
    // A variant that holds no LibraryWordItem casts to a default-made one, so the face is then
    // built from an empty item.
    return LibraryCardFaceItem(qvariant_cast<LibraryWordItem>(word).word(), prefs.byType(), accentRaw);
}

void LibraryScreenState::showTagSheet(const QVariant &word)
{
    const LibraryWordItem item = qvariant_cast<LibraryWordItem>(word);
    OverlayState next { Overlay::tagSheet };
    // An invalid variant would reach QML as undefined; a word without tags gives an empty list
    // instead.
    next.tagSheetWordTags = item.tags().isValid() ? item.tags() : QVariant(QVariantList {});
    next.tagSheetContentType = rawValue(LibraryCardFace::kindOf(item.contentType()));
    setOverlay(std::move(next));
}

QString LibraryScreenState::overlayWordContent() const
{
    // The overlay keeps only the id and the word is looked up at each read, so a word that has
    // left the shown list gives an empty string.
    const std::optional<LibraryWordResponse> word = currentWord(m_overlay.wordID);
    return word ? word->content : QString();
}

// MARK: setters

void LibraryScreenState::setCreatingGroup(bool creating)
{
    if (creating == m_creatingGroup)
        return;
    m_creatingGroup = creating;
    Q_EMIT creatingGroupChanged();
}

void LibraryScreenState::setCreateError(const ErrorState &error)
{
    if (error == m_createError)
        return;
    m_createError = error;
    Q_EMIT createErrorChanged();
}

void LibraryScreenState::setOverlay(OverlayState next)
{
    // The payload is compared too: asking to delete word B while the question for word A is up
    // still announces a change.
    if (next == m_overlay)
        return;
    // The whole value is replaced, so nothing of the previous overlay's payload is left behind.
    m_overlay = std::move(next);
    Q_EMIT overlayChanged();
}

void LibraryScreenState::closeOverlay(Overlay overlay)
{
    // A late close from a sheet that has already been replaced does nothing, which lets a failure
    // alert stay up.
    if (overlay == Overlay::none || m_overlay.overlay != overlay)
        return;
    setOverlay({});
}

// MARK: operations

void LibraryScreenState::appear()
{
    (void)runAppear();
}

QCoro::Task<> LibraryScreenState::runAppear()
{
    // Runs before the groups are loaded, so an import sheet does not wait for them. It checks for
    // a null model itself.
    consumePendingShareSlug();
    if (!m_viewModel)
        co_return;
    // The running coroutine does not keep this object alive, so after the wait both the screen and
    // its model have to be tested again before a member is used.
    const QPointer<LibraryScreenState> self(this);
    QCoro::Task<> loading = m_viewModel->loadGroups(false);
    co_await std::move(loading);
    if (!self || !m_viewModel)
        co_return;
    // The selection is restored only after the load, when there are groups to choose from. The
    // words are then refreshed for the group that is selected now, which may not be the one
    // selected before.
    restoreSelection();
    if (const std::optional<QString> selected = m_viewModel->selectedGroupID()) {
        QCoro::Task<> refreshing = m_viewModel->store()->refreshWords(*selected);
        co_await std::move(refreshing);
    }
}

void LibraryScreenState::openGroup(const QString &id)
{
    if (!m_viewModel)
        return;
    m_viewModel->selectGroup(id);
    // The remembered id is the one restoreSelection() later passes to the model as its preference.
    setLastGroupID(id);
}

void LibraryScreenState::restoreSelection()
{
    if (!m_viewModel)
        return;
    m_viewModel->ensureSelection(m_viewModel->preferences()->lastGroupID());
}

void LibraryScreenState::consumePendingShareSlug()
{
    if (!m_viewModel || !m_viewModel->pendingShareSlug())
        return;
    // Copied before it is cleared. Clearing comes before the overlay test, so a code that arrives
    // while an import sheet is up is used up and does not open a second sheet later. A nested call
    // caused by the clearing finds nothing pending and stops.
    const QString slug = *m_viewModel->pendingShareSlug();
    m_viewModel->setPendingShareSlug(std::nullopt);
    // An import sheet already up keeps the code it opened with.
    if (m_overlay.overlay == Overlay::import)
        return;
    OverlayState next { Overlay::import };
    next.importPrefill = slug;
    setOverlay(std::move(next));
}

void LibraryScreenState::openDropdown()
{
    setOverlay({ Overlay::dropdown });
}

void LibraryScreenState::openCreateSheet()
{
    // The name and the failure of an earlier try are cleared before the sheet goes up, so it does
    // not open with them.
    m_newGroupName.clear();
    Q_EMIT newGroupNameChanged();
    setCreateError({});
    setOverlay({ Overlay::createSheet });
}

void LibraryScreenState::openImportSheet()
{
    // The prefill is empty here; only a pending share code fills it.
    setOverlay({ Overlay::import });
}

void LibraryScreenState::openManageShares()
{
    setOverlay({ Overlay::manageShares });
}

void LibraryScreenState::openBatchMove()
{
    setOverlay({ Overlay::batchMove });
}

void LibraryScreenState::beginRename(const QVariant &group)
{
    // The field starts with the current name, while the overlay keeps the group itself, whose name
    // runSubmitRename() compares with the typed one.
    m_renameName = group.toMap().value(QStringLiteral("name")).toString();
    Q_EMIT renameNameChanged();
    setOverlay({ Overlay::rename, group });
}

void LibraryScreenState::beginShare(const QVariant &group)
{
    setOverlay({ Overlay::share, group });
}

void LibraryScreenState::beginMoveWord(const QString &wordID)
{
    // The fields are filled by position: overlay, group, word id. The empty braces leave the group
    // unset.
    setOverlay({ Overlay::moveWord, {}, wordID });
}

void LibraryScreenState::askDeleteGroup(const QVariant &group)
{
    setOverlay({ Overlay::deleteGroup, group });
}

void LibraryScreenState::askDeleteWord(const QString &wordID)
{
    setOverlay({ Overlay::deleteWord, {}, wordID });
}

void LibraryScreenState::askRemoveSelected()
{
    // No ids are stored with this question; the selection is read when the removal is confirmed.
    setOverlay({ Overlay::batchDelete });
}

void LibraryScreenState::submitCreate()
{
    (void)runSubmitCreate();
}

QCoro::Task<> LibraryScreenState::runSubmitCreate()
{
    const QString name = LibraryScreenRules::trimmedName(m_newGroupName);
    // A name of spaces alone is trimmed to nothing and ends here, before the creating flag is set.
    if (name.isEmpty() || !m_viewModel)
        co_return;
    const QPointer<LibraryScreenState> self(this);
    const QPointer<LibraryViewModel> model = m_viewModel;
    setCreatingGroup(true);
    setCreateError({});
    std::optional<LibraryGroupResponse> created;
    QCoro::Task<std::optional<ErrorState>> attempt = LibraryMutations::attempt(
        [model, name, &created]() -> QCoro::Task<> {
            // If the model is gone by now, nothing is created and nothing is thrown, so a result
            // with neither group nor failure only resets the creating flag below.
            if (!model)
                co_return;
            QCoro::Task<LibraryGroupResponse> creating = model->createGroup(name);
            created = co_await std::move(creating);
        },
        LexoTexts::string(QStringLiteral("common.createGroupFailedRetry")));
    // The lambda writes to `created` by reference. That variable lives in this coroutine's frame,
    // which stays in place during the wait.
    const std::optional<ErrorState> failure = co_await std::move(attempt);
    if (!self)
        co_return;
    if (created) {
        // Only the create sheet is closed; if another overlay came up while the request ran, it
        // stays.
        closeOverlay(Overlay::createSheet);
        if (model) {
            model->selectGroup(created->id);
            setLastGroupID(created->id);
        }
    } else if (failure) {
        // The sheet and the typed name stay, so the user can submit again.
        setCreateError(*failure);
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
    const QString name = LibraryScreenRules::trimmedName(m_renameName);
    // Taken from the overlay before the wait, since the overlay can change during it. If the
    // rename sheet is not up, the map is empty, no group is found and no request is made.
    const QVariantMap held = m_overlay.overlay == Overlay::rename ? m_overlay.group.toMap() : QVariantMap();
    const std::optional<LibraryGroupResponse> group = groupByID(held.value(QStringLiteral("id")).toString());
    const QString heldName = held.value(QStringLiteral("name")).toString();
    // Typing " Trip " over the name Trip gives Trip after trimming, equal to the held name, so the
    // sheet closes without a request. The group passed on is the model's current one, found by id,
    // not the copy the sheet was opened with.
    if (!name.isEmpty() && name != heldName && group && m_viewModel) {
        QCoro::Task<bool> running = runChange(
            [target = *group, name](LibraryViewModel &model) { return model.mutations()->renameGroup(target, name); });
        (void)co_await std::move(running);
    }
    // A failure's alert has taken the rename sheet's place already.
    if (self)
        closeOverlay(Overlay::rename);
}

QCoro::Task<bool> LibraryScreenState::runMutation(std::function<QCoro::Task<>()> operation)
{
    const QPointer<LibraryScreenState> self(this);
    QCoro::Task<std::optional<ErrorState>> attempt = LibraryMutations::attempt(std::move(operation));
    const std::optional<ErrorState> failure = co_await std::move(attempt);
    // The result is settled before the screen is tested, so a caller gets the right answer even
    // when the screen is gone; only the alert needs it.
    if (!failure)
        co_return true;
    if (self) {
        // The alert replaces whatever overlay is up when the failure arrives.
        OverlayState next { Overlay::mutationFailed };
        next.mutationError = *failure;
        setOverlay(std::move(next));
    }
    co_return false;
}

QCoro::Task<bool> LibraryScreenState::runChange(std::function<QCoro::Task<>(LibraryViewModel &)> change)
{
    const QPointer<LibraryViewModel> model = m_viewModel;
    // The captures live in the closure and not in the coroutine's frame, so the function object
    // has to last until its task ends. With the model gone, the task ends without an error and the
    // change counts as succeeded.
    return runMutation([model, change = std::move(change)]() -> QCoro::Task<> {
        if (!model)
            co_return;
        QCoro::Task<> running = change(*model);
        co_await std::move(running);
    });
}

void LibraryScreenState::confirmDeleteGroup()
{
    if (m_overlay.overlay != Overlay::deleteGroup)
        return;
    // Looked up before the close, which clears the overlay's group. If the group has left the list
    // meanwhile, the question closes and nothing is deleted.
    const std::optional<LibraryGroupResponse> group
        = groupByID(m_overlay.group.toMap().value(QStringLiteral("id")).toString());
    // Closed first: a failure's alert takes its place.
    closeOverlay(Overlay::deleteGroup);
    // The task is dropped but the coroutine goes on; a failure still reaches the screen through
    // runMutation().
    if (group && m_viewModel)
        (void)runChange([target = *group](LibraryViewModel &model) { return model.deleteGroup(target); });
}

void LibraryScreenState::confirmDeleteWord()
{
    if (m_overlay.overlay != Overlay::deleteWord)
        return;
    // The word and its group are both fixed before the overlay is cleared, so selecting another
    // group later does not redirect the deletion.
    const std::optional<LibraryWordResponse> word = currentWord(m_overlay.wordID);
    const std::optional<QString> groupID = m_viewModel ? m_viewModel->selectedGroupID() : std::nullopt;
    closeOverlay(Overlay::deleteWord);
    if (word && groupID) {
        (void)runChange(
            [target = *word, group = *groupID](LibraryViewModel &model) { return model.deleteWord(target, group); });
    }
}

void LibraryScreenState::confirmRemoveSelected()
{
    closeOverlay(Overlay::batchDelete);
    const std::optional<QString> groupID = m_viewModel ? m_viewModel->selectedGroupID() : std::nullopt;
    // Past this test the model is known to exist, because the group id could only come from it.
    // The selected ids are copied, so later taps do not change what is removed.
    if (!groupID)
        return;
    (void)runChange([ids = m_viewModel->selectedWordIDs(), group = *groupID](
                        LibraryViewModel &model) { return model.removeSelectedWords(ids, group); });
}

void LibraryScreenState::pickMoveTarget(const QString &groupID)
{
    // The overlay test matters because the delete question keeps its word in the same field:
    // without it, a late pick could move that word. The id is read before the close clears it.
    const std::optional<LibraryWordResponse> word
        = m_overlay.overlay == Overlay::moveWord ? currentWord(m_overlay.wordID) : std::nullopt;
    closeOverlay(Overlay::moveWord);
    const std::optional<QString> source = m_viewModel ? m_viewModel->selectedGroupID() : std::nullopt;
    if (!word || !source)
        return;
    (void)runChange([target = *word, from = *source, to = groupID](
                        LibraryViewModel &model) { return model.mutations()->moveWord(target, from, to); });
}

void LibraryScreenState::pickBatchMoveTarget(const QString &groupID)
{
    // This can close first, unlike the single move, because the words come from the model's
    // selection and not from the overlay.
    closeOverlay(Overlay::batchMove);
    const std::optional<QString> source = m_viewModel ? m_viewModel->selectedGroupID() : std::nullopt;
    if (!source)
        return;
    (void)runChange([ids = m_viewModel->selectedWordIDs(), from = *source, to = groupID](
                        LibraryViewModel &model) { return model.moveSelectedWords(ids, from, to); });
}

void LibraryScreenState::toggleSelectAll()
{
    if (!m_viewModel)
        return;
    // With 3 of 5 words selected this selects all; with 5 of 5 it clears. In a group that has not
    // fully landed, allSelected() is false, so a tap selects and does not clear.
    if (allSelected())
        m_viewModel->clearSelection();
    else
        m_viewModel->selectAll();
}

void LibraryScreenState::retryGroups()
{
    if (m_viewModel)
        (void)m_viewModel->retryGroups();
}

void LibraryScreenState::retryWords()
{
    // The selection is tested before it is dereferenced; without a selected group there is no word
    // list to retry.
    if (m_viewModel && m_viewModel->selectedGroupID())
        (void)m_viewModel->retryWords(*m_viewModel->selectedGroupID());
}

} // namespace lexo
