// The screen's side of the mutations (the store's side is LibraryMutations): the detail of a word
// that goes away collapses, a deleted shown group gives way to another, and a batch ends selection
// mode until it settles, the selection coming back when the server refused it.
#include "LexoFeatures/Library/LibraryViewModel.h"

#include <QPointer>

#include <exception>

namespace lexo {

// MARK: mutations

QCoro::Task<LibraryGroupResponse> LibraryViewModel::createGroup(QString name, QString color)
{
    // Hands the task straight to the caller. Nothing of the view model is used afterwards, so no
    // lifetime check is needed here.
    return m_mutations.createGroup(std::move(name), std::move(color));
}

// An exception from the deletion leaves at the await, so the last-opened entry and the selection
// change only after a deletion that succeeded.
QCoro::Task<> LibraryViewModel::deleteGroup(LibraryGroupResponse group)
{
    const QPointer<LibraryViewModel> self(this);
    // The epoch and the selection are noted before the wait. A different epoch afterwards means
    // the store has moved on, and the steps below must not touch its new state.
    const quint64 epoch = m_store.epoch();
    const bool wasSelected = m_selectedGroupID == group.id;
    QCoro::Task<> deleting = m_mutations.deleteGroup(group);
    co_await std::move(deleting);
    if (!self || m_store.epoch() != epoch)
        co_return;
    // The entry goes from both the map in memory and the store behind it, so the two stay in
    // agreement.
    GroupLastOpenedStore::Map lastOpened = m_lastOpenedMap;
    lastOpened.remove(group.id);
    setLastOpenedMap(std::move(lastOpened));
    m_lastOpenedStore.removeGroupLastOpened(group.id);
    if (!wasSelected)
        co_return;
    // Cleared first, so that with no group left the selection stays empty. Otherwise the system
    // group is preferred, then the first in the list.
    setSelectedGroupID(std::nullopt);
    if (const std::optional<LibraryGroupResponse> system = systemGroup())
        selectGroup(system->id);
    else if (!m_store.groups().isEmpty())
        selectGroup(m_store.groups().first().id);
}

QCoro::Task<> LibraryViewModel::deleteWord(LibraryWordResponse word, QString groupID)
{
    // Compared before `word` is moved into the mutation, after which its id can no longer be
    // relied on.
    if (expandedWordID() == word.id)
        collapseDetail();
    QCoro::Task<> deleting = m_mutations.deleteWord(std::move(word), std::move(groupID));
    co_await std::move(deleting);
}

// An empty set or a move within the same group returns early and leaves selection mode as it was.
QCoro::Task<> LibraryViewModel::moveSelectedWords(QSet<QString> ids, QString from, QString to)
{
    if (ids.isEmpty() || from == to)
        co_return;
    // Must come before `ids` is moved into the batch below.
    if (expandedWordID() && ids.contains(*expandedWordID()))
        collapseDetail();
    // Selection mode ends until the batch settles.
    LibrarySelection snapshot = m_selection;
    // The snapshot above has to be taken first, since it is what settleBatch puts back if the move
    // fails.
    exitSelection();
    QCoro::Task<> moving = m_mutations.moveWords(std::move(ids), std::move(from), std::move(to));
    QCoro::Task<> settling = settleBatch(std::move(moving), std::move(snapshot));
    co_await std::move(settling);
}

QCoro::Task<> LibraryViewModel::removeSelectedWords(QSet<QString> ids, QString groupID)
{
    if (ids.isEmpty())
        co_return;
    if (expandedWordID() && ids.contains(*expandedWordID()))
        collapseDetail();
    // Copied before leaving selection mode, for settleBatch to restore on failure.
    LibrarySelection snapshot = m_selection;
    exitSelection();
    QCoro::Task<> removing = m_mutations.removeWords(std::move(ids), std::move(groupID));
    QCoro::Task<> settling = settleBatch(std::move(removing), std::move(snapshot));
    co_await std::move(settling);
}

// Waits for a batch and, on any exception, restores the given selection before passing the
// exception on. Success leaves the selection alone.
QCoro::Task<> LibraryViewModel::settleBatch(QCoro::Task<> batch, LibrarySelection selection)
{
    const QPointer<LibraryViewModel> self(this);
    const quint64 epoch = m_store.epoch();
    std::exception_ptr failure;
    try {
        co_await std::move(batch);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // After a change of epoch the saved ids belong to earlier store contents, so they are not
    // restored.
    if (self && m_store.epoch() == epoch)
        setSelection(std::move(selection));
    // Rethrown even if the view model is gone, so the caller still learns of the failure.
    std::rethrow_exception(failure);
}

// MARK: selection

void LibraryViewModel::enterSelection(const QString &wordID)
{
    // An empty string stands for no word, so selection mode can be entered with nothing picked.
    enterSelection(wordID.isEmpty() ? std::nullopt : std::optional<QString>(wordID));
}

void LibraryViewModel::enterSelection(const std::optional<QString> &wordID)
{
    setSelection(m_selection.entered(wordID));
}

void LibraryViewModel::toggleSelection(const QString &wordID)
{
    setSelection(m_selection.toggled(wordID));
}

void LibraryViewModel::extendSelection(const QString &wordID)
{
    setSelection(m_selection.extended(wordID, currentWordIDs()));
}

void LibraryViewModel::selectAll()
{
    // While only a group's first screenful shows, "all" would be a part of it.
    if (!isCurrentGroupLoaded())
        return;
    // Works on the ids of the words currently listed, which the check above ensures are the whole
    // group.
    setSelection(m_selection.withAll(currentWordIDs()));
}

void LibraryViewModel::clearSelection()
{
    setSelection(m_selection.cleared());
}

} // namespace lexo
