#pragma once

#include "LexoFeatures/Practice/drills/MasteredSectionListModel.h"

#include <QList>
#include <QString>

namespace lexo {

// The rows of a drill's list, held by the list and read by its MasteredSectionListModel base. `Row`
// names its section part by `section()`.
template <class Row> class MasteredSectionRows final : public MasteredSectionListModel::SectionRows {
public:
    // A row's key for the keyed diff: the section row's own key, else the entry's id.
    [[nodiscard]] static QString keyOf(const Row &row)
    {
        const MasteredSectionListModel::Section section = row.section();
        return MasteredSectionListModel::sectionKey(section.kind, section.id);
    }

    [[nodiscard]] int count() const override { return int(list.size()); }
    [[nodiscard]] MasteredSectionListModel::Section sectionAt(int row) const override { return list.at(row).section(); }

    QList<Row> list;
};

} // namespace lexo
