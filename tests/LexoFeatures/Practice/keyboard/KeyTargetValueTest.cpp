/*
 * Checks the conversion of a key target to a QVariant and back, including objects built by a
 * script and values of the wrong type, which must give no target.
 */
#include "LexoFeatures/Practice/keyboard/KeyTargetValue.h"

#include <gtest/gtest.h>

#include <QJSEngine>

namespace lexo {
namespace {

TEST(KeyTargetValueTest, TargetsRoundTripAndOnlyATextKeyIDMakesOne)
{
    const std::optional<KeyTarget> targets[] = {
        std::nullopt,
        KeyTarget { QStringLiteral("key_a"), false, std::nullopt },
        KeyTarget { QStringLiteral("key_a"), true, QStringLiteral("shiftR") },
    };
    for (const auto &target : targets)
        EXPECT_EQ(KeyTargetValue::fromVariant(KeyTargetValue::toVariant(target)), target);

    QJSEngine engine;
    // The variant wraps a QJSValue, not a map, so fromVariant() has to unwrap the script object
    // before it can read the fields.
    const QVariant fromScript = QVariant::fromValue(
        engine.evaluate(QStringLiteral("({keyID: 'key_p', needsShift: true, shiftKeyID: 'shiftL'})")));
    EXPECT_EQ(KeyTargetValue::fromVariant(fromScript), (KeyTarget { "key_p", true, QStringLiteral("shiftL") }));

    // The id must be text: a number is refused, not converted to a string.
    EXPECT_EQ(KeyTargetValue::fromVariant(QVariantMap { { "keyID", 7 } }), std::nullopt);
    EXPECT_EQ(KeyTargetValue::fromVariant(QString("key_a")), std::nullopt);
    // A Shift key without needing Shift is dropped.
    EXPECT_EQ(KeyTargetValue::fromVariant(QVariantMap { { "keyID", "key_a" }, { "shiftKeyID", "shiftR" } }),
        (KeyTarget { "key_a", false, std::nullopt }));
}

} // namespace
} // namespace lexo
