/*
 * Forwards previewing, listing and revoking to the client returned by api(); the coroutines take
 * their strings by value, and the client's exceptions pass on to whoever awaits them.
 */
#include "LexoFeatures/Sharing/LibrarySharing.h"

#include "LexoServices/library/LibraryApiClienting.h"

namespace lexo {

QCoro::Task<SharePreviewResult> LibrarySharing::previewShare(QString code)
{
    LibraryApiClienting &client = api();
    co_return co_await client.previewShare(std::move(code));
}

QCoro::Task<ShareMineResult> LibrarySharing::listMyShares()
{
    LibraryApiClienting &client = api();
    co_return co_await client.fetchMyShares();
}

QCoro::Task<void> LibrarySharing::revokeShare(QString shareID)
{
    LibraryApiClienting &client = api();
    co_await client.revokeShare(std::move(shareID));
}

} // namespace lexo
