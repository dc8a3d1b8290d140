/*
 * Resolves a save's group from the list the library holds, asking the library to load or refresh
 * only when that list does not suffice. The library can be destroyed during each await, so its
 * QPointer is tested again afterwards.
 */
#include "LexoFeatures/Groups/LibrarySaveTarget.h"

#include "LexoFeatures/Groups/LibraryGroupsProviding.h"
#include "domain/settings/LexoSettingsKeys.h"

namespace lexo {

QCoro::Task<std::optional<LibraryGroupResponse>> LibrarySaveTarget::resolve(
    QPointer<LibraryGroupsProviding> library, QString lastUsedID)
{
    if (!library)
        co_return std::nullopt;
    if (library->groups().isEmpty()) {
        QCoro::Task<> loading = library->loadGroups(false);
        co_await std::move(loading);
        if (!library)
            co_return std::nullopt;
    }
    // Without a last used id there is nothing to look for, so the refresh is skipped too.
    if (!lastUsedID.isEmpty()) {
        std::optional<LibraryGroupResponse> found = withID(library->groups(), lastUsedID);
        if (found)
            co_return found;
        QCoro::Task<> refreshing = library->refreshGroups();
        co_await std::move(refreshing);
        if (!library)
            co_return std::nullopt;
        // Searched in a newly fetched list, since the refresh may have replaced the earlier one.
        found = withID(library->groups(), lastUsedID);
        if (found)
            co_return found;
    }
    co_return fallback(library->groups());
}

std::optional<LibraryGroupResponse> LibrarySaveTarget::withID(
    const QList<LibraryGroupResponse> &groups, const QString &id)
{
    for (const LibraryGroupResponse &group : groups) {
        if (group.id == id)
            return group;
    }
    return std::nullopt;
}

// The inbox is recognised by its name, not by isSystem, and the first match in list order wins.
std::optional<LibraryGroupResponse> LibrarySaveTarget::fallback(const QList<LibraryGroupResponse> &groups)
{
    for (const LibraryGroupResponse &group : groups) {
        if (isInboxGroupName(group.name))
            return group;
    }
    if (groups.isEmpty())
        return std::nullopt;
    return groups.first();
}

} // namespace lexo
