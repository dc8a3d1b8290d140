/*
 * Checks the geometry of the two drawn hands: where fingertips, roots and thumbs lie for a key to
 * press, which finger is lit, and how outline, smooth path and repaint area are derived. Positions
 * are key units multiplied by the unit given to the constructor, with y growing downwards, so a
 * unit of 1 reads as keyboard coordinates. A target takes the needed fingertip to its key and the
 * whole hand part of the way, and the hand outline is built from the fingers so moved.
 */
#include "LexoFeatures/Practice/keyboard/HandSilhouetteGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lexo {
namespace {

using Geo = HandSilhouetteGeometry;

void expectPoint(QPointF actual, QPointF expected, const char *what)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << what;
}

std::optional<KeyTarget> handTarget(const char *key, const char *shiftKey = nullptr)
{
    if (!shiftKey)
        return KeyTarget { QString::fromLatin1(key), false, std::nullopt };
    return KeyTarget { QString::fromLatin1(key), true, QString::fromLatin1(shiftKey) };
}

QPointF tipOf(const Geo &geo, Finger finger)
{
    // Searches both hands, because a Finger already says which one it belongs to. Thumbs come from
    // thumbGeometry() and are not looked at here.
    for (bool isRight : { false, true }) {
        for (const Geo::FingerGeo &geometry : geo.fingerGeometries(isRight)) {
            if (geometry.finger == finger)
                return geometry.tip;
        }
    }
    ADD_FAILURE() << "no finger " << int(finger);
    return {};
}

TEST(HandSilhouetteGeometryTest, RestingHandsLieOnTheHomeRowWithRootsBelowAndThumbsTowardsTheSpaceBar)
{
    // With no target both hands rest. The tips sit on the centres of the home keys, 1 unit apart,
    // while the roots are 0.84 apart around the same middle, 3.75 on the left and 9.75 on the
    // right. The thumbs mirror each other about x 6.75, the middle of the space bar.
    const Geo geo(1, std::nullopt);
    const struct {
        bool isRight;
        double rootXs[4];
        double tipXs[4];
        QPointF thumbBase;
        QPointF thumbTip;
    } hands[] = {
        { false, { 2.49, 3.33, 4.17, 5.01 }, { 2.25, 3.25, 4.25, 5.25 }, { 4.86, 4.75 }, { 6.16, 4.45 } },
        { true, { 8.49, 9.33, 10.17, 11.01 }, { 8.25, 9.25, 10.25, 11.25 }, { 8.64, 4.75 }, { 7.34, 4.45 } },
    };
    for (const auto &hand : hands) {
        SCOPED_TRACE(hand.isRight ? "right" : "left");
        // Both hands list their fingers from left to right, so index 0 is the little finger on the
        // left hand and the index finger on the right.
        const QList<Geo::FingerGeo> fingers = geo.fingerGeometries(hand.isRight);
        ASSERT_EQ(fingers.size(), 4);
        for (int i = 0; i < 4; ++i) {
            expectPoint(fingers[i].base, { hand.rootXs[i], 4.4 }, "root");
            expectPoint(fingers[i].tip, { hand.tipXs[i], 2.5 }, "tip");
        }
        const Geo::FingerGeo thumb = geo.thumbGeometry(hand.isRight);
        expectPoint(thumb.base, hand.thumbBase, "thumb root");
        expectPoint(thumb.tip, hand.thumbTip, "thumb tip");
        EXPECT_DOUBLE_EQ(thumb.baseW, 0.42);
        EXPECT_DOUBLE_EQ(thumb.tipW, 0.72 * 0.42);
        EXPECT_FALSE(geo.activeFinger(hand.isRight));
        expectPoint(geo.handOffset(hand.isRight), {}, "offset");
        EXPECT_TRUE(geo.highlight(hand.isRight).outline.isEmpty());
    }
}

TEST(HandSilhouetteGeometryTest, FingersWidenFromLittleFingerToIndexAndTaperToTheirTips)
{
    const Geo geo(2, std::nullopt);
    const QList<Geo::FingerGeo> left = geo.fingerGeometries(false);
    const double expected[] = { 0.6, 0.7, 0.76, 0.76 };
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(left[i].baseW, expected[i]);
        EXPECT_DOUBLE_EQ(left[i].tipW, 0.72 * expected[i]);
        EXPECT_DOUBLE_EQ(geo.fingerGeometries(true)[3 - i].baseW, expected[i]) << "mirrored";
    }
}

TEST(HandSilhouetteGeometryTest, TheNeededFingersReachTheirKeysAndTheirHandsFollowPartOfTheWay)
{
    // A hand moves by 0.6 of the way its active fingertip travels. For 4 the left index finger
    // goes from (5.25, 2.5) to (4.5, 0.5), a step of (-0.75, -2), so the hand shifts by (-0.45,
    // -1.2) and the idle little finger ends at (1.8, 1.3). The hand that holds Shift follows the
    // same rule.
    const struct {
        const char *name;
        std::optional<KeyTarget> target;
        QPointF leftOffset;
        QPointF rightOffset;
        // Fingertips that must lie exactly on a point.
        std::vector<std::pair<Finger, QPointF>> tips;
        // The fingertip disc each hand lights (none: no disc).
        std::optional<QPointF> leftDisc;
        std::optional<QPointF> rightDisc;
    } cases[] = {
        { "home key f", handTarget("key_f"), {}, {}, { { Finger::leftIndex, { 5.25, 2.5 } } }, QPointF(5.25, 2.5),
            std::nullopt },
        { "4 above the home row", handTarget("key_4"), { -0.45, -1.2 }, {},
            { { Finger::leftIndex, { 4.5, 0.5 } }, { Finger::leftPinky, { 1.8, 1.3 } },
                { Finger::rightIndex, { 8.25, 2.5 } } },
            QPointF(4.5, 0.5), std::nullopt },
        { "P with the left Shift", handTarget("key_p", "shiftL"), { -0.675, 0.6 }, { -0.15, -0.6 },
            { { Finger::rightPinky, { 11.0, 1.5 } }, { Finger::leftPinky, { 1.125, 3.5 } },
                { Finger::leftRing, { 3.25 - 0.675, 3.1 } }, { Finger::rightIndex, { 8.1, 1.9 } } },
            QPointF(1.125, 3.5), QPointF(11.0, 1.5) },
        { "A with the right Shift", handTarget("key_a", "shiftR"), {}, { 1.275, 0.6 },
            { { Finger::leftPinky, { 2.25, 2.5 } }, { Finger::rightPinky, { 13.375, 3.5 } } }, QPointF(2.25, 2.5),
            QPointF(13.375, 3.5) },
        { "a key the layout lacks", handTarget("key_ß", "shiftL"), {}, {}, { { Finger::leftIndex, { 5.25, 2.5 } } },
            std::nullopt, std::nullopt },
    };
    // Light and movement are separate: F lights a disc without any offset, since the finger
    // already rests there. An unknown key cancels the whole target, so the left hand stays put and
    // unlit even though shiftL exists.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Geo geo(1, c.target);
        expectPoint(geo.handOffset(false), c.leftOffset, "left offset");
        expectPoint(geo.handOffset(true), c.rightOffset, "right offset");
        for (const auto &[finger, tip] : c.tips)
            expectPoint(tipOf(geo, finger), tip, "tip");
        const std::pair<bool, std::optional<QPointF>> discs[] = { { false, c.leftDisc }, { true, c.rightDisc } };
        for (const auto &[isRight, disc] : discs) {
            const Geo::Highlight lit = geo.highlight(isRight);
            EXPECT_EQ(lit.outline.isEmpty(), !disc) << (isRight ? "right" : "left");
            ASSERT_EQ(lit.discCenter.has_value(), disc.has_value());
            if (disc)
                expectPoint(*lit.discCenter, *disc, "disc");
        }
    }
}

TEST(HandSilhouetteGeometryTest, AHandMovesWithItsRootsAndThumb)
{
    const Geo rest(1, std::nullopt);
    const Geo shifted(1, handTarget("key_p", "shiftL"));
    const QPointF offset(-0.675, 0.6);
    // The left hand holds Shift, so its offset takes the thumb root from (4.86, 4.75) to (4.185,
    // 5.35). Only the tip of the pressing finger leaves this common shift; its root moves with the
    // others.
    expectPoint(shifted.thumbGeometry(false).base, { 4.185, 5.35 }, "left thumb root");
    expectPoint(shifted.thumbGeometry(false).tip, { 5.485, 5.05 }, "left thumb tip");
    for (int i = 0; i < 4; ++i)
        expectPoint(shifted.fingerGeometries(false)[i].base, rest.fingerGeometries(false)[i].base + offset, "root");
}

TEST(HandSilhouetteGeometryTest, TheSpaceBarLightsBothThumbsReachingItsCentre)
{
    const Geo geo(1, handTarget("space"));
    for (bool isRight : { false, true }) {
        SCOPED_TRACE(isRight ? "right" : "left");
        expectPoint(geo.handOffset(isRight), {}, "offset");
        // Both thumbs meet at x 6.75 but keep their resting height of 4.45, slightly above the
        // key's centre line at 4.5.
        expectPoint(geo.thumbGeometry(isRight).tip, { 6.75, 4.45 }, "thumb tip");
        const Geo::Highlight lit = geo.highlight(isRight);
        EXPECT_FALSE(lit.outline.isEmpty());
        EXPECT_FALSE(lit.discCenter);
        EXPECT_TRUE(lit.outline.contains(geo.thumbGeometry(isRight).tip));
    }
}

TEST(HandSilhouetteGeometryTest, AFingerOutlineRunsFromOneSideOfTheRootRoundTheTipToTheOther)
{
    // One root side, seven points round the tip in steps of 30 degrees from -90 to 90, then the
    // other root side. Index 4 is therefore straight ahead, 1 + 0.216 from the root. The widths
    // act as half-widths: 0.3 puts the root sides at x -0.3 and 0.3.
    const QList<QPointF> points = Geo::fingerOutline({ 0, 0 }, { 0, -1 }, 0.3, 0.216);
    ASSERT_EQ(points.size(), 9);
    expectPoint(points[0], { -0.3, 0 }, "first");
    expectPoint(points[1], { -0.216, -1 }, "tip side");
    expectPoint(points[4], { 0, -1.216 }, "fifth");
    expectPoint(points[2], { -0.216 * std::sin(M_PI / 3), -1 - 0.216 * 0.5 }, "at -60 degrees");
    expectPoint(points[8], { 0.3, 0 }, "last");

    // Root and tip coincide, which leaves no direction to normalise; the points must still be
    // finite numbers.
    for (const QPointF &point : Geo::fingerOutline({ 1, 1 }, { 1, 1 }, 0.3, 0.2))
        EXPECT_TRUE(std::isfinite(point.x()) && std::isfinite(point.y()));
}

TEST(HandSilhouetteGeometryTest, TheHandOutlineJoinsFingersPalmAndWebsAndScalesWithTheUnit)
{
    const Geo one(1, handTarget("key_4"));
    const Geo two(2, handTarget("key_4"));
    const QList<QPointF> outline = one.handOutline(one.fingerGeometries(false));
    const QList<QPointF> doubled = two.handOutline(two.fingerGeometries(false));
    // Nine points for each finger, three for each web between neighbours and five for the palm
    // make 50. The first finger takes 0 to 8, its web 9 to 11, and the next finger starts at 12.
    ASSERT_EQ(outline.size(), 4 * 9 + 3 * 3 + 5);
    ASSERT_EQ(doubled.size(), outline.size());
    for (qsizetype i = 0; i < outline.size(); ++i)
        expectPoint(doubled[i], 2 * outline[i], "scaled");

    // Palm: the overhang beyond the outer roots, the bottom point 1.7 units below the highest root.
    const QList<Geo::FingerGeo> fingers = one.fingerGeometries(false);
    // The smallest y is the highest root. For the 4 key the hand has moved up by 1.2, so top is
    // 3.2 and the palm's bottom point lies at y 4.9, midway between x 1.74 and 4.86.
    const double top = std::min({ fingers[0].base.y(), fingers[1].base.y(), fingers[2].base.y(), fingers[3].base.y() });
    const double left = fingers[0].base.x() - 0.3;
    const double right = fingers[3].base.x() + 0.3;
    expectPoint(outline[outline.size() - 5], { right, top + 0.6075 }, "palm right");
    expectPoint(outline[outline.size() - 3], { (left + right) / 2, top + 1.7 }, "palm bottom");
    expectPoint(outline.last(), { left, top + 0.6075 }, "palm left");

    // The web between two fingers dips below both roots' sides: its middle point is the Bézier's
    // value at one half.
    const QPointF g = outline[8];
    const QPointF h = outline[12];
    // The larger y is the lower of the two sides, so the control point hangs below both. At one
    // half the curve weighs its ends 0.25 each and the control 0.5: between level ends the web
    // dips by 0.18.
    const QPointF control((g.x() + h.x()) / 2, std::max(g.y(), h.y()) + 0.36);
    expectPoint(outline[10], 0.25 * g + 0.5 * control + 0.25 * h, "web middle");
}

TEST(HandSilhouetteGeometryTest, TheSmoothPathIsAClosedCatmullRomSpline)
{
    // Fewer than three points enclose no area and give an empty path, not a line.
    EXPECT_TRUE(Geo::smoothClosedPath({}).isEmpty());
    EXPECT_TRUE(Geo::smoothClosedPath({ { 0, 0 }, { 1, 1 } }).isEmpty());

    const QPainterPath square = Geo::smoothClosedPath({ { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } });
    // One move, then a cubic of three elements for each side. The first control is the corner plus
    // a sixth of the chord between its neighbours: for (0, 0) these are (0, 1) and (1, 0), so the
    // chord (1, -1) gives (1/6, -1/6).
    ASSERT_EQ(square.elementCount(), 1 + 4 * 3);
    expectPoint(square.elementAt(0), { 0, 0 }, "start");
    expectPoint(square.elementAt(1), { 1.0 / 6, -1.0 / 6 }, "first control");
    expectPoint(square.elementAt(2), { 5.0 / 6, -1.0 / 6 }, "second control");
    expectPoint(square.elementAt(3), { 1, 0 }, "first end");
    expectPoint(square.elementAt(12), { 0, 0 }, "closed");
    EXPECT_TRUE(square.contains(QPointF(0.5, 0.5)));
}

TEST(HandSilhouetteGeometryTest, TheRepaintBandSpansTheViewOverEveryHand)
{
    struct Case {
        const char *name;
        QList<QRectF> areas;
        double width;
        QRectF band;
    };
    // Height comes from the union of the areas, width from the view: in the first case y runs from
    // 90 to 250, hence 160. An empty rectangle must not pull the top up to 0.
    const QList<Case> cases {
        { "both hands", { QRectF(70, 100, 280, 150), QRectF(360, 90, 270, 140) }, 736, QRectF(0, 90, 736, 160) },
        { "one hand", { QRectF(360, 90, 270, 140) }, 736, QRectF(0, 90, 736, 140) },
        { "a hidden hand", { QRectF(), QRectF(70, 100, 280, 150) }, 736, QRectF(0, 100, 736, 150) },
        { "no hand", {}, 736, QRectF() },
        { "no width", { QRectF(70, 100, 280, 150) }, 0, QRectF() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HandSilhouetteGeometry::repaintBand(c.areas, c.width), c.band);
    }
}

} // namespace
} // namespace lexo
