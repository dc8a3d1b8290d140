/*
 * Checks the arithmetic of a wrapping row layout: child sizes go in, and a total size or a list of
 * origins comes out, with no window involved. Measuring and placing share a Cache that carries the
 * last usable width from one call to the next, so a test that must not depend on earlier calls
 * starts with a new one. The table tests look at single calls, while the others run passes in
 * sequence to check what the cache remembers and that measuring and placing break rows at the same
 * child.
 */
#include "LexoDesignSystem/controls/LexoFlowMetrics.h"

#include <gtest/gtest.h>

#include <limits>

namespace lexo {
namespace {

// Used for both the space between chips and the space between rows: two 50 by 20 chips side by
// side are 50 + 6 + 50 = 106 wide, and two such rows are 20 + 6 + 20 = 46 high.
constexpr double gap = 6;

QList<QSizeF> fourChips()
{
    return { { 50, 20 }, { 50, 20 }, { 50, 20 }, { 50, 20 } };
}

TEST(LexoFlowMetrics, SizeForOfferedWidths)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char *name;
        QList<QSizeF> sizes;
        // An empty value means no width was proposed. Together with infinity and 0 it gives a
        // single row, 4 * 50 + 3 * 6 = 218 wide.
        std::optional<double> offered;
        QSizeF expected;
    } cases[] = {
        { "two per row", fourChips(), 110, { 106, 46 } },
        { "ending exactly at the edge stays", fourChips(), 106, { 106, 46 } },
        { "one per row", fourChips(), 105, { 50, 98 } },
        { "wide child alone, reported at the offer", { { 200, 20 }, { 50, 30 } }, 120, { 120, 56 } },
        { "no children", {}, 300, { 0, 0 } },
        { "no width: one row", fourChips(), std::nullopt, { 218, 20 } },
        { "infinite width: one row", fourChips(), inf, { 218, 20 } },
        { "zero width: one row", fourChips(), 0, { 218, 20 } },
        { "tallest child sets the row", { { 50, 20 }, { 50, 32 }, { 50, 10 } }, 110, { 106, 48 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cache is new for each case, because a width remembered from an earlier case would
        // decide where the case without a width wraps.
        LexoFlowMetrics::Cache cache;
        EXPECT_EQ(LexoFlowMetrics::sizeThatFits(c.offered, c.sizes, gap, gap, cache), c.expected);
    }
}

TEST(LexoFlowMetrics, UnproposedPassWrapsAtTheLastUsableWidth)
{
    LexoFlowMetrics::Cache cache;
    const QList<QSizeF> sizes { { 100, 20 }, { 100, 20 }, { 100, 20 }, { 100, 20 } };
    EXPECT_EQ(LexoFlowMetrics::sizeThatFits(std::nullopt, sizes, gap, gap, cache), QSizeF(418, 20));
    EXPECT_FALSE(cache.lastFiniteWidth);

    // Three chips need 312, so 300 holds two per row: 206 wide and 46 high. The pass without a
    // width then repeats this result instead of the 418 it gave before.
    EXPECT_EQ(LexoFlowMetrics::sizeThatFits(300, sizes, gap, gap, cache), QSizeF(206, 46));
    EXPECT_EQ(cache.lastFiniteWidth, 300);
    EXPECT_EQ(LexoFlowMetrics::sizeThatFits(std::nullopt, sizes, gap, gap, cache), QSizeF(206, 46));

    // Placement remembers the width it was given; an empty frame is not a usable width.
    const auto origins = LexoFlowMetrics::placeSubviews(QRectF(0, 0, 210, 100), sizes, gap, gap, cache);
    EXPECT_EQ(cache.lastFiniteWidth, 210);
    EXPECT_EQ(origins.size(), 4);
    (void)LexoFlowMetrics::placeSubviews(QRectF(0, 0, 0, 0), sizes, gap, gap, cache);
    EXPECT_EQ(cache.lastFiniteWidth, 210);
}

TEST(LexoFlowMetrics, PlacementWrapsInsideTheBounds)
{
    LexoFlowMetrics::Cache cache;
    const QList<QSizeF> sizes { { 50, 20 }, { 50, 30 }, { 50, 20 }, { 200, 20 }, { 10, 10 } };
    // The second row starts below the tallest child of the first, at 5 + 30 + 6 = 41. The 200 wide
    // child exceeds the bounds and gets a row to itself at 67, which sends the last child to 93.
    const QList<QPointF> expected { { 10, 5 }, { 66, 5 }, { 10, 41 }, { 10, 67 }, { 10, 93 } };
    EXPECT_EQ(LexoFlowMetrics::placeSubviews(QRectF(10, 5, 106, 200), sizes, gap, gap, cache), expected);

    const QList<QPointF> oneRow { { 0, 0 }, { 56, 0 }, { 112, 0 }, { 168, 0 } };
    EXPECT_EQ(LexoFlowMetrics::placeSubviews(QRectF(0, 0, 300, 20), fourChips(), gap, gap, cache), oneRow);
}

// Chips of the detail card (mixed heights, as a phrase with its frequency beside a bare phrase): the
// size measured for a width and the places given in that width show the same rows.
TEST(LexoFlowMetrics, MeasureAndPlaceAgreeOnRows)
{
    const QList<QSizeF> chips { { 40, 20 }, { 50, 24 }, { 30, 20 } };
    const struct {
        const char *name;
        std::optional<double> width;
        QSizeF size;
        QList<QPointF> origins;
    } cases[] = {
        { "no width: one row", std::nullopt, { 132, 24 }, { { 0, 0 }, { 46, 0 }, { 102, 0 } } },
        { "wraps before the third", 100, { 96, 50 }, { { 0, 0 }, { 46, 0 }, { 0, 30 } } },
        { "exactly fits", 132, { 132, 24 }, { { 0, 0 }, { 46, 0 }, { 102, 0 } } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LexoFlowMetrics::Cache cache;
        const QSizeF size = LexoFlowMetrics::sizeThatFits(c.width, chips, gap, gap, cache);
        EXPECT_EQ(size, c.size);
        // Without a proposed width the bounds are as wide as the measured size, so placing must
        // accept a row that fits exactly.
        const QRectF bounds(0, 0, c.width.value_or(size.width()), size.height());
        EXPECT_EQ(LexoFlowMetrics::placeSubviews(bounds, chips, gap, gap, cache), c.origins);
    }
    LexoFlowMetrics::Cache cache;
    EXPECT_EQ(LexoFlowMetrics::sizeThatFits(std::nullopt, {}, gap, gap, cache), QSizeF(0, 0));
    EXPECT_EQ(LexoFlowMetrics::sizeThatFits(300, {}, gap, gap, cache), QSizeF(0, 0));
}

} // namespace
} // namespace lexo
