/*
 * Builds the value from a library group, whose missing count leaves the word count empty, or from
 * a bare id and name.
 */
#include "LexoFeatures/Practice/drills/DrillGroup.h"

#include <utility>

namespace lexo {

DrillGroup::DrillGroup(const LibraryGroupResponse &group)
    : m_id(group.id)
    , m_name(group.name)
    , m_isSystem(group.isSystem)
    , m_wordCount(group.count ? group.count->favoriteWords : std::nullopt)
{
}

DrillGroup::DrillGroup(QString id, QString name)
    : m_id(std::move(id))
    , m_name(std::move(name))
{
}

} // namespace lexo
