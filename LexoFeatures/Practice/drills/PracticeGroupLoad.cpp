/*
 * Runs a drill's loads one after another as coroutines and checks the caller's ticket after the
 * waits, so a request overtaken by a newer one starts no further step. The references are used
 * again after a suspension, so the objects behind them must live until the task ends.
 */
#include "LexoFeatures/Practice/drills/PracticeGroupLoad.h"

#include "LexoFeatures/Library/LibraryViewModel.h"
#include "LexoFeatures/Practice/drills/PracticeArchiveStore.h"
#include "LexoFeatures/Practice/drills/PracticeGroupChoice.h"
#include "LexoPlatform/UserDefaults.h"
#include "domain/settings/LexoSettingsKeys.h"

#include <optional>
#include <utility>

namespace lexo {

QCoro::Task<bool> PracticeGroupLoad::words(
    PracticeArchiveStore &archive, LibraryViewModel &library, QString groupID, IntentSlot::Ticket ticket)
{
    QCoro::Task<> refreshing = archive.refresh();
    co_await std::move(refreshing);
    // Checked between the two loads, so an overtaken request does not start loading words.
    if (!ticket.isCurrent())
        co_return false;
    QCoro::Task<> loading = library.store()->loadWords(groupID, false);
    co_await std::move(loading);
    co_return ticket.isCurrent();
}

QCoro::Task<> PracticeGroupLoad::open(
    LibraryViewModel &library, const UserDefaults &defaults, IntentSlot::Ticket ticket, Opening opening)
{
    QCoro::Task<> loading = library.store()->loadGroups(false);
    co_await std::move(loading);
    if (!ticket.isCurrent())
        co_return;
    // One local list feeds both the menu and the choice, so the opened group comes from the groups
    // just listed.
    const QList<LibraryGroupResponse> groups = library.groups();
    opening.listGroups(groups);
    const std::optional<LibraryGroupResponse> group
        = PracticeGroupChoice::initialGroup(groups, defaults.string(LexoSettingsKeys::practiceLastGroupID));
    if (!group) {
        opening.noGroup();
        co_return;
    }
    QCoro::Task<> opened = opening.openGroup(group->id);
    co_await std::move(opened);
}

} // namespace lexo
