#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include <type_traits>
#include <utility>

namespace lexo {

// The base of every list a screen shows row by row. A new list of rows is applied by key as
// removals, moves, insertions and changes, never as a reset, so rows that stay keep their delegates
// (hover, scroll position, a dragged row); an equal list changes nothing. `count` follows the rows.
class KeyedListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int count() const { return rowCount(); }

Q_SIGNALS:
    void countChanged();

protected:
    // Brings `rows` (the model's own list) to `target`, rows matched by `keyOf(row)`. A key that
    // occurs more than once is matched in order; surplus copies go at the end.
    template <class Row, class KeyOf> void applyKeyed(QList<Row> &rows, const QList<Row> &target, KeyOf keyOf);

private:
    template <class Row> void replaceIfChanged(QList<Row> &rows, int at, const Row &row);
    template <class Row> void removeRange(QList<Row> &rows, int first, int last);
};

template <class Row> void KeyedListModel::replaceIfChanged(QList<Row> &rows, int at, const Row &row)
{
    if (rows.at(at) == row)
        return;
    rows[at] = row;
    const QModelIndex changed = index(at);
    Q_EMIT dataChanged(changed, changed);
}

template <class Row> void KeyedListModel::removeRange(QList<Row> &rows, int first, int last)
{
    beginRemoveRows({}, first, last);
    rows.remove(first, last - first + 1);
    endRemoveRows();
}

template <class Row, class KeyOf>
void KeyedListModel::applyKeyed(QList<Row> &rows, const QList<Row> &target, KeyOf keyOf)
{
    if (rows == target)
        return;
    const qsizetype countBefore = rows.size();

    using Key = std::decay_t<decltype(keyOf(std::declval<const Row &>()))>;

    // 1. Rows whose key the target does not hold go, in contiguous runs from the end.
    QHash<Key, int> wanted;
    wanted.reserve(target.size());
    for (const Row &row : target)
        ++wanted[keyOf(row)];
    for (int at = int(rows.size()) - 1; at >= 0;) {
        if (wanted.contains(keyOf(rows.at(at)))) {
            --at;
            continue;
        }
        int first = at;
        while (first > 0 && !wanted.contains(keyOf(rows.at(first - 1))))
            --first;
        removeRange(rows, first, at);
        at = first - 1;
    }

    // 2. Position by position: keep, move up from below, or insert; changed rows report their data.
    // `below` counts the keys of the rows not yet placed; a run of wanted rows whose keys none of
    // them holds is inserted at once.
    QHash<Key, int> below;
    below.reserve(rows.size());
    for (const Row &row : rows)
        ++below[keyOf(row)];
    const auto place = [&below](const Key &key) {
        if (--below[key] == 0)
            below.remove(key);
    };
    for (int at = 0; at < int(target.size());) {
        const Row &wantedRow = target.at(at);
        const Key key = keyOf(wantedRow);
        if (at < int(rows.size()) && keyOf(rows.at(at)) == key) {
            place(key);
            replaceIfChanged(rows, at, wantedRow);
            ++at;
            continue;
        }
        if (below.contains(key)) {
            int source = at + 1;
            while (keyOf(rows.at(source)) != key)
                ++source;
            beginMoveRows({}, source, source, {}, at);
            rows.move(source, at);
            endMoveRows();
            place(key);
            replaceIfChanged(rows, at, wantedRow);
            ++at;
            continue;
        }
        int end = at + 1;
        while (end < int(target.size()) && !below.contains(keyOf(target.at(end))))
            ++end;
        beginInsertRows({}, at, end - 1);
        const QList<Row> run = target.mid(at, end - at);
        if (at == int(rows.size()))
            rows.append(run);
        else
            rows = rows.first(at) + run + rows.sliced(at);
        endInsertRows();
        at = end;
    }

    // 3. What is left below (surplus copies of a key) goes.
    if (rows.size() > target.size())
        removeRange(rows, int(target.size()), int(rows.size()) - 1);

    if (rows.size() != countBefore)
        Q_EMIT countChanged();
}

} // namespace lexo
