/*
 * Turns the next key target into the outlines of two hands, computed as lists of points and then
 * smoothed into paths. The constructor fixes which finger presses which key; a hand's offset
 * follows from that map, and the finger and thumb geometries add it to the resting roots. Finger
 * geometries feed handOutline, whose points feed smoothClosedPath, while highlight takes one lit
 * finger through outline and smoothing itself. Results are computed afresh on each call from the
 * unit and the map.
 */
#include "LexoFeatures/Practice/keyboard/HandSilhouetteGeometry.h"

#include "LexoFeatures/Practice/keyboard/KeyboardLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace lexo {

namespace {

constexpr std::array<Finger, 4> kHandLeftFingers { Finger::leftPinky, Finger::leftRing, Finger::leftMiddle,
    Finger::leftIndex };
constexpr std::array<Finger, 4> kHandRightFingers { Finger::rightIndex, Finger::rightMiddle, Finger::rightRing,
    Finger::rightPinky };

constexpr double kHandRootDrop = 1.9; // finger roots below the home row, in units
constexpr double kHandRootPull = 0.16; // share of the way to the hand's middle
constexpr double kHandFollow = 0.6; // share of a stretch the hand follows
constexpr double kHandThumbRootSide = 0.15;
constexpr double kHandThumbRootDrop = 0.35;
constexpr double kHandThumbRestReach = 1.15;
constexpr double kHandThumbTipLift = 0.05;
constexpr double kHandWebDip = 0.36;
constexpr double kHandPalmSide = 0.45 * 1.35;
constexpr double kHandPalmCorner = 1.35;
constexpr double kHandPalmBottom = 1.35 + 0.35;
// Measured from the middle to either side, so the two lower corners lie 0.82 of the palm's width
// apart.
constexpr double kHandPalmCornerShare = 0.82 * 0.5;
constexpr double kHandPalmOverhang = 0.3;
constexpr double kHandTipShare = 0.72;
// Multiplies the tip's half width to give a diameter: the disc spans 0.85 of the tip's full width
// and stays inside it.
constexpr double kHandDiscShare = 1.7;

const std::array<Finger, 4> &handFingers(bool isRight)
{
    return isRight ? kHandRightFingers : kHandLeftFingers;
}

// False for the thumb with either hand, as neither list has it; activeFinger relies on that to
// leave the thumb out.
bool handHolds(bool isRight, Finger finger)
{
    const auto &fingers = handFingers(isRight);
    return std::find(fingers.begin(), fingers.end(), finger) != fingers.end();
}

// Half the width at the root, in units.
double handBaseWidth(Finger finger)
{
    switch (finger) {
    case Finger::leftPinky:
    case Finger::rightPinky:
        return 0.3;
    case Finger::leftRing:
    case Finger::rightRing:
        return 0.35;
    case Finger::thumb:
        return 0.42;
    case Finger::leftMiddle:
    case Finger::leftIndex:
    case Finger::rightIndex:
    case Finger::rightMiddle:
        break;
    }
    return 0.38;
}

} // namespace

// Without a target the map stays empty, which leaves both hands at rest and nothing lit.
HandSilhouetteGeometry::HandSilhouetteGeometry(double unit, std::optional<KeyTarget> nextTarget)
    : m_unit(unit)
    , m_fingerKeys(nextTarget ? KeyboardLayout::fingers(*nextTarget) : QMap<Finger, QString>())
{
}

QPointF HandSilhouetteGeometry::keyCenter(const QString &keyID) const
{
    return KeyboardLayout::keyCenter(keyID, m_unit).value_or(QPointF());
}

QPointF HandSilhouetteGeometry::homeCenter(Finger finger) const
{
    return keyCenter(FingerInfo::homeKeyID(finger));
}

std::optional<Finger> HandSilhouetteGeometry::activeFinger(bool isRight) const
{
    // The map iterates in enumerator order, so if two fingers of one hand were mapped, the
    // leftmost would win.
    for (auto it = m_fingerKeys.cbegin(); it != m_fingerKeys.cend(); ++it) {
        if (handHolds(isRight, it.key()))
            return it.key();
    }
    return std::nullopt;
}

QPointF HandSilhouetteGeometry::handOffset(bool isRight) const
{
    const std::optional<Finger> finger = activeFinger(isRight);
    if (!finger)
        return {};
    // Asks the layout directly, not through the member keyCenter: its (0, 0) fallback would drag
    // the hand towards the keyboard's corner, whereas here an unknown key leaves it at rest.
    const std::optional<QPointF> target = KeyboardLayout::keyCenter(m_fingerKeys.value(*finger), m_unit);
    if (!target)
        return {};
    // A finger stretched by (1, -1) units moves its hand by (0.6, -0.6); a target on the finger's
    // own home key gives no movement.
    return kHandFollow * (*target - homeCenter(*finger));
}

QList<QPointF> HandSilhouetteGeometry::restingRoots(bool isRight) const
{
    const auto &fingers = handFingers(isRight);
    double meanX = 0;
    for (Finger finger : fingers)
        meanX += homeCenter(finger).x();
    meanX /= double(fingers.size());
    QList<QPointF> roots;
    for (Finger finger : fingers) {
        const QPointF home = homeCenter(finger);
        // With home keys one unit apart, the outer fingers are 1.5 units from the mean, so their
        // roots move 0.24 units inwards and the inner ones 0.08.
        roots.append(QPointF(home.x() + kHandRootPull * (meanX - home.x()), home.y() + kHandRootDrop * m_unit));
    }
    return roots;
}

QList<HandSilhouetteGeometry::FingerGeo> HandSilhouetteGeometry::fingerGeometries(bool isRight) const
{
    const auto &fingers = handFingers(isRight);
    // In the same order as `fingers`, so one index serves both lists.
    const QList<QPointF> roots = restingRoots(isRight);
    const QPointF offset = handOffset(isRight);
    QList<FingerGeo> geometries;
    for (qsizetype i = 0; i < qsizetype(fingers.size()); ++i) {
        const Finger finger = fingers[size_t(i)];
        const auto mapped = m_fingerKeys.constFind(finger);
        // A stretching fingertip lands exactly on its key; the others ride along with the hand.
        const QPointF tip = mapped != m_fingerKeys.cend() ? keyCenter(*mapped) : homeCenter(finger) + offset;
        const double baseW = handBaseWidth(finger) * m_unit;
        geometries.append(FingerGeo { finger, roots[i] + offset, tip, baseW, kHandTipShare * baseW });
    }
    return geometries;
}

HandSilhouetteGeometry::FingerGeo HandSilhouetteGeometry::thumbGeometry(bool isRight) const
{
    const QList<QPointF> roots = restingRoots(isRight);
    double topY = roots.first().y();
    double inner = roots.first().x();
    for (const QPointF &root : roots) {
        topY = std::min(topY, root.y());
        // The root nearest the other hand: the least x on the right hand, the greatest on the
        // left.
        inner = isRight ? std::min(inner, root.x()) : std::max(inner, root.x());
    }
    // Points from the inner root into the hand's own palm; the thumb's base goes that way and its
    // resting tip the opposite way.
    const double side = isRight ? 1 : -1;
    const QPointF offset = handOffset(isRight);
    const QPointF space = keyCenter(FingerInfo::homeKeyID(Finger::thumb));
    const QPointF base(inner + side * kHandThumbRootSide * m_unit, topY + kHandThumbRootDrop * m_unit);
    // At rest, a left hand with its inner root at 4 units has its thumb tip at 5.15, and a right
    // hand with its at 7 has it at 5.85.
    const double tipX = m_fingerKeys.contains(Finger::thumb) ? space.x() : inner - side * kHandThumbRestReach * m_unit;
    const QPointF tip(tipX, space.y() - kHandThumbTipLift * m_unit);
    const double baseW = handBaseWidth(Finger::thumb) * m_unit;
    // When only the thumb is mapped there is no active finger, hence no offset, and the tip stays
    // centred on the space bar.
    return FingerGeo { Finger::thumb, base + offset, tip + offset, baseW, kHandTipShare * baseW };
}

QList<QPointF> HandSilhouetteGeometry::fingerOutline(QPointF base, QPointF tip, double baseW, double tipW)
{
    const QPointF along = tip - base;
    // The floor avoids a division by zero; when base and tip coincide, both directions become zero
    // and the points collapse into one.
    const double length = std::max(std::hypot(along.x(), along.y()), 0.0001);
    const QPointF d = along / length;
    // A quarter turn from `d`: for a finger pointing up, d is (0, -1) and n is (1, 0), so the
    // outline climbs the left side and comes down the right.
    const QPointF n(-d.y(), d.x());
    QList<QPointF> points { base - baseW * n, tip - tipW * n };
    // The ends of the half circle, at -90 and 90 degrees, are the side points added before and
    // after this loop.
    for (const double degrees : { -60.0, -30.0, 0.0, 30.0, 60.0 }) {
        const double a = degrees * std::numbers::pi / 180;
        points.append(tip + tipW * (std::cos(a) * d + std::sin(a) * n));
    }
    points.append(tip + tipW * n);
    points.append(base + baseW * n);
    return points;
}

QList<QPointF> HandSilhouetteGeometry::handOutline(const QList<FingerGeo> &fingers) const
{
    if (fingers.isEmpty())
        return {};
    QList<FingerGeo> sorted = fingers;
    // Each upright finger's outline runs from its left side to its right, so the fingers must
    // follow from left to right or the contour would cross itself.
    std::stable_sort(
        sorted.begin(), sorted.end(), [](const FingerGeo &a, const FingerGeo &b) { return a.base.x() < b.base.x(); });

    QList<QPointF> points;
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        const FingerGeo &finger = sorted[i];
        const QList<QPointF> outline = fingerOutline(finger.base, finger.tip, finger.baseW, finger.tipW);
        if (i > 0) {
            // The skin between two fingers dips below the lower of the two roots.
            const QPointF g = points.last();
            const QPointF h = outline.first();
            const QPointF control((g.x() + h.x()) / 2, std::max(g.y(), h.y()) + kHandWebDip * m_unit);
            // A quadratic Bézier curve without its ends, which the two outlines supply. It reaches
            // half the control point's depth: between roots of equal height, 0.18 units down at t
            // = 0.5.
            for (const double t : { 0.25, 0.5, 0.75 })
                points.append((1 - t) * (1 - t) * g + 2 * (1 - t) * t * control + t * t * h);
        }
        points += outline;
    }

    double top = sorted.first().base.y();
    for (const FingerGeo &finger : sorted)
        top = std::min(top, finger.base.y());
    const double left = sorted.first().base.x() - kHandPalmOverhang * m_unit;
    const double right = sorted.last().base.x() + kHandPalmOverhang * m_unit;
    const double mid = (left + right) / 2;
    const double w = (right - left) * kHandPalmCornerShare;
    // From right to left, because the last finger ended on its right side; closing the path then
    // leads up to the first finger's left side.
    points += { QPointF(right, top + kHandPalmSide * m_unit), QPointF(mid + w, top + kHandPalmCorner * m_unit),
        QPointF(mid, top + kHandPalmBottom * m_unit), QPointF(mid - w, top + kHandPalmCorner * m_unit),
        QPointF(left, top + kHandPalmSide * m_unit) };
    return points;
}

QPainterPath HandSilhouetteGeometry::smoothClosedPath(const QList<QPointF> &points)
{
    QPainterPath path;
    const qsizetype n = points.size();
    if (n <= 2)
        return path;
    // Wraps at both ends: C++ keeps the sign in `%`, so with nine points index -1 needs the added
    // n to become 8.
    const auto at = [&](qsizetype i) { return points[((i % n) + n) % n]; };
    path.moveTo(points.first());
    for (qsizetype i = 0; i < n; ++i) {
        // Each control point lies a sixth of the chord between its point's neighbours away.
        // Adjoining segments use the same chord at their shared point, so the curve has no kink
        // there.
        const QPointF c1 = at(i) + (at(i + 1) - at(i - 1)) / 6;
        const QPointF c2 = at(i + 1) - (at(i + 2) - at(i)) / 6;
        path.cubicTo(c1, c2, at(i + 1));
    }
    path.closeSubpath();
    return path;
}

HandSilhouetteGeometry::Highlight HandSilhouetteGeometry::highlight(bool isRight) const
{
    // Fingers come before the thumb, and a Shift key's little finger is found here just like the
    // finger that types.
    for (const FingerGeo &finger : fingerGeometries(isRight)) {
        if (!m_fingerKeys.contains(finger.finger))
            continue;
        return Highlight { smoothClosedPath(fingerOutline(finger.base, finger.tip, finger.baseW, finger.tipW)),
            finger.tip, kHandDiscShare * finger.tipW };
    }
    // The map's thumb belongs to neither hand, so both hands light theirs for the space bar,
    // without a disc.
    if (m_fingerKeys.contains(Finger::thumb)) {
        const FingerGeo thumb = thumbGeometry(isRight);
        return Highlight { smoothClosedPath(fingerOutline(thumb.base, thumb.tip, thumb.baseW, thumb.tipW)),
            std::nullopt, 0 };
    }
    return {};
}

QRectF HandSilhouetteGeometry::repaintBand(const QList<QRectF> &areas, double width)
{
    double top = 0;
    double bottom = 0;
    bool any = false;
    for (const QRectF &area : areas) {
        if (area.isEmpty())
            continue;
        // The first area sets both edges; starting from the zeros would stretch the band to the
        // view's top. Areas from y 40 to 90 and 60 to 120 give a band at 40, 80 high.
        top = any ? std::min(top, area.top()) : area.top();
        bottom = any ? std::max(bottom, area.bottom()) : area.bottom();
        any = true;
    }
    return any && width > 0 ? QRectF(0, top, width, bottom - top) : QRectF();
}

} // namespace lexo
