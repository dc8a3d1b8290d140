#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace lexo {

// The multi-select of a group's words as a plain value: whether the list is in selection mode, the
// selected word ids and the anchor a Shift-click extends from. The rules only compute the next
// value; the owner stores it and announces what changed.
class LibrarySelection {
public:
    [[nodiscard]] bool isSelecting() const { return m_isSelecting; }
    [[nodiscard]] const QSet<QString> &ids() const { return m_ids; }
    [[nodiscard]] const std::optional<QString> &anchor() const { return m_anchor; }
    // The ids in a stable order, as the screen lists them.
    [[nodiscard]] QStringList sortedIDs() const;
    // The ids the word list marks: none outside selection mode.
    [[nodiscard]] QSet<QString> shownIDs() const { return m_isSelecting ? m_ids : QSet<QString>(); }

    // Selection mode on; with a word, that word alone is selected and anchors.
    [[nodiscard]] LibrarySelection entered(const std::optional<QString> &wordID) const;
    // Selection mode on or off; the ids stay.
    [[nodiscard]] LibrarySelection withSelecting(bool selecting) const;
    // The word flips in or out and becomes the anchor.
    [[nodiscard]] LibrarySelection toggled(const QString &wordID) const;
    // Every word from the anchor to `wordID` in `order` joins (none leaves); without an anchor in
    // `order`, or a target outside it, the word is toggled instead.
    [[nodiscard]] LibrarySelection extended(const QString &wordID, const QStringList &order) const;
    // Every word of `order` selected; mode and anchor stay.
    [[nodiscard]] LibrarySelection withAll(const QStringList &order) const;
    // Nothing selected and no anchor; the mode stays.
    [[nodiscard]] LibrarySelection cleared() const;

    friend bool operator==(const LibrarySelection &, const LibrarySelection &) = default;

private:
    bool m_isSelecting = false;
    QSet<QString> m_ids;
    std::optional<QString> m_anchor;
};

} // namespace lexo
