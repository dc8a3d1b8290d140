/*
 * Turns a word list, the selected ids and the expanded id into rows, and serves them to QML by
 * role. Each update builds the full new row list and passes it to the keyed base class, which
 * brings the stored rows in line with it.
 */
#include "LexoFeatures/Library/LibraryWordListModel.h"

#include "LexoFeatures/Library/LibraryWordItem.h"

namespace lexo {

LibraryWordListModel::LibraryWordListModel(QObject *parent)
    : KeyedListModel(parent)
{
}

void LibraryWordListModel::setWords(
    const QList<LibraryWordResponse> &words, const QSet<QString> &selectedIDs, const std::optional<QString> &expandedID)
{
    QList<Row> rows;
    rows.reserve(words.size());
    // An empty expandedID equals no id, so then no row is marked expanded.
    for (const LibraryWordResponse &word : words)
        rows.append(Row { word, selectedIDs.contains(word.id), expandedID == word.id });
    setRows(rows);
}

void LibraryWordListModel::setRows(const QList<Row> &rows)
{
    // The id is the key, so a row whose marks changed still counts as the same word.
    applyKeyed(m_rows, rows, [](const Row &row) { return row.word.id; });
}

int LibraryWordListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows themselves have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant LibraryWordListModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid, out-of-range and foreign indexes before the row is read.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    if (role == WordRole)
        return QVariant::fromValue(LibraryWordItem(row.word));
    if (role == WordIDRole || role == Qt::DisplayRole)
        return row.word.id;
    if (role == SelectedRole)
        return row.selected;
    if (role == ExpandedRole)
        return row.expanded;
    return {};
}

QHash<int, QByteArray> LibraryWordListModel::roleNames() const
{
    return {
        { WordRole, "word" },
        { WordIDRole, "wordId" },
        { SelectedRole, "selected" },
        { ExpandedRole, "expanded" },
    };
}

} // namespace lexo
