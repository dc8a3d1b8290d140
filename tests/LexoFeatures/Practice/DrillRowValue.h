#pragma once

#include "LexoFeatures/Practice/drills/MasteredSectionListModel.h"

#include <QByteArray>
#include <QModelIndex>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

namespace lexo::test {

// What a drill's list shows under the role named `role` (the name its delegates read) in the row of
// the entry `id`; invalid when no entry row holds that id. A role the list does not have fails the test.
inline QVariant drillRowValue(const MasteredSectionListModel &list, const QString &id, const QByteArray &role)
{
    const int roleKey = list.roleNames().key(role, -1);
    if (roleKey < 0) {
        ADD_FAILURE() << "the list has no role " << role.constData();
        return {};
    }
    for (int row = 0; row < list.rowCount(); ++row) {
        const QModelIndex index = list.index(row);
        const bool entry
            = list.data(index, MasteredSectionListModel::KindRole).toInt() == int(MasteredSectionListModel::Kind::item);
        if (entry && list.data(index, MasteredSectionListModel::IDRole).toString() == id)
            return list.data(index, roleKey);
    }
    return {};
}

} // namespace lexo::test
