/*
 * Holds the group list and the selected id independently, so replacing one leaves the other as it
 * was. The name is looked up at each read, so it appears once the list holds the id.
 */
#include "LexoFeatures/Practice/drills/PracticeGroupList.h"

#include "LexoFeatures/Practice/drills/PracticeGroupChoice.h"

#include <utility>

namespace lexo {

std::optional<QString> PracticeGroupList::selectedName() const
{
    return PracticeGroupChoice::nameOf(m_groups, m_selectedID);
}

QList<DrillGroup> PracticeGroupList::values() const
{
    QList<DrillGroup> values;
    values.reserve(m_groups.size());
    for (const LibraryGroupResponse &group : m_groups)
        values.append(DrillGroup(group));
    return values;
}

DrillGroup PracticeGroupList::selected() const
{
    if (!m_selectedID)
        return {};
    return DrillGroup(*m_selectedID, selectedName().value_or(QString()));
}

bool PracticeGroupList::setGroups(QList<LibraryGroupResponse> groups)
{
    // Lists compare element by element, so the same groups in a new order count as a change.
    if (m_groups == groups)
        return false;
    m_groups = std::move(groups);
    return true;
}

bool PracticeGroupList::select(const std::optional<QString> &groupID)
{
    if (m_selectedID == groupID)
        return false;
    m_selectedID = groupID;
    return true;
}

} // namespace lexo
