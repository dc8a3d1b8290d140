/*
 * Walks a list of drill items from a stored index, leaving out the mastered ones. The queries take
 * the mastered set as an argument and change nothing, so moving on takes two steps: ask next or
 * firstAvailable for an index, then pass it to setIndex. Indices are places in the full list,
 * mastered items included.
 */
#include "LexoFeatures/Practice/spelling/SpellingItemCursor.h"

#include <algorithm>
#include <utility>

namespace lexo {

namespace {

qint64 spellingWrapped(qint64 at, qint64 count)
{
    // The remainder of a negative number is negative in C++, hence the added count: -1 of 5 gives
    // -1, then 4. The count must not be 0; the loops that call this do not run on an empty list.
    return (at % count + count) % count;
}

} // namespace

bool SpellingItemCursor::setItems(QList<PracticeItem> items)
{
    if (m_items == items)
        return false;
    // The index stays as it was, so after a shorter list arrives it may lie outside until setIndex
    // is called; current and position allow for that.
    m_items = std::move(items);
    return true;
}

bool SpellingItemCursor::setIndex(qint64 index)
{
    if (m_index == index)
        return false;
    m_index = index;
    return true;
}

std::optional<PracticeItem> SpellingItemCursor::current(const QSet<QString> &mastered) const
{
    if (m_index < 0 || m_index >= m_items.size() || mastered.contains(m_items.at(m_index).id))
        return std::nullopt;
    return m_items.at(m_index);
}

std::optional<qint64> SpellingItemCursor::next(const QSet<QString> &mastered) const
{
    const qint64 count = m_items.size();
    // Runs to count inclusive so that the last step tests the index itself: from 1 of 3 items the
    // order is 2, 0, 1.
    for (qint64 step = 1; step <= count; ++step) {
        const qint64 at = spellingWrapped(m_index + step, count);
        if (!mastered.contains(m_items.at(at).id))
            return at;
    }
    return std::nullopt;
}

qint64 SpellingItemCursor::firstAvailable(const QSet<QString> &mastered) const
{
    const auto first
        = std::ranges::find_if(m_items, [&mastered](const PracticeItem &item) { return !mastered.contains(item.id); });
    // The 0 also stands for an empty or wholly mastered list, so the result alone does not prove
    // that an item is available.
    return first != m_items.cend() ? std::distance(m_items.cbegin(), first) : 0;
}

std::optional<qint64> SpellingItemCursor::indexOf(const QString &itemID) const
{
    const auto found = std::ranges::find_if(m_items, [&itemID](const PracticeItem &item) { return item.id == itemID; });
    return found != m_items.cend() ? std::optional<qint64>(std::distance(m_items.cbegin(), found)) : std::nullopt;
}

qint64 SpellingItemCursor::activeCount(const QSet<QString> &mastered) const
{
    return std::ranges::count_if(
        m_items, [&mastered](const PracticeItem &item) { return !mastered.contains(item.id); });
}

qint64 SpellingItemCursor::position(const QSet<QString> &mastered) const
{
    // Keeps the end iterator inside the list: index 9 with 4 items counts over all 4, a negative
    // index over none.
    const qint64 end = std::clamp<qint64>(m_index, 0, m_items.size());
    return std::count_if(m_items.cbegin(), m_items.cbegin() + end,
        [&mastered](const PracticeItem &item) { return !mastered.contains(item.id); });
}

QList<QString> SpellingItemCursor::availableIDs(const QSet<QString> &mastered) const
{
    QList<QString> ids;
    for (const PracticeItem &item : m_items) {
        if (!mastered.contains(item.id))
            ids.append(item.id);
    }
    return ids;
}

QList<PracticeItem> SpellingItemCursor::upcoming(const QSet<QString> &mastered) const
{
    QList<PracticeItem> items;
    const qint64 count = m_items.size();
    // Starts at 0, unlike next, so the item at the index comes first: from 1 of 3 items the order
    // is 1, 2, 0.
    for (qint64 step = 0; step < count; ++step) {
        const PracticeItem &item = m_items.at(spellingWrapped(m_index + step, count));
        if (!mastered.contains(item.id))
            items.append(item);
    }
    return items;
}

} // namespace lexo
