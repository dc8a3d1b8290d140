#pragma once

#include "LexoDesignSystem/models/KeyedListModel.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// The sections of a word detail as DetailSectionsView draws them: `rows` (DetailSections::rows) kept
// by each section's key, so that a new word or a field streamed in changes the rows that differ and
// adds or removes only the sections that came or went; a section's delegate stays across words. Each
// row's one role, "row", is the section's map.
class DetailSectionListModel : public lexo::KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList rows READ rows WRITE setRows NOTIFY rowsChanged)

public:
    enum Role { RowRole = Qt::UserRole + 1 };

    using KeyedListModel::KeyedListModel;

    [[nodiscard]] QVariantList rows() const;
    void setRows(const QVariantList &rows);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void rowsChanged();

private:
    QList<QVariantMap> m_rows;
};

} // namespace lexo
