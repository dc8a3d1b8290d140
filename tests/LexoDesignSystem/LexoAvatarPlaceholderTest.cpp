/*
 * Checks, without a window or a scene, how a text is cut down to one upper-cased initial and how
 * the initial and icon sizes scale with a diameter.
 */
#include "LexoDesignSystem/graphics/LexoAvatarPlaceholder.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

TEST(LexoAvatarPlaceholder, InitialIsTheFirstCharacterAfterTrimmingSpacesAndTabs)
{
    struct Case {
        QString text;
        QString initial;
    };
    const Case cases[] = {
        { QStringLiteral("  li lei "), QStringLiteral("L") },
        { QStringLiteral("\t\tamy\t"), QStringLiteral("A") },
        { QStringLiteral("\u3000\u00A0张三"), QStringLiteral("张") }, // ideographic and no-break spaces are Zs
        { QStringLiteral("e\u0301mile"), QStringLiteral("E\u0301") }, // one user-perceived character
        { QStringLiteral("\U0001F600 hi"), QStringLiteral("\U0001F600") }, // a surrogate pair stays whole
        { QStringLiteral("   "), QString() },
        { QStringLiteral("\t \u2003"), QString() },
        { QString(), QString() },
    };
    for (const Case &c : cases)
        EXPECT_EQ(LexoAvatarPlaceholder::initial(c.text), c.initial) << c.text.toStdString();
}

TEST(LexoAvatarPlaceholder, SizesFollowTheDiameter)
{
    // 16.8 is 0.42 of the diameter 40, and 20 is half of it. EXPECT_DOUBLE_EQ allows a few units
    // in the last place, so the product need not be bit-exact.
    EXPECT_DOUBLE_EQ(LexoAvatarPlaceholder::initialPixelSize(40), 16.8);
    EXPECT_DOUBLE_EQ(LexoAvatarPlaceholder::iconSize(40), 20);
}

} // namespace
} // namespace lexo
