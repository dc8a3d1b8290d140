/*
 * Passes the ids of changed groups to the library's refresh and waits for it, or does nothing
 * without a library.
 */
#include "LexoFeatures/Groups/LibraryGroupsProviding.h"

namespace lexo {

QCoro::Task<> LibraryGroupsProviding::reportWrite(QPointer<LibraryGroupsProviding> library, QStringList groupIDs)
{
    if (!library)
        co_return;
    QCoro::Task<> refreshing = library->refreshAfterWrite(std::move(groupIDs));
    co_await std::move(refreshing);
}

} // namespace lexo
