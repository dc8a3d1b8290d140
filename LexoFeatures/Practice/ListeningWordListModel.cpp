/*
 * Splits the drill's words into mastered and active rows and leaves it to the section base to join
 * them with the header and divider. setWords builds a complete new row list, and applyKeyed
 * carries m_rows over to it by the keys of keyOf. sectionAt and entryData then answer from m_rows
 * alone.
 */
#include "LexoFeatures/Practice/ListeningWordListModel.h"

#include "LexoFeatures/Library/LibraryWordItem.h"

namespace lexo {

ListeningWordListModel::ListeningWordListModel(QObject *parent)
    : MasteredSectionListModel({ QStringLiteral("word"), "wordId", "mastered" }, parent)
{
}

QList<ListeningWordListModel::Row> ListeningWordListModel::rowsFor(
    const QList<LibraryWordResponse> &words, const QSet<QString> &masteredIds, const std::optional<QString> &currentId)
{
    QList<Row> mastered;
    QList<Row> active;
    for (const LibraryWordResponse &word : words) {
        // Mastered is tested before current, so the current word loses its highlight once it is
        // mastered. Words a, b, c with b both mastered and current give mastered = b, active = a,
        // c, and no current row.
        if (masteredIds.contains(word.id))
            mastered.append(Row { Kind::item, word, true, false });
        else
            active.append(Row { Kind::item, word, false, currentId && *currentId == word.id });
    }
    return sectioned(mastered, active, Row { Kind::header, {}, false, false }, Row { Kind::divider, {}, false, false });
}

QString ListeningWordListModel::keyOf(const Row &row)
{
    // Header and divider rows hold a default word, so the id alone could not tell them apart; the
    // kind goes into the key too.
    return sectionKey(row.kind, row.word.id);
}

void ListeningWordListModel::setWords(
    const QList<LibraryWordResponse> &words, const QSet<QString> &masteredIds, const std::optional<QString> &currentId)
{
    applyKeyed(m_rows, rowsFor(words, masteredIds, currentId), &ListeningWordListModel::keyOf);
}

MasteredSectionListModel::Section ListeningWordListModel::sectionAt(int row) const
{
    const Row &at = m_rows.at(row);
    return { at.kind, at.word.id, at.mastered, at.current };
}

QVariant ListeningWordListModel::entryData(int row, int role) const
{
    // `row` must be a valid index: at() does no recovery for one out of range.
    const Row &at = m_rows.at(row);
    // Header and divider rows give an invalid QVariant here, which QML sees as undefined.
    if (role == WordRole)
        return at.kind == Kind::item ? QVariant::fromValue(LibraryWordItem(at.word)) : QVariant();
    if (role == ContentRole)
        return at.word.content;
    return {};
}

QHash<int, QByteArray> ListeningWordListModel::entryRoleNames() const
{
    return { { WordRole, "word" }, { ContentRole, "content" } };
}

} // namespace lexo
