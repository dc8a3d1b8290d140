/*
 * Derives the next selection from the current one without changing it: a rule copies the value,
 * alters the copy and returns it. Nothing takes effect until the result is stored. Mode, ids and
 * anchor are separate parts, so a rule leaves alone those it does not name.
 */
#include "LexoFeatures/Library/LibrarySelection.h"

#include <algorithm>

namespace lexo {

QStringList LibrarySelection::sortedIDs() const
{
    QStringList ids(m_ids.cbegin(), m_ids.cend());
    ids.sort();
    return ids;
}

LibrarySelection LibrarySelection::entered(const std::optional<QString> &wordID) const
{
    LibrarySelection next = *this;
    if (wordID) {
        next.m_ids = { *wordID };
        next.m_anchor = wordID;
    }
    next.m_isSelecting = true;
    return next;
}

LibrarySelection LibrarySelection::withSelecting(bool selecting) const
{
    LibrarySelection next = *this;
    next.m_isSelecting = selecting;
    return next;
}

LibrarySelection LibrarySelection::toggled(const QString &wordID) const
{
    LibrarySelection next = *this;
    if (!next.m_ids.remove(wordID))
        next.m_ids.insert(wordID);
    next.m_anchor = wordID;
    return next;
}

LibrarySelection LibrarySelection::extended(const QString &wordID, const QStringList &order) const
{
    // A word missing from the order gives -1. With order a, b, c, d, anchor d and target b, the
    // loop runs from 1 to 3 and adds b, c and d; the anchor stays d, so the next range starts
    // there too.
    const qsizetype anchorAt = m_anchor ? order.indexOf(*m_anchor) : -1;
    const qsizetype targetAt = order.indexOf(wordID);
    if (anchorAt < 0 || targetAt < 0)
        return toggled(wordID);
    LibrarySelection next = *this;
    for (qsizetype index = std::min(anchorAt, targetAt); index <= std::max(anchorAt, targetAt); ++index)
        next.m_ids.insert(order.at(index));
    return next;
}

LibrarySelection LibrarySelection::withAll(const QStringList &order) const
{
    LibrarySelection next = *this;
    next.m_ids = QSet<QString>(order.cbegin(), order.cend());
    return next;
}

LibrarySelection LibrarySelection::cleared() const
{
    LibrarySelection next = *this;
    next.m_ids.clear();
    next.m_anchor.reset();
    return next;
}

} // namespace lexo
