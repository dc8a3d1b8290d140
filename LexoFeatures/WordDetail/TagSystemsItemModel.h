#pragma once

#include "LexoFeatures/WordDetail/TagSystemsSheetItem.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// The rows of the tag-systems sheet as QML lists them. A new list is applied by key as removals,
// moves, insertions and changes, never as a reset, so a dragged row keeps its delegate.
class TagSystemsItemModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the tag-systems sheet state")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { KeyRole = Qt::UserRole + 1, LabelRole, DescriptionRole, EnabledRole, HitRole, ValueRole };

    explicit TagSystemsItemModel(QObject *parent = nullptr);

    [[nodiscard]] const QList<TagSystemsSheetItem> &items() const { return m_items; }
    [[nodiscard]] int count() const { return int(m_items.size()); }
    void setItems(const QList<TagSystemsSheetItem> &items);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    QList<TagSystemsSheetItem> m_items;
};

} // namespace lexo
