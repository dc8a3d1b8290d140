#include "LexoDesignSystem/tokens/LexoMotion.h"

#include "support/FakeAccessibilitySettings.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

using Curve = LexoAnimation::Curve;

TEST(LexoMotion, ValuesWhileMotionIsAllowed)
{
    test::FakeAccessibilitySettings settings;
    LexoMotion motion(settings);
    struct Case {
        const char *name;
        std::optional<LexoAnimation> animation;
        LexoAnimation expected;
    };
    const Case cases[] = {
        { "instant", motion.instant(), { 0.1, Curve::cubic, 0.2, 0, 0, 1, false, false } },
        { "quick", motion.quick(), { 0.15, Curve::cubic, 0.2, 0, 0, 1, false, false } },
        { "standard", motion.standard(), { 0.2, Curve::cubic, 0.2, 0, 0, 1, false, false } },
        { "enter", motion.enter(), { 0.25, Curve::cubic, 0, 0, 0, 1, false, false } },
        { "exit", motion.exit(), { 0.2, Curve::cubic, 0.3, 0, 1, 1, false, false } },
        { "ambient", motion.ambient(), { 1.2, Curve::cubic, 0.2, 0, 0, 1, false, false } },
        { "shimmer", motion.shimmerLoop(), { 1.1, Curve::linear, 0, 0, 1, 1, true, false } },
        { "pulse", motion.pulseLoop(), { 0.65, Curve::easeInOut, 0, 0, 1, 1, true, true } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.animation.has_value());
        EXPECT_DOUBLE_EQ(c.animation->duration, c.expected.duration);
        EXPECT_EQ(*c.animation, c.expected);
    }
    EXPECT_EQ(motion.instant()->bezierCurve(), (QList<double> { 0.2, 0, 0, 1, 1, 1 }));
    EXPECT_EQ(motion.instant()->durationMs(), 100);
}

TEST(LexoMotion, ReducedMotionRemovesEveryAnimationLive)
{
    test::FakeAccessibilitySettings settings;
    LexoMotion motion(settings);
    int changes = 0;
    QObject::connect(&motion, &LexoMotion::changed, [&changes] { ++changes; });

    settings.setReduceMotion(true);
    EXPECT_EQ(changes, 1);
    for (const auto &animation : { motion.instant(), motion.quick(), motion.standard(), motion.enter(), motion.exit(),
             motion.ambient(), motion.shimmerLoop(), motion.pulseLoop() })
        EXPECT_FALSE(animation.has_value());
    EXPECT_TRUE(motion.property("instant").metaType() == QMetaType::fromType<std::nullptr_t>());

    settings.setReduceMotion(false);
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(motion.standard().has_value());
    EXPECT_EQ(LexoMotion::pulseDuration(), 0.65);
}

} // namespace
} // namespace lexo
