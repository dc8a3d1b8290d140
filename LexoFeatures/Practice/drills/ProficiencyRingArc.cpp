/*
 * Paints a progress ring, a faint full circle with an arc over it, and limits hit testing to the
 * disc. setProgress() stores the clamped value and schedules a repaint, and paint() draws from
 * what is stored.
 */
#include "LexoFeatures/Practice/drills/ProficiencyRingArc.h"

#include "LexoDesignSystem/tokens/LexoColor.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace lexo {

namespace {

constexpr double kRingStroke = 1.5;
constexpr double kRingTrackOpacity = 0.6;

} // namespace

ProficiencyRingArc::ProficiencyRingArc(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

double ProficiencyRingArc::clampedProgress(double progress)
{
    // NaN is caught first because its comparisons are all false and clamping would let it through.
    return std::isnan(progress) ? 0.0 : std::clamp(progress, 0.0, 1.0);
}

void ProficiencyRingArc::setProgress(double progress)
{
    const double clamped = clampedProgress(progress);
    // qFuzzyCompare is relative and does not work against 0, so both sides are shifted by 1.
    if (qFuzzyCompare(clamped + 1, m_progress + 1))
        return;
    m_progress = clamped;
    update();
    Q_EMIT progressChanged();
}

void ProficiencyRingArc::paint(QPainter *painter)
{
    const double side = std::min(width(), height());
    if (side <= kRingStroke)
        return;
    // The stroke lies inside the frame: the circle's path runs half a stroke in from its edge.
    const double diameter = side - kRingStroke;
    // Centres the circle in a frame that need not be square: 20 by 16 gives a diameter of 14.5 at
    // (2.75, 0.75).
    const QRectF circle((width() - diameter) / 2, (height() - diameter) / 2, diameter, diameter);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);

    QColor track = LexoColor::outlineVariant();
    // Scales the colour's own alpha instead of replacing it.
    track.setAlphaF(float(track.alphaF() * kRingTrackOpacity));
    QPen trackPen(track, kRingStroke, Qt::SolidLine, Qt::FlatCap);
    painter->setPen(trackPen);
    painter->drawEllipse(circle);

    if (m_progress <= 0)
        return;
    QPen arcPen(LexoColor::primary(), kRingStroke, Qt::SolidLine, Qt::RoundCap);
    painter->setPen(arcPen);
    // A full ring is a closed ellipse, with no round caps meeting at the top. Below 1 the sweep is
    // partial: 0.25 gives -1440 sixteenths, a quarter turn clockwise.
    if (m_progress >= 1) {
        painter->drawEllipse(circle);
        return;
    }
    // Qt counts angles counter-clockwise from three o'clock in sixteenths of a degree: start at
    // twelve o'clock and sweep clockwise.
    painter->drawArc(circle, 90 * 16, -int(std::lround(m_progress * 360 * 16)));
}

bool ProficiencyRingArc::contains(const QPointF &point) const
{
    // The radius reaches the stroke's outer edge. In a 20 by 16 frame it is 8, so the corner (0,
    // 0), with 100 + 64 against 64, is outside.
    const double radius = std::min(width(), height()) / 2;
    const QPointF centre(width() / 2, height() / 2);
    const QPointF d = point - centre;
    return d.x() * d.x() + d.y() * d.y() <= radius * radius;
}

} // namespace lexo
