/*
 * Counts builder calls and live objects to show that Lazy builds on the first get(), returns the
 * same object afterwards and destroys it with itself.
 */
#include "domain/core/Lazy.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

struct Part {
    explicit Part(int &alive)
        : alive(alive)
    {
        ++alive;
    }
    ~Part() { --alive; }
    // Refers to the test's counter, which must outlive the Part because the destructor decrements
    // it.
    int &alive;
};

TEST(Lazy, BuildsOnTheFirstAskOnlyAndKeepsThatObjectUntilTheHolderGoes)
{
    int builds = 0;
    int alive = 0;
    {
        const Lazy<Part> lazy([&] {
            ++builds;
            return std::make_unique<Part>(alive);
        });
        EXPECT_EQ(lazy.ifBuilt(), nullptr);
        EXPECT_EQ(builds, 0) << "looking builds nothing";

        Part *first = &lazy.get();
        EXPECT_EQ(&lazy.get(), first);
        EXPECT_EQ(lazy.ifBuilt(), first);
        EXPECT_EQ(builds, 1);
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
}

} // namespace
} // namespace lexo
