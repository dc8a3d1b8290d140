#pragma once

#include "LexoDesignSystem/models/KeyedListModel.h"
#include "LexoFeatures/WordDetail/TagSystemsSheetItem.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// The rows of the tag-systems sheet as QML lists them, keyed by tag-system key, so a dragged row
// keeps its delegate.
class TagSystemsItemModel : public lexo::KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the tag-systems sheet state")

public:
    enum Role { KeyRole = Qt::UserRole + 1, LabelRole, DescriptionRole, EnabledRole, HitRole, ValueRole };

    explicit TagSystemsItemModel(QObject *parent = nullptr);

    [[nodiscard]] const QList<TagSystemsSheetItem> &items() const { return m_items; }
    void setItems(const QList<TagSystemsSheetItem> &items);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    QList<TagSystemsSheetItem> m_items;
};

} // namespace lexo
