/*
 * Carries out edits to groups and words on the server and keeps the store's lists in step. Group
 * edits await the writer first and touch the store on success; word edits change the lists
 * beforehand, keep records of what they did, and play these back if verdict() reports a refusal,
 * which is then rethrown. Each operation notes the store's epoch before its call and afterwards
 * touches the store only if this object still exists and the epoch is unchanged. attempt() wraps
 * such an operation for the screen, turning a thrown error into a value.
 */
#include "LexoFeatures/Library/LibraryMutations.h"

#include "LexoDesignSystem/feedback/FeedbackCenter.h"
#include "LexoDesignSystem/tokens/LexoIcon.h"
#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoFeatures/Groups/LibraryWriter.h"
#include "LexoFeatures/Library/LibraryStore.h"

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

LibraryMutations::LibraryMutations(
    LibraryStore &store, LibraryWriter &writer, FeedbackCenter *feedbackCenter, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_writer(writer)
    , m_feedbackCenter(feedbackCenter)
{
}

// MARK: running the screen's changes

QCoro::Task<std::optional<ErrorState>> LibraryMutations::attempt(
    std::function<QCoro::Task<>()> change, QString otherwise)
{
    try {
        // `change` is a by-value parameter and so lives in this coroutine's frame until the work
        // ends; a lambda that is itself a coroutine needs that, as its captures live in the
        // closure and not in its own frame.
        QCoro::Task<> running = change();
        co_await std::move(running);
    } catch (...) {
        co_return failureState(std::current_exception(), otherwise);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<ErrorState>> LibraryMutations::attempt(std::function<QCoro::Task<>()> change)
{
    return attempt(std::move(change), LexoTexts::string(QStringLiteral("library.operationFailedRetry")));
}

// MARK: local edits

std::optional<LibraryMutations::RemovedWord> LibraryMutations::removeWord(const QString &wordID, const QString &groupID)
{
    const auto found = m_store.wordsByGroup().constFind(groupID);
    if (found == m_store.wordsByGroup().cend() || found->isEmpty())
        return std::nullopt;
    // The edit is made on a copy and handed back through setWords(). The recorded index counts in
    // the list as it stood at this removal, after earlier ones of the same batch.
    QList<LibraryWordResponse> words = *found;
    for (qsizetype index = 0; index < words.size(); ++index) {
        if (words.at(index).id != wordID)
            continue;
        RemovedWord removed { words.takeAt(index), qint64(index) };
        m_store.setWords(words, groupID);
        return removed;
    }
    return std::nullopt;
}

void LibraryMutations::insertWords(const QList<RemovedWord> &records, const QString &groupID)
{
    const auto found = m_store.wordsByGroup().constFind(groupID);
    if (records.isEmpty() || found == m_store.wordsByGroup().cend())
        return;
    // Taking b then c from [a, b, c, d] records index 1 for both. Going backwards puts c at 1,
    // giving [a, c, d], then b at 1, giving [a, b, c, d]; going forwards would end with [a, c, b,
    // d].
    QList<LibraryWordResponse> words = *found;
    // Last removed first: words taken one after another from one list go back to their places.
    for (auto record = records.crbegin(); record != records.crend(); ++record) {
        // A refresh during the server call may have brought the word back already; inserting it
        // again would list it twice.
        if (mutationListHolds(words, record->word.id))
            continue;
        // The list may have become shorter meanwhile: index 5 in a list of 3 becomes 3, the end,
        // as inserting beyond it is not allowed.
        const qsizetype at = std::min<qsizetype>(qsizetype(record->index), words.size());
        words.insert(at, record->word);
    }
    m_store.setWords(words, groupID);
}

void LibraryMutations::dropWords(const QSet<QString> &ids, const QString &groupID)
{
    const auto found = m_store.wordsByGroup().constFind(groupID);
    if (ids.isEmpty() || found == m_store.wordsByGroup().cend())
        return;
    QList<LibraryWordResponse> words = *found;
    // Matching by id and not by position keeps this right when the list was replaced in the
    // meantime.
    words.removeIf([&ids](const LibraryWordResponse &word) { return ids.contains(word.id); });
    m_store.setWords(words, groupID);
}

void LibraryMutations::shiftWordCount(const QString &groupID, qint64 delta)
{
    QList<LibraryGroupResponse> groups = m_store.groups();
    for (LibraryGroupResponse &group : groups) {
        if (group.id != groupID || !group.count || !group.count->favoriteWords)
            continue;
        group.count->favoriteWords = std::max<qint64>(0, *group.count->favoriteWords + delta);
        // `groups` is moved from here and `group` refers into it, so the loop has to end at once.
        m_store.setGroups(std::move(groups));
        return;
    }
}

// MARK: groups

QCoro::Task<LibraryGroupResponse> LibraryMutations::createGroup(QString name, QString color)
{
    const QPointer<LibraryMutations> self(this);
    const quint64 epoch = m_store.epoch();
    const std::optional<QString> colorValue = color.isEmpty() ? std::nullopt : std::optional<QString>(color);
    QCoro::Task<LibraryGroupResponse> creating = m_writer.createGroup(name, colorValue);
    LibraryGroupResponse created = co_await std::move(creating);
    // A groups read that finished during the call may already list the new group; adding it again
    // would show it twice.
    if (self && m_store.epoch() == epoch && !m_store.group(created.id)) {
        QList<LibraryGroupResponse> groups = m_store.groups();
        groups.prepend(created);
        m_store.setGroups(std::move(groups));
    }
    co_return created;
}

QCoro::Task<> LibraryMutations::renameGroup(LibraryGroupResponse group, QString name)
{
    const QPointer<LibraryMutations> self(this);
    const quint64 epoch = m_store.epoch();
    QCoro::Task<LibraryGroupResponse> updating = m_writer.renameGroup(group.id, name);
    const LibraryGroupResponse updated = co_await std::move(updating);
    if (!self || m_store.epoch() != epoch)
        co_return;
    // The list is read only now, after the wait, so that changes made to it in the meantime are
    // kept.
    QList<LibraryGroupResponse> groups = m_store.groups();
    for (LibraryGroupResponse &held : groups) {
        if (held.id == group.id) {
            held = updated;
            m_store.setGroups(std::move(groups));
            break;
        }
    }
}

QCoro::Task<> LibraryMutations::deleteGroup(LibraryGroupResponse group)
{
    const QPointer<LibraryMutations> self(this);
    const quint64 epoch = m_store.epoch();
    QCoro::Task<void> deleting = m_writer.deleteGroup(group.id);
    // A refusal is thrown out of this wait, so the lines below run only once the server has
    // deleted the group.
    co_await std::move(deleting);
    if (!self || m_store.epoch() != epoch)
        co_return;
    QList<LibraryGroupResponse> groups = m_store.groups();
    groups.removeIf([&group](const LibraryGroupResponse &held) { return held.id == group.id; });
    m_store.setGroups(std::move(groups));
    m_store.removeWords(group.id);
    // A drill practising the group ends its round.
    m_store.notifyContentObservers();
}

QCoro::Task<ShareImportResult> LibraryMutations::importShare(QString code)
{
    const QPointer<LibraryMutations> self(this);
    const quint64 epoch = m_store.epoch();
    QCoro::Task<ShareImportResult> importing = m_writer.importShare(std::move(code));
    ShareImportResult result = co_await std::move(importing);
    // The import has happened on the server either way, so its result still goes to the caller.
    if (!self || m_store.epoch() != epoch)
        co_return result;
    // An edit made here: a groups read already on its way, which the server answered without the
    // group, is read again rather than taking it off the list.
    if (!result.targetGroupId.isEmpty() && !m_store.group(result.targetGroupId)) {
        LibraryGroupResponse imported;
        imported.id = result.targetGroupId;
        imported.name = result.libraryName;
        QList<LibraryGroupResponse> groups = m_store.groups();
        groups.prepend(imported);
        m_store.setGroups(std::move(groups));
    }
    m_store.notifyContentObservers();
    co_return result;
}

// MARK: words

template <class Answer> QCoro::Task<LibraryMutations::Verdict> LibraryMutations::verdict(QCoro::Task<Answer> call)
{
    // Only acceptance or refusal is kept, the answer itself is dropped. Holding the refusal as a
    // value lets callers undo their edits first and rethrow afterwards.
    try {
        (void)co_await std::move(call);
    } catch (...) {
        co_return Verdict { std::current_exception() };
    }
    co_return Verdict {};
}

QList<LibraryMutations::RemovedWord> LibraryMutations::takeWords(const QList<QString> &ids, const QString &groupID)
{
    // Ids the list does not hold leave no record, so the result can be shorter than `ids` and an
    // undo puts back just what was taken.
    QList<RemovedWord> removed;
    for (const QString &id : ids) {
        if (std::optional<RemovedWord> record = removeWord(id, groupID))
            removed.append(std::move(*record));
    }
    return removed;
}

QCoro::Task<> LibraryMutations::deleteWord(LibraryWordResponse word, QString groupID)
{
    const QPointer<LibraryMutations> self(this);
    const quint64 epoch = m_store.epoch();
    const std::optional<RemovedWord> removed = removeWord(word.id, groupID);
    // The count moves only with a word that was really taken, so the undo below can reverse both
    // by the same test.
    if (removed)
        shiftWordCount(groupID, -1);
    QCoro::Task<Verdict> deleting = verdict(m_writer.deleteWord(groupID, word.id));
    const std::exception_ptr failure = (co_await std::move(deleting)).refusal;
    const bool current = self && m_store.epoch() == epoch;
    if (failure) {
        if (current && removed) {
            insertWords({ *removed }, groupID);
            shiftWordCount(groupID, 1);
        }
        std::rethrow_exception(failure);
    }
    if (!current)
        co_return;
    m_store.notifyContentObservers();
    // The chips' counts follow the server's.
    QCoro::Task<> groupsRefresh = m_store.refreshGroups();
    co_await std::move(groupsRefresh);
}

QCoro::Task<> LibraryMutations::moveWord(LibraryWordResponse word, QString from, QString to)
{
    const QPointer<LibraryMutations> self(this);
    const quint64 epoch = m_store.epoch();
    const std::optional<RemovedWord> removed = removeWord(word.id, from);
    bool inserted = false;
    const bool targetLoaded = m_store.wordsByGroup().contains(to);
    if (targetLoaded && !mutationListHolds(m_store.wordsByGroup().value(to), word.id)) {
        m_store.setWords(QList<LibraryWordResponse> { word } + m_store.wordsByGroup().value(to), to);
        inserted = true;
    }
    // Three cases: a loaded target without the word gets it and counts one more; a loaded target
    // that has it changes in neither; for an unloaded target only the count goes up, since there
    // is no list to edit.
    const bool alreadyThere = targetLoaded && !inserted;
    if (removed)
        shiftWordCount(from, -1);
    if (!alreadyThere)
        shiftWordCount(to, 1);
    QCoro::Task<Verdict> adding = verdict(m_writer.addWord(to, word.id));
    const std::exception_ptr failure = (co_await std::move(adding)).refusal;
    const bool current = self && m_store.epoch() == epoch;
    if (failure) {
        if (current) {
            if (removed)
                shiftWordCount(from, 1);
            if (!alreadyThere)
                shiftWordCount(to, -1);
            // Only a word put there by this call is taken out again; one the target held before
            // stays.
            if (inserted)
                dropWords({ word.id }, to);
            if (removed)
                insertWords({ *removed }, from);
        }
        std::rethrow_exception(failure);
    }
    if (!current)
        co_return;
    m_store.notifyContentObservers();
    QCoro::Task<> groupsRefresh = m_store.refreshGroups();
    co_await std::move(groupsRefresh);
}

QCoro::Task<> LibraryMutations::moveWords(QSet<QString> ids, QString from, QString to)
{
    // Without this test a move within one group would pull its words to the front of the list and
    // still call the server.
    if (ids.isEmpty() || from == to)
        co_return;
    const QPointer<LibraryMutations> self(this);
    const quint64 epoch = m_store.epoch();
    // Copied before takeWords() takes them out of the source; the copy keeps the source's order,
    // not that of the sorted ids.
    QList<LibraryWordResponse> moving = m_store.wordsByGroup().value(from);
    moving.removeIf([&ids](const LibraryWordResponse &word) { return !ids.contains(word.id); });
    const QList<QString> idList = mutationSortedIDs(ids);
    const QList<RemovedWord> removed = takeWords(idList, from);
    QSet<QString> inserted;
    if (m_store.wordsByGroup().contains(to)) {
        const QList<LibraryWordResponse> words = m_store.wordsByGroup().value(to);
        // Words the target already holds are neither added nor noted as inserted. Moving a, b and
        // c to [b, x] gives [a, c, b, x] with a and c noted, so an undo leaves [b, x].
        moving.removeIf([&words](const LibraryWordResponse &word) { return mutationListHolds(words, word.id); });
        for (const LibraryWordResponse &word : std::as_const(moving))
            inserted.insert(word.id);
        m_store.setWords(moving + words, to);
    }

    QCoro::Task<Verdict> moveCall = verdict(m_writer.moveWords(idList, to));
    const std::exception_ptr failure = (co_await std::move(moveCall)).refusal;
    if (failure) {
        if (self && m_store.epoch() == epoch) {
            // Unlike a single move, a batch shifts no counts, so there are none to undo; the
            // groups read after success brings them.
            dropWords(inserted, to);
            insertWords(removed, from);
        }
        std::rethrow_exception(failure);
    }
    if (!self || m_store.epoch() != epoch)
        co_return;
    m_store.notifyContentObservers();
    if (m_feedbackCenter) {
        const std::optional<LibraryGroupResponse> target = m_store.group(to);
        const QString name = target ? target->name : LexoTexts::string(QStringLiteral("library.groupFallbackName"));
        // The number is that of the ids asked for, whether or not the source list was loaded.
        m_feedbackCenter->success(
            LexoTexts::formatted(QStringLiteral("library.batchMovedDone"), { QString::number(ids.size()), name }),
            LexoIcon::check);
    }
    QCoro::Task<> groupsRefresh = m_store.refreshGroups();
    co_await std::move(groupsRefresh);
    // Each wait can end under another account or after this object is gone, so the test is
    // repeated before the next read.
    if (!self || m_store.epoch() != epoch)
        co_return;
    QCoro::Task<> sourceRefresh = m_store.refreshWords(from);
    co_await std::move(sourceRefresh);
    // A target list that is not loaded stays so, and is not fetched just for this.
    if (!self || m_store.epoch() != epoch || !m_store.wordsByGroup().contains(to))
        co_return;
    QCoro::Task<> targetRefresh = m_store.refreshWords(to);
    co_await std::move(targetRefresh);
}

QCoro::Task<> LibraryMutations::removeWords(QSet<QString> ids, QString groupID)
{
    if (ids.isEmpty())
        co_return;
    const QPointer<LibraryMutations> self(this);
    const quint64 epoch = m_store.epoch();
    const QList<QString> idList = mutationSortedIDs(ids);
    const QList<RemovedWord> removed = takeWords(idList, groupID);

    QCoro::Task<Verdict> removeCall = verdict(m_writer.removeWords(groupID, idList));
    const std::exception_ptr failure = (co_await std::move(removeCall)).refusal;
    if (failure) {
        if (self && m_store.epoch() == epoch)
            insertWords(removed, groupID);
        std::rethrow_exception(failure);
    }
    if (!self || m_store.epoch() != epoch)
        co_return;
    m_store.notifyContentObservers();
    if (m_feedbackCenter) {
        m_feedbackCenter->success(
            LexoTexts::formatted(QStringLiteral("library.batchRemovedDone"), { QString::number(ids.size()) }),
            LexoIcon::check);
    }
    QCoro::Task<> groupsRefresh = m_store.refreshGroups();
    co_await std::move(groupsRefresh);
    if (!self || m_store.epoch() != epoch)
        co_return;
    // Reads the list again so that the local removal gives way to what the server holds.
    QCoro::Task<> wordsRefresh = m_store.refreshWords(groupID);
    co_await std::move(wordsRefresh);
}

} // namespace lexo
