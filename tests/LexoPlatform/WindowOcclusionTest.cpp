/*
 * Tests the rule that tells from a list of windows whether the application is out of sight.
 * Visible windows decide alone, and one exposed among them is enough for false; minimised windows
 * count only when none is visible.
 */
#include "LexoPlatform/WindowOcclusion.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

TEST(WindowOcclusion, SeenWindowsDecideElseMinimisedOnes)
{
    using W = WindowOcclusion::Window;
    const W seen { .visible = true, .exposed = true };
    const W covered { .visible = true, .exposed = false };
    // Neither visible nor minimised, so a list of only these is not occluded, the same as an empty
    // list.
    const W hidden {};
    const W minimised { .minimised = true };
    struct Case {
        const char *name;
        QList<W> windows;
        bool occluded;
    };
    const Case cases[] = {
        { "one visible window drawn", { seen }, false },
        { "visible windows all covered", { covered, covered }, true },
        { "one of the visible windows drawn", { covered, seen, minimised }, false },
        { "no visible window, none minimised", { hidden, hidden }, false },
        { "no visible window, one minimised", { hidden, minimised }, true },
        { "no windows", {}, false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(WindowOcclusion::isOccluded(c.windows), c.occluded) << c.name;
}

} // namespace
} // namespace lexo
