#include "LexoServices/cache/CacheStoreSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace lexo {
namespace {

// A long list is cut into a chunk per few hundred items, on every processor but the one the GUI
// thread keeps; a short list, or a single processor, takes one chunk on the calling thread.
TEST(CacheStoreSupport, ChunksLeaveOneProcessorToTheGuiThread)
{
    const struct {
        qsizetype count;
        int cores;
        qsizetype chunks;
    } cases[] = {
        { 10000, 8, 7 },
        { 10000, 2, 1 },
        { 10000, 1, 1 },
        { 10000, 0, 1 },
        { 600, 8, 2 },
        { 300, 8, 1 },
        { 0, 8, 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " items on " << c.cores << " processors");
        EXPECT_EQ(CacheStoreSupport::chunkCount(c.count, c.cores), c.chunks);
    }
}

// However it is cut, every item is worked on exactly once.
TEST(CacheStoreSupport, EveryItemIsWorkedOnOnce)
{
    for (const qsizetype count : { qsizetype(0), qsizetype(5), qsizetype(1000), qsizetype(10001) }) {
        SCOPED_TRACE(count);
        std::vector<std::atomic<int>> seen(static_cast<std::size_t>(count));
        CacheStoreSupport::forEachChunk(count, [&seen](qsizetype begin, qsizetype end) {
            for (qsizetype i = begin; i < end; ++i)
                seen[std::size_t(i)].fetch_add(1);
        });
        for (qsizetype i = 0; i < count; ++i)
            ASSERT_EQ(seen[std::size_t(i)].load(), 1) << "item " << i;
    }
}

} // namespace
} // namespace lexo
