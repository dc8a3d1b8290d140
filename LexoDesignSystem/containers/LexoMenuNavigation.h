#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lexo {

// Keyboard highlight and section identity of the design system's menu. The highlight is a title, not
// a position: every item with that title is lit, and arrow moves start from its first occurrence.
// QML menus hand their sections over as lists of { title, items: [{ title, … }] }.
class LexoMenuNavigation : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;

    // Titles of all items, section by section, in display order.
    [[nodiscard]] static QStringList itemTitles(const QVariantList &sections);
    // The highlight after an arrow step of +1 or -1: wraps at both ends; without a matching highlight
    // +1 gives the first title and -1 the last; none when there are no items.
    [[nodiscard]] static std::optional<QString> nextHighlightID(
        const QStringList &titles, const std::optional<QString> &highlighted, int step);
    // Position of the first item titled `highlighted`, or -1.
    [[nodiscard]] static qsizetype highlightedIndex(
        const QStringList &titles, const std::optional<QString> &highlighted);
    // The section's title when it has one, else its item titles joined by "|".
    [[nodiscard]] static QString sectionID(const std::optional<QString> &title, const QStringList &itemTitles);

    // QML forms: a highlight is a string, or null/undefined for none.
    Q_INVOKABLE [[nodiscard]] QVariant next(const QVariantList &sections, const QVariant &highlighted, int step) const;
    Q_INVOKABLE [[nodiscard]] int indexOf(const QVariantList &sections, const QVariant &highlighted) const;
    Q_INVOKABLE [[nodiscard]] QString sectionKey(const QVariant &section) const;
};

} // namespace lexo
