// Group and word mutations and the multi-select model. Group operations change the lists once the
// server accepted them; word operations change them at once and undo by word id when the server
// call fails, batch operations restoring the selection as well.
#include "LexoFeatures/Library/LibraryViewModel.h"

#include "LexoDesignSystem/feedback/FeedbackCenter.h"
#include "LexoDesignSystem/tokens/LexoIcon.h"
#include "LexoServices/library/LibraryApiClienting.h"

#include <QPointer>

#include <algorithm>
#include <exception>

namespace lexo {

namespace {

// The ids in a fixed order (the order sent to the server is free).
QList<QString> mutationSortedIDs(const QSet<QString> &ids)
{
    QList<QString> list(ids.cbegin(), ids.cend());
    std::sort(list.begin(), list.end());
    return list;
}

bool mutationListHolds(const QList<LibraryWordResponse> &words, const QString &id)
{
    return std::any_of(words.cbegin(), words.cend(), [&id](const LibraryWordResponse &word) { return word.id == id; });
}

} // namespace

// MARK: local edits

std::optional<LibraryViewModel::RemovedWord> LibraryViewModel::removeWordLocally(
    const QString &wordID, const QString &groupID)
{
    const auto found = m_store.wordsByGroup().constFind(groupID);
    if (found == m_store.wordsByGroup().cend() || found->isEmpty())
        return std::nullopt;
    QList<LibraryWordResponse> words = *found;
    for (qsizetype index = 0; index < words.size(); ++index) {
        if (words.at(index).id != wordID)
            continue;
        RemovedWord removed { words.takeAt(index), qint64(index) };
        const QString group = groupID;
        m_store.setWords(words, group);
        return removed;
    }
    return std::nullopt;
}

void LibraryViewModel::insertWordsLocally(const QList<RemovedWord> &records, const QString &groupID)
{
    const auto found = m_store.wordsByGroup().constFind(groupID);
    if (records.isEmpty() || found == m_store.wordsByGroup().cend())
        return;
    QList<LibraryWordResponse> words = *found;
    // Last removed first: words taken one after another from one list go back to their places.
    for (auto record = records.crbegin(); record != records.crend(); ++record) {
        if (mutationListHolds(words, record->word.id))
            continue;
        const qsizetype at = std::min<qsizetype>(qsizetype(record->index), words.size());
        words.insert(at, record->word);
    }
    m_store.setWords(words, groupID);
}

void LibraryViewModel::shiftWordCount(const QString &groupID, qint64 delta)
{
    QList<LibraryGroupResponse> groups = m_store.groups();
    for (LibraryGroupResponse &group : groups) {
        if (group.id != groupID || !group.count || !group.count->favoriteWords)
            continue;
        group.count->favoriteWords = std::max<qint64>(0, *group.count->favoriteWords + delta);
        m_store.setGroups(std::move(groups));
        return;
    }
}

LibrarySelection LibraryViewModel::takeSelectionSnapshot()
{
    LibrarySelection snapshot = m_selection;
    exitSelection();
    return snapshot;
}

// MARK: groups

QCoro::Task<LibraryGroupResponse> LibraryViewModel::createGroup(QString name, QString color)
{
    const QPointer<LibraryViewModel> self(this);
    const quint64 epoch = m_store.epoch();
    LibraryApiClienting *const api = &m_api;
    const std::optional<QString> colorValue = color.isEmpty() ? std::nullopt : std::optional<QString>(color);
    QCoro::Task<LibraryGroupResponse> creating = api->createGroup(name, std::nullopt, colorValue, std::nullopt, false);
    LibraryGroupResponse created = co_await std::move(creating);
    if (self && m_store.epoch() == epoch && !m_store.group(created.id)) {
        QList<LibraryGroupResponse> groups = m_store.groups();
        groups.prepend(created);
        m_store.setGroups(std::move(groups));
    }
    co_return created;
}

QCoro::Task<> LibraryViewModel::renameGroup(LibraryGroupResponse group, QString name)
{
    const QPointer<LibraryViewModel> self(this);
    const quint64 epoch = m_store.epoch();
    LibraryApiClienting *const api = &m_api;
    QCoro::Task<LibraryGroupResponse> updating
        = api->updateGroup(group.id, name, std::nullopt, std::nullopt, std::nullopt);
    const LibraryGroupResponse updated = co_await std::move(updating);
    if (!self || m_store.epoch() != epoch)
        co_return;
    QList<LibraryGroupResponse> groups = m_store.groups();
    for (LibraryGroupResponse &held : groups) {
        if (held.id == group.id) {
            held = updated;
            m_store.setGroups(std::move(groups));
            break;
        }
    }
}

QCoro::Task<> LibraryViewModel::deleteGroup(LibraryGroupResponse group)
{
    const QPointer<LibraryViewModel> self(this);
    const quint64 epoch = m_store.epoch();
    const bool wasSelected = m_selectedGroupID == group.id;
    LibraryApiClienting *const api = &m_api;
    QCoro::Task<void> deleting = api->deleteGroup(group.id);
    co_await std::move(deleting);
    if (!self || m_store.epoch() != epoch)
        co_return;
    QList<LibraryGroupResponse> groups = m_store.groups();
    groups.removeIf([&group](const LibraryGroupResponse &held) { return held.id == group.id; });
    m_store.setGroups(std::move(groups));
    m_store.removeWords(group.id);
    GroupLastOpenedStore::Map lastOpened = m_lastOpenedMap;
    lastOpened.remove(group.id);
    setLastOpenedMap(std::move(lastOpened));
    m_lastOpenedStore.removeGroupLastOpened(group.id);
    if (!wasSelected)
        co_return;
    setSelectedGroupID(std::nullopt);
    if (const std::optional<LibraryGroupResponse> system = systemGroup())
        selectGroup(system->id);
    else if (!m_store.groups().isEmpty())
        selectGroup(m_store.groups().first().id);
}

// MARK: words

QCoro::Task<> LibraryViewModel::deleteWord(LibraryWordResponse word, QString groupID)
{
    const QPointer<LibraryViewModel> self(this);
    const quint64 epoch = m_store.epoch();
    if (expandedWordID() == word.id)
        collapseDetail();
    const std::optional<RemovedWord> removed = removeWordLocally(word.id, groupID);
    if (removed)
        shiftWordCount(groupID, -1);
    LibraryApiClienting *const api = &m_api;
    std::exception_ptr failure;
    try {
        QCoro::Task<DeleteWordResponse> deleting = api->deleteWord(groupID, word.id);
        (void)co_await std::move(deleting);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        // The chips' counts follow the server's.
        if (!self || m_store.epoch() != epoch)
            co_return;
        QCoro::Task<> groupsRefresh = m_store.refreshGroups();
        co_await std::move(groupsRefresh);
        co_return;
    }
    if (self && m_store.epoch() == epoch && removed) {
        insertWordsLocally({ *removed }, groupID);
        shiftWordCount(groupID, 1);
    }
    std::rethrow_exception(failure);
}

QCoro::Task<> LibraryViewModel::moveWord(LibraryWordResponse word, QString from, QString to)
{
    const QPointer<LibraryViewModel> self(this);
    const quint64 epoch = m_store.epoch();
    const std::optional<RemovedWord> removed = removeWordLocally(word.id, from);
    bool inserted = false;
    const auto target = m_store.wordsByGroup().constFind(to);
    if (target != m_store.wordsByGroup().cend() && !mutationListHolds(*target, word.id)) {
        QList<LibraryWordResponse> words = *target;
        words.prepend(word);
        m_store.setWords(words, to);
        inserted = true;
    }
    const bool alreadyThere = target != m_store.wordsByGroup().cend() && !inserted;
    if (removed)
        shiftWordCount(from, -1);
    if (!alreadyThere)
        shiftWordCount(to, 1);
    LibraryApiClienting *const api = &m_api;
    std::exception_ptr failure;
    try {
        QCoro::Task<AddWordResponse> adding = api->addWord(to, word.id);
        (void)co_await std::move(adding);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        if (!self || m_store.epoch() != epoch)
            co_return;
        QCoro::Task<> groupsRefresh = m_store.refreshGroups();
        co_await std::move(groupsRefresh);
        co_return;
    }
    if (self && m_store.epoch() == epoch) {
        if (removed)
            shiftWordCount(from, 1);
        if (!alreadyThere)
            shiftWordCount(to, -1);
        const auto targetNow = m_store.wordsByGroup().constFind(to);
        if (inserted && targetNow != m_store.wordsByGroup().cend()) {
            QList<LibraryWordResponse> words = *targetNow;
            words.removeIf([&word](const LibraryWordResponse &held) { return held.id == word.id; });
            m_store.setWords(words, to);
        }
        if (removed)
            insertWordsLocally({ *removed }, from);
    }
    std::rethrow_exception(failure);
}

QCoro::Task<> LibraryViewModel::moveSelectedWords(QSet<QString> ids, QString from, QString to)
{
    if (ids.isEmpty() || from == to)
        co_return;
    const QPointer<LibraryViewModel> self(this);
    const quint64 epoch = m_store.epoch();
    if (expandedWordID() && ids.contains(*expandedWordID()))
        collapseDetail();

    QList<LibraryWordResponse> moving = m_store.wordsByGroup().value(from);
    moving.removeIf([&ids](const LibraryWordResponse &word) { return !ids.contains(word.id); });
    const QList<QString> idList = mutationSortedIDs(ids);
    QList<RemovedWord> removed;
    for (const QString &id : idList) {
        if (std::optional<RemovedWord> record = removeWordLocally(id, from))
            removed.append(std::move(*record));
    }
    QSet<QString> inserted;
    const auto target = m_store.wordsByGroup().constFind(to);
    if (target != m_store.wordsByGroup().cend()) {
        QList<LibraryWordResponse> words = *target;
        moving.removeIf([&words](const LibraryWordResponse &word) { return mutationListHolds(words, word.id); });
        for (const LibraryWordResponse &word : std::as_const(moving))
            inserted.insert(word.id);
        words = moving + words;
        m_store.setWords(words, to);
    }
    const LibrarySelection snapshot = takeSelectionSnapshot();

    LibraryApiClienting *const api = &m_api;
    std::exception_ptr failure;
    try {
        QCoro::Task<BatchMoveResponse> moveCall = api->moveWords(idList, to);
        (void)co_await std::move(moveCall);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (self && m_store.epoch() == epoch) {
            const auto targetNow = m_store.wordsByGroup().constFind(to);
            if (!inserted.isEmpty() && targetNow != m_store.wordsByGroup().cend()) {
                QList<LibraryWordResponse> words = *targetNow;
                words.removeIf([&inserted](const LibraryWordResponse &word) { return inserted.contains(word.id); });
                m_store.setWords(words, to);
            }
            insertWordsLocally(removed, from);
            setSelection(snapshot);
        }
        std::rethrow_exception(failure);
    }
    if (!self || m_store.epoch() != epoch)
        co_return;
    if (m_feedbackCenter) {
        const QString name = groupNameOr(to, text(QStringLiteral("library.groupFallbackName")));
        m_feedbackCenter->success(
            format(QStringLiteral("library.batchMovedDone"), { QString::number(ids.size()), name }), LexoIcon::check);
    }
    QCoro::Task<> groupsRefresh = m_store.refreshGroups();
    co_await std::move(groupsRefresh);
    if (!self || m_store.epoch() != epoch)
        co_return;
    QCoro::Task<> sourceRefresh = m_store.refreshWords(from);
    co_await std::move(sourceRefresh);
    if (!self || m_store.epoch() != epoch || !m_store.wordsByGroup().contains(to))
        co_return;
    QCoro::Task<> targetRefresh = m_store.refreshWords(to);
    co_await std::move(targetRefresh);
}

QCoro::Task<> LibraryViewModel::removeSelectedWords(QSet<QString> ids, QString groupID)
{
    if (ids.isEmpty())
        co_return;
    const QPointer<LibraryViewModel> self(this);
    const quint64 epoch = m_store.epoch();
    if (expandedWordID() && ids.contains(*expandedWordID()))
        collapseDetail();
    const QList<QString> idList = mutationSortedIDs(ids);
    QList<RemovedWord> removed;
    for (const QString &id : idList) {
        if (std::optional<RemovedWord> record = removeWordLocally(id, groupID))
            removed.append(std::move(*record));
    }
    const LibrarySelection snapshot = takeSelectionSnapshot();

    LibraryApiClienting *const api = &m_api;
    std::exception_ptr failure;
    try {
        QCoro::Task<BatchRemoveResponse> removeCall = api->removeWords(groupID, idList);
        (void)co_await std::move(removeCall);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (self && m_store.epoch() == epoch) {
            insertWordsLocally(removed, groupID);
            setSelection(snapshot);
        }
        std::rethrow_exception(failure);
    }
    if (!self || m_store.epoch() != epoch)
        co_return;
    if (m_feedbackCenter) {
        m_feedbackCenter->success(
            format(QStringLiteral("library.batchRemovedDone"), { QString::number(ids.size()) }), LexoIcon::check);
    }
    QCoro::Task<> groupsRefresh = m_store.refreshGroups();
    co_await std::move(groupsRefresh);
    if (!self || m_store.epoch() != epoch)
        co_return;
    QCoro::Task<> wordsRefresh = m_store.refreshWords(groupID);
    co_await std::move(wordsRefresh);
}

// MARK: selection

void LibraryViewModel::enterSelection(const QString &wordID)
{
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
    setSelection(m_selection.withAll(currentWordIDs()));
}

void LibraryViewModel::clearSelection()
{
    setSelection(m_selection.cleared());
}

} // namespace lexo
