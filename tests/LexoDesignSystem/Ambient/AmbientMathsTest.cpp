/*
 * Pins the numbers behind the moving backgrounds: the pulse curve, the levels breath and rain take
 * from recent stamps, the rain's intensity and shader time, the breath's mesh points and the table
 * of rain blobs. Time is passed in as seconds, so no clock is needed and a result depends only on
 * its arguments. Stamps are built backwards from one fixed moment and the levels are asked for at
 * that same moment, which sets each stamp's age. The blobs come from a seeded generator, so their
 * table can be written out in full.
 */
#include "LexoDesignSystem/Ambient/AmbientPulse.h"
#include "LexoDesignSystem/Ambient/BreathBackground.h"
#include "LexoDesignSystem/Ambient/RainBackdropLayer.h"
#include "LexoDesignSystem/Ambient/RainBackground.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace lexo {
namespace {

constexpr double t0 = 800000000.0; // a tick late in 2026, on the ambient time axis

// A negative age puts the stamp in the future: -1 gives t0 + 1.
AmbientStamp stamp(AmbientEventKind kind, double secondsAgo)
{
    return AmbientStamp { kind, t0 - secondsAgo };
}

TEST(AmbientPulse, IsAHalfSineInsideItsDurationOnly)
{
    struct Case {
        double elapsed, duration, expected;
    };
    // The curve is sin(π · elapsed / duration), so 3 of 6 is the peak and 1.5 of 6 gives sin(π/4),
    // about 0.707. Outside the duration it has to be cut to 0: at 9 of 6 the bare sine would be
    // -1.
    const Case cases[] = {
        { 0, 6, 0 },
        { 3, 6, 1 },
        { 1.5, 6, std::sin(std::numbers::pi / 4) },
        { -0.001, 6, 0 },
        { 6, 6, 0 },
        { 9, 6, 0 },
    };
    for (const Case &c : cases)
        EXPECT_NEAR(ambientPulse(c.elapsed, c.duration), c.expected, 1e-12) << c.elapsed << " of " << c.duration;
}

TEST(AmbientPulseLevels, FollowTheKindAndAgeOfEachStamp)
{
    using K = AmbientEventKind;
    struct Case {
        const char *name;
        QList<AmbientStamp> stamps;
        double breath, rain;
    };
    // The breath swells for 6 s to 1.2 on a milestone and for 3 s to 1.0 on an acknowledge; the
    // rain answers milestones alone, over 6.5 s. Overlapping pulses add up before the cap: in the
    // last row the rain gets about 0.993 + 0.9997 and is held at 1.0, where taking the larger one
    // would give 0.9997 and fail the tolerance.
    const Case cases[] = {
        { "none", {}, 0, 0 },
        { "milestone 3 s old", { stamp(K::milestone, 3) }, 1.2, std::sin(3 * std::numbers::pi / 6.5) },
        { "acknowledge 1.5 s old", { stamp(K::acknowledge, 1.5) }, 1.0, 0 },
        { "future stamps", { stamp(K::milestone, -1), stamp(K::acknowledge, -0.5) }, 0, 0 },
        { "expired stamps", { stamp(K::milestone, 6.5), stamp(K::acknowledge, 3) }, 0, 0 },
        { "breath past its own window, rain not", { stamp(K::milestone, 6.2) }, 0,
            std::sin(6.2 * std::numbers::pi / 6.5) },
        { "capped", { stamp(K::milestone, 3), stamp(K::milestone, 3.2), stamp(K::acknowledge, 1.5) }, 1.2, 1.0 },
    };
    for (const Case &c : cases) {
        // Stamp dates late in the 2020s keep about 1e-7 s of resolution.
        EXPECT_NEAR(BreathBackground::pulseLevel(c.stamps, t0), c.breath, 1e-6) << c.name;
        EXPECT_NEAR(RainBackground::pulseLevel(c.stamps, t0), c.rain, 1e-6) << c.name;
    }
    // The same sine as a plain number: 3π/6.5 is about 1.45 rad, whose sine is about 0.9927.
    EXPECT_NEAR(RainBackground::pulseLevel({ stamp(K::milestone, 3) }, t0), 0.993, 0.0005);
}

TEST(RainIntensity, StillFrameValueAndRange)
{
    // The frozen value is the moving rain's own value at time 0 without a pulse, so the constant
    // and the formula have to change together.
    EXPECT_DOUBLE_EQ(RainBackground::intensity(0, 0), RainBackground::frozenIntensity);
    EXPECT_NEAR(RainBackground::frozenIntensity, 0.4688057265836211, 1e-16);
    // A full pulse eases the rain by 55 %.
    EXPECT_NEAR(RainBackground::intensity(t0, 1.0), 0.45 * RainBackground::intensity(t0, 0), 1e-12);
    // Walks through an hour in steps of 7.3 s, with no pulse, a partial one and a full one.
    for (double t = 0; t < 3600; t += 7.3) {
        for (double pulse : { 0.0, 0.4, 1.0 }) {
            const double value = RainBackground::intensity(t, pulse);
            EXPECT_GE(value, 0);
            EXPECT_LE(value, 1);
        }
    }
}

TEST(RainShaderTime, FoldsIntoTheHourInSinglePrecision)
{
    struct Case {
        double t;
        float expected;
    };
    // 3600 · 222222 is 799999200, a whole number of hours close to t0. Subtracting the hours
    // before narrowing to float keeps the fraction: 12.5 s past that point comes out as 12.5,
    // though a float of that size could not hold it. A negative time folds upwards, so -10 gives
    // 3590 and not -10.
    const Case cases[] = {
        { 0, 0 },
        { 3600.0 * 222222, 0 },
        { 3600.0 * 222222 + 12.5, 12.5f },
        { 3600.0 * 222222 - 0.25, 3599.75f },
        { -10, 3590 },
    };
    for (const Case &c : cases) {
        const float time = RainBackground::shaderTime(c.t);
        EXPECT_FLOAT_EQ(time, c.expected) << c.t;
        EXPECT_LT(time, 3600.0f);
    }
}

TEST(BreathMeshPoints, CornersStayEdgesSlideAndThePulseWidensEveryExcursion)
{
    // The nine points form a 3 × 3 grid in row order: 0, 2, 6 and 8 are the corners, 1, 3, 5 and 7
    // the midpoints of the top, left, right and bottom edges, and 4 is the centre.
    const auto rest = BreathBackground::meshPoints(0, 0);
    // At time 0 only the phases move the points.
    EXPECT_FLOAT_EQ(rest[1].x(), float(0.5 + 0.11 * std::sin(0.3)));
    EXPECT_FLOAT_EQ(rest[3].y(), float(0.5 + 0.1 * std::cos(0.9)));
    EXPECT_FLOAT_EQ(rest[4].x(), float(0.5 + 0.14 * std::sin(2.1)));
    EXPECT_FLOAT_EQ(rest[4].y(), float(0.5 + 0.12 * std::cos(1.3)));
    EXPECT_FLOAT_EQ(rest[5].y(), float(0.5 + 0.1 * std::sin(3.7)));
    EXPECT_FLOAT_EQ(rest[7].x(), float(0.5 + 0.1 * std::cos(0.4)));

    const double t = 123.0;
    const auto calm = BreathBackground::meshPoints(t, 0);
    // 1.2 is the cap that the pulse level test expects for the breath.
    const auto swollen = BreathBackground::meshPoints(t, 1.2);
    const int corners[] = { 0, 2, 6, 8 };
    for (int i : corners) {
        EXPECT_EQ(calm[i], swollen[i]);
        EXPECT_TRUE(calm[i].x() == 0 || calm[i].x() == 1) << i;
        EXPECT_TRUE(calm[i].y() == 0 || calm[i].y() == 1) << i;
    }
    // An edge's midpoint may slide along its edge but not leave it, so the mesh keeps its straight
    // outer border.
    EXPECT_EQ(calm[1].y(), 0.0f);
    EXPECT_EQ(calm[3].x(), 0.0f);
    EXPECT_EQ(calm[5].x(), 1.0f);
    EXPECT_EQ(calm[7].y(), 1.0f);
    // b = 1.6 at the largest pulse: every excursion from the middle grows by 60 %.
    const std::pair<int, int> moving[] = { { 1, 0 }, { 3, 1 }, { 4, 0 }, { 4, 1 }, { 5, 1 }, { 7, 0 } };
    // The pairs name the coordinates that are free to move: one for each edge midpoint and both
    // for the centre.
    for (const auto &[index, axis] : moving) {
        const double a = calm[index][axis] - 0.5;
        const double b = swollen[index][axis] - 0.5;
        // The ratio below divides by this excursion, so a value near zero would turn float
        // rounding into a large error; the assertion stops the test first.
        ASSERT_GT(std::abs(a), 1e-4) << index;
        EXPECT_NEAR(b / a, 1.6, 1e-4) << index << "/" << axis;
    }
}

TEST(BreathMeshPoints, SlowCyclesKeepTheirPeriods)
{
    // The top edge's midpoint runs an 89 s cycle: after one period it is back where it was.
    const auto start = BreathBackground::meshPoints(1000, 0);
    const auto later = BreathBackground::meshPoints(1000 + 89, 0);
    // Half a cycle turns the sine by π, so the offset from the middle changes sign. This rules out
    // a period of 44.5 s, which would pass the full-cycle check as well.
    const auto half = BreathBackground::meshPoints(1000 + 44.5, 0);
    EXPECT_NEAR(later[1].x(), start[1].x(), 1e-5);
    EXPECT_NEAR(half[1].x() - 0.5, -(start[1].x() - 0.5), 1e-5);
}

TEST(RainBlobs, TableFromTheFixedSeed)
{
    // x, y, r of every blob from the generator seeded with 0xB0CE4A11.
    const double expected[16][3] = {
        { 0.2623015864613121, 0.7369139366998549, 0.07789990184451133 },
        { 0.25652357098203327, 0.6163088363828808, 0.10557771357333137 },
        { 0.5884792060621895, 0.19601013442763335, 0.12519303399843493 },
        { 0.9842709869344188, 0.781594740970378, 0.08362658254515243 },
        { 0.5509337647409357, 0.8376085454368577, 0.06723374262071845 },
        { 0.3320984486520441, 0.7846559772149759, 0.06062869348985494 },
        { 0.5151917723779793, 0.23601457555565802, 0.14891253033923596 },
        { 0.3759149909590973, 0.5608349626481302, 0.07721691287051025 },
        { 0.7653439173713474, 0.533285853798219, 0.06185206448628925 },
        { 0.2817476785634522, 0.48698591594018453, 0.1370755461306865 },
        { 0.5798037778600039, 0.07115634771208972, 0.1459587337586371 },
        { 0.8331802365522555, 0.16041860496662463, 0.10456873180429435 },
        { 0.3450903906888543, 0.7594849788297369, 0.12859619654882398 },
        { 0.8253908782109849, 0.5376274564706323, 0.10431949387022368 },
        { 0.5268306682183014, 0.7051050810323388, 0.15533517509531788 },
        { 0.8193542296588169, 0.05116209035389882, 0.13336434161762145 },
    };
    const QList<RainBlob> &blobs = RainBackdropLayer::randomBlobs();
    // Asserted, because the loop below indexes sixteen entries.
    ASSERT_EQ(blobs.size(), 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_DOUBLE_EQ(blobs[i].x, expected[i][0]) << i;
        EXPECT_DOUBLE_EQ(blobs[i].y, expected[i][1]) << i;
        EXPECT_DOUBLE_EQ(blobs[i].r, expected[i][2]) << i;
        // The six colours repeat along the list: blob 6 takes colour 0 again and blob 15 takes
        // colour 3.
        const QColor &colour = RainBackdropLayer::blobPalette()[std::size_t(i % 6)];
        EXPECT_DOUBLE_EQ(blobs[i].red, colour.redF()) << i;
    }
    // Equal addresses show that a second call hands out the same list and does not build another.
    EXPECT_EQ(&RainBackdropLayer::randomBlobs(), &blobs);
}

TEST(RainBlobGenerator, RejectsTheBiasedLowProductsAndReachesTheTopOfTheRange)
{
    // A state whose next yield is 0: the product's low bits are 0, below the rejection bound, so the
    // draw moves on to the following yield, which a generator at state 0 gives first.
    RainBackdropLayer::Generator zero(0x9995b5b621535015ull);
    EXPECT_EQ(zero.next(), 0u);
    // A fresh generator at the same state, since next() has already moved the other one on.
    RainBackdropLayer::Generator rejecting(0x9995b5b621535015ull);
    RainBackdropLayer::Generator following(0);
    // Without the rejection the left side would use the yield of 0 and return the bottom of the
    // range, 0.05.
    EXPECT_EQ(rejecting.uniform(0.05, 0.16), following.uniform(0.05, 0.16));

    // A yield of 2^64 − 1 puts 2^53 in the high bits: the draw is the range's top exactly.
    RainBackdropLayer::Generator top(0xd8fdc62eeeb52770ull);
    // The yield is read from a temporary so that the generator drawn from below is still at its
    // starting state.
    EXPECT_EQ(RainBackdropLayer::Generator(0xd8fdc62eeeb52770ull).next(), ~std::uint64_t(0));
    EXPECT_EQ(top.uniform(0.05, 0.16), 0.16);
}

} // namespace
} // namespace lexo
