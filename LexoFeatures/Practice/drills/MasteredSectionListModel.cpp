/*
 * Serves a drill's rows to QML as one flat list with section rows among the entries. The rows stay
 * in the drill's own storage and are read afresh through `m_rows` on each call, so nothing here
 * caches them or announces a change. data() answers the shared roles from the row's section and
 * hands the drill's own roles to entryData().
 */
#include "LexoFeatures/Practice/drills/MasteredSectionListModel.h"

#include <utility>

namespace lexo {

// Only keeps the reference: a row store that is a member of the derived list is not constructed
// yet while this runs, so `rows` must not be read here.
MasteredSectionListModel::MasteredSectionListModel(SectionNames names, const SectionRows &rows, QObject *parent)
    : KeyedListModel(parent)
    , m_names(std::move(names))
    , m_rows(rows)
{
}

QString MasteredSectionListModel::sectionKey(Kind kind, const QString &id)
{
    if (kind == Kind::header)
        return headerKey;
    if (kind == Kind::divider)
        return dividerKey;
    return id;
}

int MasteredSectionListModel::indexOfItem(const QString &id) const
{
    for (int row = 0; row < m_rows.count(); ++row) {
        const Section section = m_rows.sectionAt(row);
        // An entry that is only in the mastered part gives −1.
        if (section.kind == Kind::item && !section.mastered && section.id == id)
            return row;
    }
    return -1;
}

int MasteredSectionListModel::nextItemRow(int from, int step) const
{
    // A step of 0 would stay on the same row forever.
    if (step == 0)
        return -1;
    // With one mastered and two active entries the rows are header 0, entry 1, divider 2, entries
    // 3 and 4: from 1 going down, row 2 is skipped and 3 returned.
    for (int row = from + step; row >= 0 && row < m_rows.count(); row += step) {
        if (m_rows.sectionAt(row).kind == Kind::item)
            return row;
    }
    return -1;
}

int MasteredSectionListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.count();
}

QVariant MasteredSectionListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Section section = m_rows.sectionAt(index.row());
    if (role == KindRole)
        return int(section.kind);
    if (role == IDRole || role == Qt::DisplayRole)
        return sectionKey(section.kind, section.id);
    if (role == MasteredRole)
        return section.mastered;
    if (role == CurrentRole)
        return section.current;
    if (role >= FirstEntryRole)
        return entryData(index.row(), role);
    return {};
}

QHash<int, QByteArray> MasteredSectionListModel::roleNames() const
{
    QHash<int, QByteArray> names = m_names.entryRoles;
    // Inserted after the drill's roles, so a shared role keeps its name if the numbers collide.
    names.insert(KindRole, "kind");
    names.insert(IDRole, m_names.id);
    names.insert(MasteredRole, m_names.mastered);
    names.insert(CurrentRole, "current");
    return names;
}

} // namespace lexo
