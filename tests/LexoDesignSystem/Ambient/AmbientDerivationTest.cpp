/*
 * Checks how a stored text becomes an ambient style, and how a plain set of inputs becomes the
 * decision for a layer: which style it shows, whether it is throttled, frozen or paused, whether
 * it receives stamps, and how opaque it is. Both functions depend on their arguments alone here,
 * so the tests are tables with no fixture. The derivation rows start from a rain or breath base
 * and switch on just the flags they are about, so the difference between two rows shows one rule.
 */
#include "LexoDesignSystem/Ambient/AmbientDerivation.h"
#include "LexoDesignSystem/Ambient/AmbientStyle.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

using S = AmbientStyle;

TEST(AmbientStyle, StoredTextsAndTitles)
{
    struct Case {
        QString stored;
        S style;
    };
    // The match is exact: "Solid" with a capital falls back to rain just as an unknown word and a
    // null string do.
    const Case cases[] = {
        { QStringLiteral("solid"), S::solid },
        { QStringLiteral("breath"), S::breath },
        { QStringLiteral("rain"), S::rain },
        { QStringLiteral("Solid"), S::rain },
        { QStringLiteral("aurora"), S::rain },
        { QString(), S::rain },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ambientStyleFromStored(c.stored), c.style) << c.stored.toStdString();
    EXPECT_EQ(title(S::solid), QStringLiteral("纯色"));
    EXPECT_EQ(title(S::breath), QStringLiteral("渐变"));
    EXPECT_EQ(title(S::rain), QStringLiteral("雨窗"));
    // List equality also compares the order, so reordering the styles fails here.
    EXPECT_EQ(allCases<S>(), (QList<S> { S::solid, S::breath, S::rain }));
}

TEST(AmbientDerivation, DecidesLayerScheduleAndOpacity)
{
    struct Case {
        const char *name;
        AmbientDerivation::Inputs in;
        S effective;
        bool throttled, frozen, paused, passesStamps;
        double opacity;
    };
    using In = AmbientDerivation::Inputs;
    // The base comes in by value, so each row changes its own copy and the constants below stay as
    // they are.
    const auto with = [](In in, auto change) {
        change(in);
        return in;
    };
    // Both bases have a responder, because stamps are withheld from a layer that has none.
    const In rain { .style = S::rain, .hasResponder = true };
    const In breath { .style = S::breath, .hasResponder = true };
    const Case cases[] = {
        { "rain at rest", rain, S::rain, false, false, false, true, 1 },
        { "contrast turns rain solid", with(rain, [](In &i) { i.increaseContrast = true; }), S::solid, false, false,
            false, true, 1 },
        { "contrast keeps an engaged breath bright",
            with(breath,
                [](In &i) {
                    // The opacity goes with the solid surface, so it is 1 and not the 0.5 of an
                    // engaged breath, yet the layer still counts as paused because no window is
                    // open.
                    i.increaseContrast = true;
                    i.engaged = true;
                }),
            S::solid, false, false, true, true, 1 },
        { "reduce motion freezes and withholds stamps", with(rain, [](In &i) { i.reduceMotion = true; }), S::rain,
            false, true, true, false, 1 },
        { "a software rasteriser freezes the breath on its still frame",
            with(breath, [](In &i) { i.softwareRaster = true; }), S::breath, false, true, true, false, 1 },
        { "engaged breath rests dimmed", with(breath, [](In &i) { i.engaged = true; }), S::breath, false, false, true,
            true, 0.5 },
        { "engaged breath runs in a window",
            with(breath,
                [](In &i) {
                    // Against the row above, the open window lifts the pause but leaves the
                    // dimming at 0.5.
                    i.engaged = true;
                    i.windowActive = true;
                }),
            S::breath, false, false, false, true, 0.5 },
        { "engaged breath without responder rests",
            with(breath,
                [](In &i) {
                    i.engaged = true;
                    i.hasResponder = false;
                }),
            S::breath, false, false, true, false, 0.5 },
        { "engaged rain keeps running", with(rain, [](In &i) { i.engaged = true; }), S::rain, false, false, false, true,
            1 },
        { "low power alone throttles", with(rain, [](In &i) { i.lowPowerMode = true; }), S::rain, true, false, false,
            true, 1 },
        { "heat throttles", with(breath, [](In &i) { i.thermalThrottled = true; }), S::breath, true, false, false, true,
            1 },
        { "occluded pauses", with(rain, [](In &i) { i.appOccluded = true; }), S::rain, false, false, true, true, 1 },
        { "inactive pauses", with(breath, [](In &i) { i.appInactive = true; }), S::breath, false, false, true, true,
            1 },
    };
    for (const Case &c : cases) {
        const AmbientDerivation d = AmbientDerivation::derive(c.in);
        EXPECT_EQ(d.effectiveStyle, c.effective) << c.name;
        EXPECT_EQ(d.throttled, c.throttled) << c.name;
        EXPECT_EQ(d.frozen, c.frozen) << c.name;
        EXPECT_EQ(d.paused, c.paused) << c.name;
        EXPECT_EQ(d.passesStamps, c.passesStamps) << c.name;
        // Exact comparison works because 1 and 0.5 both have exact binary forms.
        EXPECT_EQ(d.opacity, c.opacity) << c.name;
    }
}

} // namespace
} // namespace lexo
