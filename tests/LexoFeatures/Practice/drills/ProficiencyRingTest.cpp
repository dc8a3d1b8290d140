/*
 * Loads a QML row of rings in different states, grabs a picture of the window and checks the drawn
 * pixels, the hit area and the animation. In the fixture tests show() has to run first: it loads
 * the scene that the rings are looked up in and fills the image that at() and
 * strongestInnerPixel() read. Expected colours are computed from the theme's tokens, blended over
 * the background where something is drawn translucent, so they follow a change of palette. The
 * last test needs no scene and checks the limits of the arc item directly.
 */
#include "LexoDesignSystem/DesignSystemQmlFixture.h"
#include "LexoDesignSystem/tokens/LexoColor.h"
#include "LexoFeatures/Practice/drills/ProficiencyRingArc.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>

#include <cmath>
#include <limits>

namespace lexo {
namespace {

// Rings as a typing row shows them: words per minute ÷ 50, none without a measurement.
const QByteArray kRingScene = R"(
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Practice

Rectangle {
    color: LexoColor.background

    Row {
        x: 20
        y: 20
        spacing: 20

        ProficiencyRing { objectName: "none"; progress: 0 }
        ProficiencyRing { objectName: "half"; progress: 25 / 50 }
        ProficiencyRing { objectName: "full"; progress: 80 / 50 }
        ProficiencyRing { objectName: "below"; progress: -0.4 }
        ProficiencyRing { objectName: "proficient"; progress: 1; proficient: true }
        ProficiencyRing { objectName: "proficientHovered"; progress: 1; proficient: true; showCheck: true }
        ProficiencyRing { objectName: "hovered"; progress: 0.3; showCheck: true }
    }
}
)";

// Compares channel by channel, so a colour that is 10 off in red, green and blue at once still
// passes.
bool ringColorNear(QColor actual, QColor expected, int tolerance = 10)
{
    return std::abs(actual.red() - expected.red()) <= tolerance
        && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// The background under a colour drawn at `opacity`.
QColor ringBlend(QColor color, double opacity)
{
    const QColor under = LexoColor::background();
    // Source-over blending on an opaque background, rounded to the nearest integer: 200 over 20 at
    // 0.6 gives 120 + 8 = 128.
    const auto mix = [&](int a, int b) { return int(std::lround(a * opacity + b * (1 - opacity))); };
    return QColor(mix(color.red(), under.red()), mix(color.green(), under.green()), mix(color.blue(), under.blue()));
}

// Whether `pixel` is `color` drawn over the background at some coverage (thin antialiased strokes
// never reach their full colour).
bool ringIsTintOf(QColor pixel, QColor color)
{
    const QColor under = LexoColor::background();
    const int spans[] = { color.red() - under.red(), color.green() - under.green(), color.blue() - under.blue() };
    const int offsets[] = { pixel.red() - under.red(), pixel.green() - under.green(), pixel.blue() - under.blue() };
    int widest = 0;
    // The channel with the largest span gives the steadiest estimate of coverage, since rounding
    // weighs least there. `color` must differ from the background in some channel, because this
    // span becomes the divisor.
    for (int i = 1; i < 3; ++i)
        widest = std::abs(spans[i]) > std::abs(spans[widest]) ? i : widest;
    const double coverage = double(offsets[widest]) / spans[widest];
    // Near zero coverage every colour looks like the background, so a faint pixel would pass as a
    // tint of anything. A pixel that differs from the background in the opposite direction has a
    // negative coverage and is rejected here too.
    if (coverage < 0.25)
        return false;
    // All three channels must agree on one coverage. With spans 100, -50 and 20, offsets 50, -25
    // and 10 give 0.5 and pass, while 50, 25 and 10 fail on green, which is 50 off.
    for (int i = 0; i < 3; ++i) {
        if (std::abs(offsets[i] - coverage * spans[i]) > 8)
            return false;
    }
    return true;
}

class ProficiencyRingTest : public test::DesignSystemQmlTest {
protected:
    void show()
    {
        ASSERT_NE(loader.loadItemText(kRingScene, {}, 320, 60), nullptr);
        // The image is a snapshot: a property changed after this does not show in at() until
        // show() runs again.
        image = loader.window()->grabWindow();
    }

    // The pixel of ring `name` at (x, y) of its 18-point frame.
    [[nodiscard]] QColor at(const char *name, double x, double y) const
    {
        const QPointF point = find(name)->mapToScene(QPointF(x, y));
        // The grab is in device pixels, the scene in logical ones. At a ratio of 2, scene x 29.5
        // becomes pixel 59; at 1 it truncates to 29.
        const qreal ratio = image.devicePixelRatio();
        return image.pixelColor(int(point.x() * ratio), int(point.y() * ratio));
    }

    // The pixel of the ring's inner 10 × 10 that stands out most from the background.
    [[nodiscard]] QColor strongestInnerPixel(const char *name) const
    {
        const QColor under = LexoColor::background();
        QColor strongest = under;
        int most = 0;
        // Samples pixel centres from 4.5 to 13.5. The outermost lie about 6.4 from the centre (9,
        // 9), clear of the stroke's path at 8.25.
        for (int y = 4; y < 14; ++y) {
            for (int x = 4; x < 14; ++x) {
                const QColor pixel = at(name, x + 0.5, y + 0.5);
                const int distance = std::abs(pixel.red() - under.red()) + std::abs(pixel.green() - under.green())
                    + std::abs(pixel.blue() - under.blue());
                // Strictly greater keeps the first of equally strong pixels, and leaves the
                // background colour when nothing is drawn here.
                if (distance > most) {
                    most = distance;
                    strongest = pixel;
                }
            }
        }
        return strongest;
    }

    QImage image;
};

TEST_F(ProficiencyRingTest, TheArcFillsClockwiseFromTwelveOverTheTrack)
{
    show();
    capture(QStringLiteral("rings"));
    const QColor track = ringBlend(LexoColor::outlineVariant(), 0.6);
    const QColor accent = LexoColor::primary();
    // Points on the stroke (the circle's path runs 0.75 in from the frame): twelve, three, about seven
    // and nine o'clock.
    const struct {
        const char *ring;
        QColor top, right, bottom, left;
    } rows[] = {
        { "none", track, track, track, track },
        { "half", accent, accent, track, track },
        { "full", accent, accent, accent, accent },
        { "below", track, track, track, track },
    };
    // The top sample at x 9.5 sits just past twelve and the bottom one at x 5.5 just past six, so
    // half a turn colours the first and not the second. The values 80 / 50 and -0.4 lie outside
    // the range and must look like 1 and 0.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.ring);
        EXPECT_TRUE(ringColorNear(at(row.ring, 9.5, 0.5), row.top)) << at(row.ring, 9.5, 0.5).name().toStdString();
        EXPECT_TRUE(ringColorNear(at(row.ring, 17.5, 9.5), row.right)) << at(row.ring, 17.5, 9.5).name().toStdString();
        EXPECT_TRUE(ringColorNear(at(row.ring, 5.5, 16.5), row.bottom)) << at(row.ring, 5.5, 16.5).name().toStdString();
        EXPECT_TRUE(ringColorNear(at(row.ring, 0.5, 8.5), row.left)) << at(row.ring, 0.5, 8.5).name().toStdString();
        // Nothing inside the ring without a check.
        EXPECT_TRUE(ringColorNear(at(row.ring, 9, 9), LexoColor::background(), 2));
    }
}

TEST_F(ProficiencyRingTest, TheCheckIsAccentWhenProficientAndMutedOnlyWhileHovered)
{
    show();
    EXPECT_EQ(strongestInnerPixel("none"), LexoColor::background());
    const struct {
        const char *ring;
        bool accent;
    } rows[] = { { "proficient", true }, { "proficientHovered", true }, { "hovered", false } };
    for (const auto &row : rows) {
        const QColor strongest = strongestInnerPixel(row.ring);
        SCOPED_TRACE(row.ring + std::string(" ") + strongest.name().toStdString());
        // Each check has to match one of the two colours and fail the other. With both flags set,
        // proficient wins over the hover.
        EXPECT_EQ(ringIsTintOf(strongest, LexoColor::primary()), row.accent);
        EXPECT_EQ(ringIsTintOf(strongest, LexoColor::onSurfaceVariant()), !row.accent);
    }
    // The muted check is drawn at 0.6: never darker than that share of its colour.
    const QColor muted = ringBlend(LexoColor::onSurfaceVariant(), 0.6);
    EXPECT_GE(strongestInnerPixel("hovered").lightness(), muted.lightness() - 2);
}

TEST_F(ProficiencyRingTest, TheRingTakesPointsOnlyInsideItsCircle)
{
    show();
    QQuickItem *ring = find("half");
    // Distance from (9, 9) decides: (9, 0.5) is 8.5 away and counts, while (1, 1) is about 11.3
    // away and does not, although it lies within the 18-point square.
    EXPECT_TRUE(ring->contains(QPointF(9, 9)));
    EXPECT_TRUE(ring->contains(QPointF(9, 0.5)));
    EXPECT_FALSE(ring->contains(QPointF(1, 1)));
    EXPECT_FALSE(ring->contains(QPointF(17.5, 17.5)));
}

TEST_F(ProficiencyRingTest, AChangeOfProgressAnimatesUnlessMotionIsReduced)
{
    for (const bool reduce : { false, true }) {
        SCOPED_TRACE(reduce);
        // Set before show(), so that the scene of each round is loaded with the setting in force.
        // Loading again also puts the ring back at progress 0.
        accessibility.setReduceMotion(reduce);
        show();
        QQuickItem *ring = find("none");
        auto *arc = qobject_cast<ProficiencyRingArc *>(
            find("none")->findChild<QQuickItem *>(QStringLiteral("proficiencyRingArc")));
        ASSERT_NE(arc, nullptr);
        ring->setProperty("progress", 2.0);
        if (reduce) {
            EXPECT_DOUBLE_EQ(arc->progress(), 1.0);
        } else {
            // Read straight after the change, before the test waits for anything, the animated arc
            // is still short of its end. The 2.0 is cut to 1 in both rounds.
            EXPECT_LT(arc->progress(), 1.0);
            EXPECT_TRUE(loader.waitForProperty(arc, "progress", 1.0));
        }
    }
}

TEST(ProficiencyRingArcTest, ProgressIsKeptWithinZeroAndOne)
{
    // NaN has its own row because it compares false with both limits, so a plain clamp would pass
    // it through. It has to end as 0, an empty arc.
    const struct {
        double given, kept;
    } rows[]
        = { { -1, 0 }, { 0, 0 }, { 0.5, 0.5 }, { 1, 1 }, { 1.6, 1 }, { std::numeric_limits<double>::quiet_NaN(), 0 } };
    for (const auto &row : rows) {
        ProficiencyRingArc arc;
        arc.setProgress(row.given);
        EXPECT_DOUBLE_EQ(arc.progress(), row.kept) << row.given;
    }
}

} // namespace
} // namespace lexo
