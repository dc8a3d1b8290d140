#include "LexoFeatures/Practice/keyboard/KeyTarget.h"
#include "LexoFeatures/Practice/keyboard/HandSilhouetteView.h"

#include <gtest/gtest.h>

#include <QMetaProperty>

namespace lexo {
namespace {

// A field of the target as QML reads it, through the value type's properties.
QVariant keyTargetField(const KeyTarget &target, const char *name)
{
    const QMetaObject &meta = KeyTarget::staticMetaObject;
    const int index = meta.indexOfProperty(name);
    EXPECT_GE(index, 0) << name;
    return index < 0 ? QVariant() : meta.property(index).readOnGadget(&target);
}

TEST(KeyTargetTest, TargetsRoundTripAndOnlyATextKeyIDMakesOne)
{
    const std::optional<KeyTarget> targets[] = {
        std::nullopt,
        KeyTarget { QStringLiteral("key_a"), false, std::nullopt },
        KeyTarget { QStringLiteral("key_a"), true, QStringLiteral("shiftR") },
    };
    // What QML holds goes into the hand view and comes back the same.
    for (const auto &target : targets) {
        HandSilhouetteView hands;
        ASSERT_TRUE(hands.setProperty("nextTarget", QVariant::fromValue(target.value_or(KeyTarget()))));
        EXPECT_EQ(hands.property("nextTarget").value<KeyTarget>().ifAny(), target);
    }

    const KeyTarget shifted { "key_p", true, QStringLiteral("shiftL") };
    EXPECT_EQ(keyTargetField(shifted, "keyID"), QStringLiteral("key_p"));
    EXPECT_EQ(keyTargetField(shifted, "needsShift"), true);
    EXPECT_EQ(keyTargetField(shifted, "shiftKeyID"), QStringLiteral("shiftL"));
    // The default value, nothing to press: an empty key and no Shift key, never undefined.
    EXPECT_EQ(keyTargetField(KeyTarget(), "keyID"), QString());
    EXPECT_EQ(keyTargetField(KeyTarget(), "shiftKeyID"), QString());

    // Only a target value takes the hand view's target: a text leaves it as it was.
    HandSilhouetteView hands;
    hands.setNextTarget(shifted);
    EXPECT_FALSE(hands.setProperty("nextTarget", QString("key_a")));
    EXPECT_EQ(hands.nextTarget(), shifted);
    // A Shift key without needing Shift is dropped.
    const KeyTarget unshifted { "key_a", false, QStringLiteral("shiftR") };
    EXPECT_EQ(unshifted.ifAny(), (KeyTarget { "key_a", false, std::nullopt }));
    EXPECT_EQ(keyTargetField(unshifted, "shiftKeyID"), QString());
}

} // namespace
} // namespace lexo
