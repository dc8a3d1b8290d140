#pragma once

#include "LexoFeatures/Practice/drills/PracticeItem.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace lexo {

// The dictation drill's items in drill order and the index of the one showing. Every question takes
// the mastered set as it stands: a mastered item keeps its place but is skipped, counted out and
// never shown, and the index may rest on one (then no item shows).
class SpellingItemCursor {
public:
    [[nodiscard]] const QList<PracticeItem> &items() const { return m_items; }
    [[nodiscard]] qint64 index() const { return m_index; }
    // Each true when the value changed.
    bool setItems(QList<PracticeItem> items);
    bool setIndex(qint64 index);

    // The item at the index, unless the index is outside the list or the item is mastered.
    [[nodiscard]] std::optional<PracticeItem> current(const QSet<QString> &mastered) const;
    // The next item not mastered after the index, wrapping round to the index itself; none when all are.
    [[nodiscard]] std::optional<qint64> next(const QSet<QString> &mastered) const;
    // The first item not mastered, else 0.
    [[nodiscard]] qint64 firstAvailable(const QSet<QString> &mastered) const;
    [[nodiscard]] std::optional<qint64> indexOf(const QString &itemID) const;
    [[nodiscard]] qint64 activeCount(const QSet<QString> &mastered) const;
    // How many items not mastered stand before the index.
    [[nodiscard]] qint64 position(const QSet<QString> &mastered) const;
    // The ids not mastered, in drill order.
    [[nodiscard]] QList<QString> availableIDs(const QSet<QString> &mastered) const;
    // The items not mastered from the index on, wrapping round: the ones the learner meets next first.
    [[nodiscard]] QList<PracticeItem> upcoming(const QSet<QString> &mastered) const;

private:
    QList<PracticeItem> m_items;
    qint64 m_index = 0;
};

} // namespace lexo
