#include "LexoFeatures/Practice/drills/PracticeGroupList.h"

#include "LexoFeatures/Library/LibraryViewModel.h"
#include "LexoFeatures/Practice/drills/PracticeGroupChoice.h"

#include <utility>

namespace lexo {

std::optional<QString> PracticeGroupList::selectedName() const
{
    return PracticeGroupChoice::nameOf(m_groups, m_selectedID);
}

QVariantList PracticeGroupList::values() const
{
    QVariantList values;
    for (const LibraryGroupResponse &group : m_groups)
        values.append(LibraryViewModel::groupValue(group));
    return values;
}

bool PracticeGroupList::setGroups(QList<LibraryGroupResponse> groups)
{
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
