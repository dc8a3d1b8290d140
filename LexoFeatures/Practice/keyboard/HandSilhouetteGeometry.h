#pragma once

#include "LexoFeatures/Practice/keyboard/Finger.h"
#include "LexoFeatures/Practice/keyboard/KeyTarget.h"

#include <QList>
#include <QMap>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

namespace lexo {

// The finger guide's two hands in keyboard coordinates (origin at the top-left corner of the first
// row, y downwards, lengths in points with `unit` points per key unit): fingertips on the home keys,
// the finger of the next key stretched to it with its hand following part of the way, and for a
// shifted character the other hand's little finger on its Shift key. A key centre that the layout
// lacks counts as (0, 0).
class HandSilhouetteGeometry final {
public:
    // One finger: its root on the palm, the centre of its tip, and half its width at both ends (the
    // tip's half width is also the radius of its rounded end).
    struct FingerGeo {
        Finger finger = Finger::leftPinky;
        QPointF base;
        QPointF tip;
        double baseW = 0;
        double tipW = 0;

        friend bool operator==(const FingerGeo &, const FingerGeo &) = default;
    };

    // What a hand lights: the stretching finger's outline (or, when the space bar is next, the
    // thumb's), plus a disc on the fingertip; an empty `outline` lights nothing.
    struct Highlight {
        QPainterPath outline;
        std::optional<QPointF> discCenter;
        double discDiameter = 0;
    };

    HandSilhouetteGeometry(double unit, std::optional<KeyTarget> nextTarget);

    [[nodiscard]] double unit() const { return m_unit; }
    // Every finger the next target needs, with the key it presses.
    [[nodiscard]] const QMap<Finger, QString> &fingerKeys() const { return m_fingerKeys; }

    // The hand's finger that the next target needs (never the thumb).
    [[nodiscard]] std::optional<Finger> activeFinger(bool isRight) const;
    // How far the whole hand moves towards its active finger's key.
    [[nodiscard]] QPointF handOffset(bool isRight) const;
    // The hand's four fingers from left to right (little finger to index, index to little finger).
    [[nodiscard]] QList<FingerGeo> fingerGeometries(bool isRight) const;
    [[nodiscard]] FingerGeo thumbGeometry(bool isRight) const;
    // The palm with its four fingers as one closed list of points.
    [[nodiscard]] QList<QPointF> handOutline(const QList<FingerGeo> &fingers) const;
    [[nodiscard]] Highlight highlight(bool isRight) const;

    // Nine points of a tapered finger with a rounded tip, from the base's one side round to its other.
    [[nodiscard]] static QList<QPointF> fingerOutline(QPointF base, QPointF tip, double baseW, double tipW);
    // The closed uniform Catmull-Rom spline through the points; empty for two points or fewer.
    [[nodiscard]] static QPainterPath smoothClosedPath(const QList<QPointF> &points);
    // The band as wide as a view `width` points wide that runs from the top of the highest of
    // `areas` to the bottom of the lowest; empty for no area.
    [[nodiscard]] static QRectF repaintBand(const QList<QRectF> &areas, double width);

private:
    [[nodiscard]] QPointF homeCenter(Finger finger) const;
    [[nodiscard]] QPointF keyCenter(const QString &keyID) const;
    [[nodiscard]] QList<QPointF> restingRoots(bool isRight) const;

    double m_unit;
    QMap<Finger, QString> m_fingerKeys;
};

} // namespace lexo
