/*
 * Runs a drill's two loads one after the other and asks the ticket after each whether the request
 * still counts.
 */
#include "LexoFeatures/Practice/PracticeGroupLoad.h"

#include "LexoFeatures/Library/LibraryViewModel.h"
#include "LexoFeatures/Practice/PracticeArchiveStore.h"

#include <utility>

namespace lexo {

// The archive and library are held by reference across both awaits, so they must outlive the task;
// the id and ticket are kept by value.
QCoro::Task<bool> PracticeGroupLoad::words(
    PracticeArchiveStore &archive, LibraryViewModel &library, QString groupID, IntentSlot::Ticket ticket)
{
    QCoro::Task<> refreshing = archive.refresh();
    co_await std::move(refreshing);
    // A request overtaken during the refresh stops here, before it starts loading words.
    if (!ticket.isCurrent())
        co_return false;
    QCoro::Task<> loading = library.store()->loadWords(groupID, false);
    co_await std::move(loading);
    co_return ticket.isCurrent();
}

} // namespace lexo
