/*
 * Searches the given list from front to back and keeps no state. Results are copies, so they stay
 * valid after the list changes.
 */
#include "LexoFeatures/Practice/drills/PracticeGroupChoice.h"

#include "domain/settings/LexoSettingsKeys.h"

#include <algorithm>

namespace lexo {

std::optional<LibraryGroupResponse> PracticeGroupChoice::initialGroup(
    const QList<LibraryGroupResponse> &groups, const std::optional<QString> &lastGroupID)
{
    // The first match in list order wins when several groups fit.
    const auto first = [&groups](auto matches) -> std::optional<LibraryGroupResponse> {
        const auto found = std::ranges::find_if(groups, matches);
        if (found == groups.cend())
            return std::nullopt;
        return *found;
    };
    // An empty stored id counts as none. With groups A, inbox, B and a stored id that matches none
    // of them, the search falls through to the inbox, not to A.
    if (lastGroupID && !lastGroupID->isEmpty()) {
        if (auto last = first([&](const LibraryGroupResponse &group) { return group.id == *lastGroupID; }))
            return last;
    }
    if (auto inbox = first([](const LibraryGroupResponse &group) { return group.name == inboxGroupName; }))
        return inbox;
    if (groups.isEmpty())
        return std::nullopt;
    return groups.first();
}

std::optional<QString> PracticeGroupChoice::nameOf(
    const QList<LibraryGroupResponse> &groups, const std::optional<QString> &groupID)
{
    if (!groupID)
        return std::nullopt;
    for (const LibraryGroupResponse &group : groups) {
        if (group.id == *groupID)
            return group.name;
    }
    return std::nullopt;
}

} // namespace lexo
