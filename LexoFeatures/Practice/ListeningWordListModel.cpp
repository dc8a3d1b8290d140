#include "LexoFeatures/Practice/ListeningWordListModel.h"

#include "LexoFeatures/Library/LibraryWordItem.h"

namespace lexo {

ListeningWordListModel::ListeningWordListModel(QObject *parent)
    : KeyedListModel(parent)
{
}

QList<ListeningWordListModel::Row> ListeningWordListModel::rowsFor(
    const QList<LibraryWordResponse> &words, const QSet<QString> &masteredIds, const std::optional<QString> &currentId)
{
    QList<Row> mastered;
    QList<Row> active;
    for (const LibraryWordResponse &word : words) {
        if (masteredIds.contains(word.id))
            mastered.append(Row { Kind::word, word, true, false });
        else
            active.append(Row { Kind::word, word, false, currentId && *currentId == word.id });
    }
    QList<Row> rows;
    rows.reserve(mastered.size() + active.size() + 2);
    if (!mastered.isEmpty()) {
        rows.append(Row { Kind::header, {}, false, false });
        rows.append(mastered);
        rows.append(Row { Kind::divider, {}, false, false });
    }
    rows.append(active);
    return rows;
}

QString ListeningWordListModel::keyOf(const Row &row)
{
    if (row.kind == Kind::header)
        return headerKey;
    if (row.kind == Kind::divider)
        return dividerKey;
    return row.word.id;
}

int ListeningWordListModel::indexOfWord(const QString &id) const
{
    for (int row = 0; row < int(m_rows.size()); ++row) {
        if (m_rows.at(row).kind == Kind::word && !m_rows.at(row).mastered && m_rows.at(row).word.id == id)
            return row;
    }
    return -1;
}

void ListeningWordListModel::setWords(
    const QList<LibraryWordResponse> &words, const QSet<QString> &masteredIds, const std::optional<QString> &currentId)
{
    applyKeyed(m_rows, rowsFor(words, masteredIds, currentId), &ListeningWordListModel::keyOf);
}

int ListeningWordListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ListeningWordListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    if (role == KindRole)
        return row.kind == Kind::header ? QStringLiteral("header")
            : row.kind == Kind::divider ? QStringLiteral("divider")
                                        : QStringLiteral("word");
    if (role == WordRole)
        return row.kind == Kind::word ? QVariant::fromValue(LibraryWordItem(row.word)) : QVariant();
    if (role == WordIDRole || role == Qt::DisplayRole)
        return keyOf(row);
    if (role == ContentRole)
        return row.word.content;
    if (role == MasteredRole)
        return row.mastered;
    if (role == CurrentRole)
        return row.current;
    return {};
}

QHash<int, QByteArray> ListeningWordListModel::roleNames() const
{
    return {
        { KindRole, "kind" },
        { WordRole, "word" },
        { WordIDRole, "wordId" },
        { ContentRole, "content" },
        { MasteredRole, "mastered" },
        { CurrentRole, "current" },
    };
}

} // namespace lexo
