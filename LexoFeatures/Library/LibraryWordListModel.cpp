#include "LexoFeatures/Library/LibraryWordListModel.h"

#include "LexoFeatures/Library/LibraryWordItem.h"

#include <QHash>

namespace lexo {

LibraryWordListModel::LibraryWordListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void LibraryWordListModel::setWords(
    const QList<LibraryWordResponse> &words, const QSet<QString> &selectedIDs, const std::optional<QString> &expandedID)
{
    QList<Row> rows;
    rows.reserve(words.size());
    for (const LibraryWordResponse &word : words)
        rows.append(Row { word, selectedIDs.contains(word.id), expandedID == word.id });
    setRows(rows);
}

void LibraryWordListModel::removeRange(int first, int last)
{
    beginRemoveRows({}, first, last);
    m_rows.remove(first, last - first + 1);
    endRemoveRows();
}

void LibraryWordListModel::setRows(const QList<Row> &rows)
{
    if (rows == m_rows)
        return;
    const int countBefore = count();

    // 1. Rows whose id the new list does not hold go, in contiguous runs from the end.
    QHash<QString, int> wanted;
    wanted.reserve(rows.size());
    for (const Row &row : rows)
        ++wanted[row.word.id];
    for (int row = int(m_rows.size()) - 1; row >= 0;) {
        if (wanted.contains(m_rows.at(row).word.id)) {
            --row;
            continue;
        }
        int first = row;
        while (first > 0 && !wanted.contains(m_rows.at(first - 1).word.id))
            --first;
        removeRange(first, row);
        row = first - 1;
    }

    // 2. Position by position: keep, move up from below, or insert; changed rows report their data.
    for (int target = 0; target < int(rows.size()); ++target) {
        const Row &wantedRow = rows.at(target);
        if (target < int(m_rows.size()) && m_rows.at(target).word.id == wantedRow.word.id) {
            if (!(m_rows.at(target) == wantedRow)) {
                m_rows[target] = wantedRow;
                const QModelIndex changed = index(target);
                Q_EMIT dataChanged(changed, changed);
            }
            continue;
        }
        int source = -1;
        for (int row = target + 1; row < int(m_rows.size()); ++row) {
            if (m_rows.at(row).word.id == wantedRow.word.id) {
                source = row;
                break;
            }
        }
        if (source >= 0) {
            beginMoveRows({}, source, source, {}, target);
            m_rows.move(source, target);
            endMoveRows();
            if (!(m_rows.at(target) == wantedRow)) {
                m_rows[target] = wantedRow;
                const QModelIndex changed = index(target);
                Q_EMIT dataChanged(changed, changed);
            }
        } else {
            beginInsertRows({}, target, target);
            m_rows.insert(target, wantedRow);
            endInsertRows();
        }
    }

    // 3. What is left below (surplus copies of an id) goes.
    if (m_rows.size() > rows.size())
        removeRange(int(rows.size()), int(m_rows.size()) - 1);

    if (count() != countBefore)
        Q_EMIT countChanged();
}

int LibraryWordListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant LibraryWordListModel::data(const QModelIndex &index, int role) const
{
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
