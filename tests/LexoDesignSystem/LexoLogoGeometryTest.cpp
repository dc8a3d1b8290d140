/*
 * Pins the geometry and colours of the logo's bars as plain numbers, without drawing them. The
 * expected values are written for height 140 and scaled by height / 140, so the pass at 70 shows
 * that everything shrinks in proportion.
 */
#include "LexoDesignSystem/graphics/LexoLogoGeometry.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

TEST(LexoLogoGeometry, BarsAtFullAndHalfHeight)
{
    const qreal heightsAt140[] = { 58.5, 95.74, 122.2, 132, 122.2, 95.74, 58.5 };
    const char *sage[] = { "#96ae47", "#6f933c", "#577f34", "#4e7731", "#577f34", "#6f933c", "#96ae47" };
    for (const qreal height : { 140.0, 70.0 }) {
        const qreal unit = height / 140;
        EXPECT_DOUBLE_EQ(LexoLogoGeometry::width(height), 204 * unit);
        for (int i = 0; i < LexoLogoGeometry::barCount; ++i) {
            const QRectF bar = LexoLogoGeometry::barRect(i, height);
            EXPECT_NEAR(bar.width(), 18 * unit, 1e-9) << i;
            EXPECT_NEAR(bar.height(), heightsAt140[i] * unit, 1e-9) << i;
            EXPECT_NEAR(bar.center().y(), height / 2, 1e-9) << "vertically centred " << i;
            // Bars start 31 apart, 18 of bar and 13 of space, so the last one ends at 6 * 31 + 18
            // = 204, the full width.
            EXPECT_NEAR(bar.left(), i * 31 * unit, 1e-9) << i;
            if (i > 0) {
                EXPECT_NEAR(bar.left() - LexoLogoGeometry::barRect(i - 1, height).right(), 13 * unit, 1e-9) << i;
            }
            EXPECT_EQ(LexoLogoGeometry::barColor(i, false).name(), QString::fromLatin1(sage[i])) << i;
            EXPECT_EQ(LexoLogoGeometry::barColor(i, true).name(), u"#fcfaf4") << i;
        }
        EXPECT_NEAR(LexoLogoGeometry::barRect(6, height).right(), 204 * unit, 1e-9);
    }
    // An index just past the last bar gives a null rectangle.
    EXPECT_TRUE(LexoLogoGeometry::barRect(7, 140).isNull());
}

} // namespace
} // namespace lexo
