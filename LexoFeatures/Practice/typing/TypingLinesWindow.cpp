/*
 * Presents a sliding part of a TypingLinesModel as a list model of its own. show() stores the
 * requested ends, and follow() clamps them to the source's size and turns the difference from the
 * present rows into inserts and removes. Row r stands for source line m_shownFirst + r, and data()
 * reads through to the source instead of copying lines. Source signals come in through
 * linesMoved() or sourceDataChanged(), which shift line numbers back to rows.
 */
#include "LexoFeatures/Practice/typing/TypingLinesWindow.h"

#include "LexoFeatures/Practice/typing/TypingLinesModel.h"

#include <algorithm>

namespace lexo {

TypingLinesWindow::TypingLinesWindow(QObject *parent)
    : QAbstractListModel(parent)
{
}

void TypingLinesWindow::setLines(TypingLinesModel *lines)
{
    if (lines == m_lines)
        return;
    if (m_lines)
        disconnect(m_lines, nullptr, this, nullptr);
    beginResetModel();
    // The shown run is emptied inside the reset, so the follow() below starts from no rows and
    // reports the new model's lines as plain inserts.
    m_lines = lines;
    m_shownFirst = 0;
    m_shownCount = 0;
    endResetModel();
    if (m_lines) {
        connect(m_lines, &QAbstractItemModel::dataChanged, this, &TypingLinesWindow::sourceDataChanged);
        connect(m_lines, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int) { linesMoved(first); });
        connect(m_lines, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first, int) { linesMoved(first); });
        // These signals give no single first row to start from, so the whole run is reported
        // changed.
        connect(m_lines, &QAbstractItemModel::rowsMoved, this, [this] { linesMoved(0); });
        connect(m_lines, &QAbstractItemModel::layoutChanged, this, [this] { linesMoved(0); });
        connect(m_lines, &QAbstractItemModel::modelReset, this, [this] { linesMoved(0); });
    }
    follow();
    Q_EMIT linesChanged();
}

void TypingLinesWindow::show(int first, int last)
{
    if (first == m_first && last == m_last)
        return;
    m_first = first;
    m_last = last;
    follow();
    Q_EMIT rangeChanged();
}

// The requested range is kept unclamped, so a run cut short by a small model grows again when
// lines are added. Each change of m_shownFirst and m_shownCount sits between its begin and end
// call, so rowCount() agrees with what views are told.
void TypingLinesWindow::follow()
{
    const int count = m_lines ? m_lines->rowCount() : 0;
    const int from = std::max(0, m_first);
    const int to = std::min(count - 1, m_last);
    // An empty request becomes 0 to 0, which the branch for runs without a common line handles by
    // removing all rows.
    const int wantedFirst = to >= from ? from : 0;
    const int wantedEnd = to >= from ? to + 1 : 0;
    const int shownEnd = m_shownFirst + m_shownCount;
    if (wantedFirst == m_shownFirst && wantedEnd == shownEnd)
        return;
    // No line in common: every row goes and the new run comes in whole.
    if (wantedEnd <= m_shownFirst || wantedFirst >= shownEnd) {
        if (m_shownCount > 0) {
            beginRemoveRows({}, 0, m_shownCount - 1);
            m_shownCount = 0;
            endRemoveRows();
        }
        m_shownFirst = wantedFirst;
        if (wantedEnd > wantedFirst) {
            beginInsertRows({}, 0, wantedEnd - wantedFirst - 1);
            m_shownCount = wantedEnd - wantedFirst;
            endInsertRows();
        }
        return;
    }
    if (wantedFirst > m_shownFirst) {
        beginRemoveRows({}, 0, wantedFirst - m_shownFirst - 1);
        m_shownCount -= wantedFirst - m_shownFirst;
        m_shownFirst = wantedFirst;
        endRemoveRows();
    }
    if (wantedEnd < m_shownFirst + m_shownCount) {
        beginRemoveRows({}, wantedEnd - m_shownFirst, m_shownCount - 1);
        m_shownCount = wantedEnd - m_shownFirst;
        endRemoveRows();
    }
    if (wantedFirst < m_shownFirst) {
        beginInsertRows({}, 0, m_shownFirst - wantedFirst - 1);
        m_shownCount += m_shownFirst - wantedFirst;
        m_shownFirst = wantedFirst;
        endInsertRows();
    }
    if (wantedEnd > m_shownFirst + m_shownCount) {
        beginInsertRows({}, m_shownCount, wantedEnd - m_shownFirst - 1);
        m_shownCount = wantedEnd - m_shownFirst;
        endInsertRows();
    }
}

void TypingLinesWindow::linesMoved(int from)
{
    follow();
    const int start = std::max(from, m_shownFirst) - m_shownFirst;
    if (start < m_shownCount)
        Q_EMIT dataChanged(index(start), index(m_shownCount - 1));
}

void TypingLinesWindow::sourceDataChanged(
    const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    const int first = std::max(topLeft.row(), m_shownFirst);
    const int last = std::min(bottomRight.row(), m_shownFirst + m_shownCount - 1);
    if (first <= last)
        Q_EMIT dataChanged(index(first - m_shownFirst), index(last - m_shownFirst), roles);
}

int TypingLinesWindow::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_shownCount;
}

QVariant TypingLinesWindow::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || !m_lines)
        return {};
    const int line = m_shownFirst + index.row();
    if (role == LineIndexRole)
        return line;
    // A row the run is about to drop may name a line the model no longer has.
    return line < m_lines->rowCount() ? m_lines->data(m_lines->index(line), role) : QVariant();
}

QHash<int, QByteArray> TypingLinesWindow::roleNames() const
{
    QHash<int, QByteArray> names = TypingLinesModel::lineRoleNames();
    names.insert(LineIndexRole, "lineIndex");
    return names;
}

} // namespace lexo
