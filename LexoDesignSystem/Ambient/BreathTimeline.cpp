/*
 * Fills in the timeline's hooks for the breathing mesh: a tick reads the state's stamps, derives
 * the pulse, then the points, and keeps both for QML to read after frameChanged.
 */
#include "LexoDesignSystem/Ambient/BreathTimeline.h"

#include "LexoDesignSystem/Ambient/AmbientBackgroundState.h"
#include "LexoDesignSystem/Ambient/BreathBackground.h"

namespace lexo {

QVariantList BreathTimeline::points() const
{
    QVariantList list;
    list.reserve(qsizetype(m_points.size()));
    for (const QVector2D &point : m_points)
        list.append(QVariant::fromValue(point));
    return list;
}

std::chrono::milliseconds BreathTimeline::frameInterval(bool throttled) const
{
    // Rounded up, so a second never holds more than 12 (or 4) frames.
    return std::chrono::milliseconds(throttled ? 250 : 84);
}

void BreathTimeline::computeFrame(double t)
{
    const AmbientBackgroundState *source = state();
    // Ticks go on while frozen, but time and pulse are fixed at 0, so each gives the same mesh.
    if (!source || source->frozen()) {
        m_pulse = 0;
        m_points = BreathBackground::meshPoints(0, 0);
        return;
    }
    // The pulse comes first because it widens the mesh computed next.
    m_pulse = BreathBackground::pulseLevel(source->stamps(), t);
    m_points = BreathBackground::meshPoints(t, m_pulse);
}

} // namespace lexo
