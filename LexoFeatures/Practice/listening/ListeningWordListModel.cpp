/*
 * Turns the listening words into sectioned rows and answers the two word roles from them. Each
 * setWords call builds a complete new row list through rowsFor, and applyKeyed brings the stored
 * rows to it by key.
 */
#include "LexoFeatures/Practice/listening/ListeningWordListModel.h"

#include "LexoFeatures/Library/LibraryWordItem.h"

namespace lexo {

// Bases are initialised before members, so m_rows is not yet constructed when it is passed on
// here.
ListeningWordListModel::ListeningWordListModel(QObject *parent)
    : MasteredSectionListModel(
        { "wordId", "mastered", { { WordRole, "word" }, { ContentRole, "content" } } }, m_rows, parent)
{
}

QList<ListeningWordListModel::Row> ListeningWordListModel::rowsFor(
    const QList<LibraryWordResponse> &words, const QSet<QString> &masteredIds, const std::optional<QString> &currentId)
{
    QList<Row> mastered;
    QList<Row> active;
    for (const LibraryWordResponse &word : words) {
        // Tested before currentId, so a mastered word that is also the current one gets current =
        // false.
        if (masteredIds.contains(word.id))
            mastered.append(Row { Kind::item, word, true, false });
        else
            active.append(Row { Kind::item, word, false, currentId && *currentId == word.id });
    }
    return sectioned(mastered, active, Row { Kind::header, {}, false, false }, Row { Kind::divider, {}, false, false });
}

void ListeningWordListModel::setWords(
    const QList<LibraryWordResponse> &words, const QSet<QString> &masteredIds, const std::optional<QString> &currentId)
{
    applyKeyed(m_rows.list, rowsFor(words, masteredIds, currentId), &MasteredSectionRows<Row>::keyOf);
}

QVariant ListeningWordListModel::entryData(int row, int role) const
{
    const Row &at = m_rows.list.at(row);
    if (role == WordRole)
        return at.kind == Kind::item ? QVariant::fromValue(LibraryWordItem(at.word)) : QVariant();
    // Header and divider rows carry a default word, so they answer with its content, whereas
    // WordRole gives them an invalid QVariant.
    if (role == ContentRole)
        return at.word.content;
    return {};
}

} // namespace lexo
